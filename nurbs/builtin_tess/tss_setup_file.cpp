// The tessellation set-up as a text file: one setting a line, a raw dump of
// the record after a marker line; the reader fills a scratch copy and
// applies it through the setters only when the whole file was read.

#include "nurbs/builtin_tess/tss_setup.h"

#include "nurbs/core/hooks.h"

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Saves a set-up record as "key: value" lines and reads it back. Writing puts out the active
// settings in the user's units, then a marker and a dump of the whole record for people to look
// at. Reading collects the lines before the marker in a scratch structure and, only if all of them
// convert, resets the caller's record and replays them through the public setters. The setters
// then derive the stored forms again, so the writer has to undo each derivation first. A new
// setting needs matching changes in the writer, the scratch structure, the key lookup and the
// replay.
void line(std::FILE* f, const char* key, int value) { std::fprintf(f, "%-30s %d\n", key, value); }
// Overload resolution picks the format from the field's type. Ten fixed decimals limit the
// precision: 0.00000000001 is written as zero.
void line(std::FILE* f, const char* key, double value) { std::fprintf(f, "%-30s %.10f\n", key, value); }
void line(std::FILE* f, const char* key, double a, double b)
{
  std::fprintf(f, "%-30s %.10f %.10f\n", key, a, b);
}
void pointer(std::FILE* f, const char* key, const void* p)
{
  // Used for the dump alone, since an address has no meaning to a later run that reads the file.
  std::fprintf(f, "%-30s 0x%" PRIxPTR "\n", key, reinterpret_cast<std::uintptr_t>(p));
}

// The six lines of the iso-parametric first mesh.
void isoLines(std::FILE* f, const nu_tss_setup* s)
{
  // Count and spacing are both written whatever the type is; on reading,
  // nu_tss_setup_ini_mesh_isoparam keeps the one that the type selects.
  line(f, "utype:", s->utype);
  line(f, "unum:", s->unum);
  line(f, "udist:", s->udist);
  line(f, "vtype:", s->vtype);
  line(f, "vnum:", s->vnum);
  line(f, "vdist:", s->vdist);
}

// Inverts the setter's 0.5 - 0.49 s: a stored 0.255 gives back 0.5. A value the setter clamped
// comes back as the clamped one.
double userSmooth(double stored) { return (stored - 0.5) / -0.49; }

void writeSettings(std::FILE* f, const nu_tss_setup* s)
{
  line(f, "output_type:", s->output_type);
  line(f, "imesh_type:", s->imesh_type);
  if (s->imesh_type != 0) {
    isoLines(f, s);
    if (s->num_forced_u_isos > 0) {
      line(f, "num_forced_u_isos:", s->num_forced_u_isos);
      // These value lines have no key or colon; they must directly follow their count, because
      // readIsos takes them straight from the stream.
      for (int k = 0; k < s->num_forced_u_isos; ++k) line(f, " ", s->u_isos[k]);
    }
    if (s->num_forced_v_isos > 0) {
      line(f, "num_forced_v_isos:", s->num_forced_v_isos);
      for (int k = 0; k < s->num_forced_v_isos; ++k) line(f, " ", s->v_isos[k]);
    }
  } else {
    line(f, "num_equi_tri:", s->num_equi_tri);
    line(f, "len_equi_edge:", s->len_equi_edge);
  }
  // From here on a criterion is written only when it is on; the reader takes the mere presence of
  // the key as the switch.
  if (s->use_ftol) line(f, "ftol:", s->ftol);
  if (s->use_chord_height_ratio) line(f, "chord_height_ratio:", s->chord_height_ratio);
  if (s->use_min_edge_length) line(f, "min_edge_length:", s->min_edge_length);
  // The record holds the square, and the setter squares again on reading, so the root goes into
  // the file: 9 is written as 3.
  if (s->use_max_edge_length) line(f, "max_edge_length:", std::sqrt(s->max_edge_length));
  if (s->use_max_num_poly) line(f, "max_num_poly:", s->max_num_poly);
  if (s->use_max_subd_level) line(f, "max_subd_level:", s->max_subd_level);
  if (s->use_min_screen_size) line(f, "min_screen_size:", s->dx, s->dy);
  if (s->use_max_uv_size) line(f, "max_uv_size:", s->max_u_size, s->max_v_size);
  if (s->use_min_uv_size) line(f, "min_uv_size:", s->min_u_size, s->min_v_size);
  if (s->use_triangle_edge_swapping) line(f, "use_triangle_edge_swapping:", 1);
  if (s->use_grid_evaluator && s->grid_eval) {
    const int code = nu__tss_grid_eval_code(s->grid_eval);
    // This text has no colon, so the reader skips it with a warning; the code 999 that follows is
    // read but matches no setter in apply.
    if (code == 999) std::fprintf(f, "Error--unknown grid evaluator.\n");
    line(f, "grid_eval:", code);
  }
  if (s->use_fsrf_edge_as_crv) {
    line(f, "ttype:", s->ttype);
    line(f, "tnum:", s->tnum);
    line(f, "tdist:", s->tdist);
    if (s->use_fsrf_edge_ftol) line(f, "fsrf_edge_ftol:", s->fsrf_edge_ftol);
  }
  if (s->use_trim_edge_smooth) line(f, "trim_edge_smooth:", userSmooth(s->trim_edge_smooth));
  if (s->use_nurbs_edge_smooth) line(f, "nurbs_edge_smooth:", userSmooth(s->nurbs_edge_smooth));
  if (s->use_nupp) line(f, "use_nupp:", s->use_nupp);
}

void writeDump(std::FILE* f, const nu_tss_setup* s)
{
  // The reader stops at the three leading dashes, so they must stay at the start of this line, and
  // the settings must come before it.
  std::fprintf(f, "--- raw dump of setup structure follows ---\n");
  line(f, "output_type:", s->output_type);
  line(f, "imesh_type:", s->imesh_type);
  line(f, "num_equi_tri:", s->num_equi_tri);
  line(f, "len_equi_edge:", s->len_equi_edge);
  isoLines(f, s);
  line(f, "use_ftol:", s->use_ftol);
  line(f, "ftol:", s->ftol);
  line(f, "use_chord_height_ratio", s->use_chord_height_ratio);
  line(f, "chord_height_ratio", s->chord_height_ratio);
  line(f, "use_min_edge_length:", s->use_min_edge_length);
  line(f, "min_edge_length:", s->min_edge_length);
  line(f, "use_max_edge_length:", s->use_max_edge_length);
  // The dump shows this one as a length too, while the smoothing values further down appear in
  // their stored form.
  line(f, "max_edge_length:", std::sqrt(s->max_edge_length));
  line(f, "use_max_num_poly:", s->use_max_num_poly);
  line(f, "max_num_poly:", s->max_num_poly);
  line(f, "use_max_subd_level:", s->use_max_subd_level);
  line(f, "max_subd_level:", s->max_subd_level);
  line(f, "use_min_screen_size:", s->use_min_screen_size);
  line(f, "dx:", s->dx);
  line(f, "dy:", s->dy);
  pointer(f, "trans_ws_to_screen:", s->trans_ws_to_screen);
  line(f, "use_max_uv_size", s->use_max_uv_size);
  line(f, "max_u_size:", s->max_u_size);
  line(f, "max_v_size:", s->max_v_size);
  line(f, "use_min_uv_size", s->use_min_uv_size);
  line(f, "min_u_size:", s->min_u_size);
  line(f, "min_v_size:", s->min_v_size);
  line(f, "use_triangle_edge_swapping", s->use_triangle_edge_swapping);
  line(f, "use_grid_evaluator:", s->use_grid_evaluator);
  pointer(f, "grid_eval:", reinterpret_cast<const void*>(s->grid_eval));
  line(f, "use_fsrf_edge_as_crv", s->use_fsrf_edge_as_crv);
  line(f, "ttype:", s->ttype);
  line(f, "tnum:", s->tnum);
  line(f, "tdist:", s->tdist);
  line(f, "use_fsrf_edge_ftol:", s->use_fsrf_edge_ftol);
  line(f, "fsrf_edge_ftol:", s->fsrf_edge_ftol);
  line(f, "use_trim_edge_smooth", s->use_trim_edge_smooth);
  line(f, "trim_edge_smooth:", s->trim_edge_smooth);
  line(f, "use_nurbs_edge_smooth", s->use_nurbs_edge_smooth);
  line(f, "nurbs_edge_smooth:", s->nurbs_edge_smooth);
  line(f, "use_nupp:", s->use_nupp);
  line(f, "num_forced_u_isos:", s->num_forced_u_isos);
  for (int k = 0; k < s->num_forced_u_isos; ++k) std::fprintf(f, "u_isos[%d]%-21s %.10f\n", k, ":", s->u_isos[k]);
  line(f, "num_forced_v_isos:", s->num_forced_v_isos);
  for (int k = 0; k < s->num_forced_v_isos; ++k) std::fprintf(f, "v_isos[%d]%-21s %.10f\n", k, ":", s->v_isos[k]);
  pointer(f, "screen_check:", s->screen_check);
  pointer(f, "vertexCallBack:", s->vertexCallBack);
  pointer(f, "pInst:", s->pInst);
}

// The settings of a file before they are applied.
struct Scratch {
  // The starting values repeat the defaults of nu_tss_fetch_setup, so a key absent from the file
  // leaves its default; keep the two in step.
  int output_type = 0, imesh_type = 1, num_equi_tri = 0;
  double len_equi_edge = 0.0;
  int utype = 2, unum = 5, vtype = 2, vnum = 5;
  double udist = 0.0, vdist = 0.0;
  std::vector<double> uIsos, vIsos;
  // Each flag records that a key was read, which lets apply tell a setting given with its default
  // value from one that was not given.
  bool ftolOn = false, chordOn = false, minEdgeOn = false, maxEdgeOn = false, maxPolyOn = false;
  bool levelOn = false, maxUvOn = false, minUvOn = false, gridOn = false, asCurve = false;
  bool edgeFtolOn = false, trimOn = false, nurbsOn = false;
  // Values are held as the user states them: maxEdge is a length, not its square, and is converted
  // only by the setter.
  double ftol = 0.001, chord = 0.1, minEdge = 0.0, maxEdge = 0.0;
  int maxPoly = 100, level = 5, swapping = 0, grid = 0, ttype = 0, tnum = 0, nupp = 0;
  double maxU = 0.0, maxV = 0.0, minU = 0.0, minV = 0.0, tdist = 0.0, edgeFtol = 0.0;
  double trim = 0.0, nurbs = 0.0;
};

bool blank(const char* text)
{
  for (; *text; ++text)
    if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') return false;
  return true;
}

int fail(const char* format, const char* text)
{
  // The format must contain exactly one %s, which receives text.
  std::fprintf(stderr, format, text);
  std::fprintf(stderr, "\n");
  return -1;
}

// Reads count free-format doubles from the stream, then drops the rest of
// the last line; grows the list as values arrive.
bool readIsos(std::FILE* file, int count, std::vector<double>& out)
{
  // A repeated key replaces the earlier list rather than adding to it; a count of zero or less
  // leaves it empty.
  out.clear();
  for (int k = 0; k < count; ++k) {
    double value = 0.0;
    if (std::fscanf(file, "%lf", &value) != 1) {
      std::fprintf(stderr, "nu_tss_read_setup: Error--could not read forced iso %d.\n", k);
      return false;
    }
    out.push_back(value);
  }
  // fscanf stops right behind the last number, so the rest of that line is consumed to let the
  // next fgets begin on a fresh one. With no values read, the stream already stands at a new line,
  // and skipping would swallow the next setting.
  if (count > 0)
    for (int c = std::fgetc(file); c != EOF && c != '\n'; c = std::fgetc(file)) {
    }
  return true;
}

// One "key: value" line into the scratch record; false after a message.
bool readSetting(std::FILE* file, const std::string& key, const char* value, Scratch& s)
{
  // sscanf skips the padding after the colon and ignores what follows the number, so "5 x"
  // converts to 5.
  auto integer = [&](int& out) {
    if (std::sscanf(value, "%d", &out) == 1) return true;
    fail("nu_tss_read_setup: Error--could not convert `%s' to integer.", value);
    return false;
  };
  auto real = [&](double& out) {
    if (std::sscanf(value, "%lf", &out) == 1) return true;
    fail("nu_tss_read_setup: Error--could not convert `%s' to double.", value);
    return false;
  };
  auto pair = [&](double& a, double& b) {
    if (std::sscanf(value, "%lf %lf", &a, &b) == 2) return true;
    fail("nu_tss_read_setup: Error--could not convert `%s' to two doubles.", value);
    return false;
  };
  // The conversion runs as the argument, before the body, so the flag is raised only once the
  // value is in place.
  auto flagged = [](bool& flag, bool ok) {
    if (ok) flag = true;
    return ok;
  };
  if (key == "output_type") return integer(s.output_type);
  if (key == "imesh_type") return integer(s.imesh_type);
  if (key == "num_equi_tri") return integer(s.num_equi_tri);
  if (key == "len_equi_edge") return real(s.len_equi_edge);
  if (key == "utype") return integer(s.utype);
  if (key == "unum") return integer(s.unum);
  if (key == "udist") return real(s.udist);
  if (key == "vtype") return integer(s.vtype);
  if (key == "vnum") return integer(s.vnum);
  if (key == "vdist") return real(s.vdist);
  if (key == "num_forced_u_isos" || key == "num_forced_v_isos") {
    int count = 0;
    // Index 11 is the first character after "num_forced_", which tells the u key from the v key.
    return integer(count) && readIsos(file, count, key[11] == 'u' ? s.uIsos : s.vIsos);
  }
  if (key == "ftol") return flagged(s.ftolOn, real(s.ftol));
  if (key == "chord_height_ratio") return flagged(s.chordOn, real(s.chord));
  if (key == "min_edge_length") return flagged(s.minEdgeOn, real(s.minEdge));
  if (key == "max_edge_length") return flagged(s.maxEdgeOn, real(s.maxEdge));
  if (key == "max_num_poly") return flagged(s.maxPolyOn, integer(s.maxPoly));
  if (key == "max_subd_level") return flagged(s.levelOn, integer(s.level));
  if (key == "min_screen_size")
    return fail("nu_tss_read_setup: Error--reading world-to-screen transform not yet implemented.%s", "") == 0;
  if (key == "max_uv_size") return flagged(s.maxUvOn, pair(s.maxU, s.maxV));
  if (key == "min_uv_size") return flagged(s.minUvOn, pair(s.minU, s.minV));
  if (key == "use_triangle_edge_swapping") return integer(s.swapping);
  if (key == "grid_eval") return flagged(s.gridOn, integer(s.grid));
  // Any one of the three keys turns on the treatment of face edges as curves; those not given stay
  // zero.
  if (key == "ttype") return flagged(s.asCurve, integer(s.ttype));
  if (key == "tnum") return flagged(s.asCurve, integer(s.tnum));
  if (key == "tdist") return flagged(s.asCurve, real(s.tdist));
  if (key == "fsrf_edge_ftol") {
    if (!real(s.edgeFtol)) return false;
    // A tolerance for the edges implies edges as curves, so two flags are raised together.
    s.asCurve = s.edgeFtolOn = true;
    return true;
  }
  if (key == "trim_edge_smooth") return flagged(s.trimOn, real(s.trim));
  if (key == "nurbs_edge_smooth") return flagged(s.nurbsOn, real(s.nurbs));
  if (key == "use_nupp") return integer(s.nupp);
  // An unknown key ends the whole read, unlike a line without a colon, which is only skipped.
  fail("nu_tss_read_setup: Error--unrecognized setting name `%s'.", key.c_str());
  return false;
}

// The caller's record back to the defaults, forced lines freed.
void reset(nu_tss_setup* s)
{
  // The assignment below overwrites the array pointers, so the caller's arrays have to be freed
  // first.
  if (s->num_forced_u_isos > 0) nu_dal_dbl(&s->u_isos, s->num_forced_u_isos);
  if (s->num_forced_v_isos > 0) nu_dal_dbl(&s->v_isos, s->num_forced_v_isos);
  nu_tss_setup* fresh = nu_tss_fetch_setup();
  *s = *fresh;
  // The fresh record has no forced lines, so the copy shares no memory with it and freeing it
  // leaves the caller's record intact.
  nu_tss_return_setup(&fresh);
}

void apply(const Scratch& r, nu_tss_setup* s)
{
  // Starting from the defaults removes whatever the caller had set before, including criteria the
  // file does not mention and the callback pointers.
  reset(s);
  nu_tss_setup_output_type(s, r.output_type);
  if (r.imesh_type != 0) {
    // Must precede the forced lines, which are accepted only for mesh type 1. This call sets that
    // type, so any other nonzero number in the file also ends up as 1.
    nu_tss_setup_ini_mesh_isoparam(s, r.utype, r.unum, r.udist, r.vtype, r.vnum, r.vdist);
    // After the reset no lines are stored, so this counts as a first call and keeps the values in
    // file order, unsorted.
    if (!r.uIsos.empty()) nu_tss_setup_forced_u_isos(s, static_cast<int>(r.uIsos.size()), r.uIsos.data());
    if (!r.vIsos.empty()) nu_tss_setup_forced_v_isos(s, static_cast<int>(r.vIsos.size()), r.vIsos.data());
  } else {
    nu_tss_setup_ini_mesh_equil(s, r.num_equi_tri, r.len_equi_edge);
  }
  if (r.ftolOn) nu_tss_setup_subd_crit_ftol(s, r.ftol);
  if (r.chordOn) nu_tss_setup_subd_crit_chord_height_ratio(s, r.chord);
  if (r.minEdgeOn) nu_tss_setup_subd_crit_min_edge_length(s, r.minEdge);
  if (r.maxEdgeOn) nu_tss_setup_subd_crit_max_edge_length(s, r.maxEdge);
  if (r.maxPolyOn) nu_tss_setup_subd_crit_max_num_poly(s, r.maxPoly);
  if (r.levelOn) nu_tss_setup_subd_crit_max_subd_level(s, r.level);
  if (r.maxUvOn) nu_tss_setup_subd_crit_max_uv_size(s, r.maxU, r.maxV);
  if (r.minUvOn) nu_tss_setup_subd_crit_min_uv_size(s, r.minU, r.minV);
  if (r.swapping) nu_tss_setup_triangle_edge_swapping(s);
  // Code 1 selects entry 0 and so on. The evaluator comes from the table registered in the running
  // program, and a code outside 1 to 4 leaves grid evaluation off.
  if (r.gridOn && r.grid >= 1 && r.grid <= 4) {
    nu_tss_setup* (*setters[4])(nu_tss_setup*) = {
        nu_tss_setup_subd_crit_grid_eval_iso, nu_tss_setup_subd_crit_grid_eval_iso_u,
        nu_tss_setup_subd_crit_grid_eval_iso_v, nu_tss_setup_subd_crit_grid_eval_fdiff};
    setters[r.grid - 1](s);
  }
  // Comes before the two smoothing calls because it sets or clears both smoothing flags itself;
  // done afterwards, it would undo the values read for them.
  if (r.asCurve)
    nu_tss_setup_subd_crit_fsrf_edge_as_crv(s, r.ttype, r.tnum, r.tdist, r.edgeFtolOn ? 1 : 0,
                                            r.edgeFtol, r.trimOn ? 1 : 0, r.trim);
  if (r.trimOn) nu_tss_setup_subd_crit_trim_edge_smooth(s, r.trim);
  // With edges as curves and a trim value present, the call above has put the trim value here as
  // well; the file's own value now replaces it.
  if (r.nurbsOn) nu_tss_setup_subd_crit_nurbs_edge_smooth(s, r.nurbs);
  if (r.nupp) nu_tss_setup_subd_crit_use_nupp(s, r.nupp);
}

}  // namespace

int nu_tss_write_setup(std::FILE* file, const nu_tss_setup* s)
{
  // Nothing is written when either argument is null.
  if (!file || !s) return -1;
  writeSettings(file, s);
  writeDump(file, s);
  return 0;
}

int nu_tss_read_setup(std::FILE* file, nu_tss_setup* s)
{
  if (!file || !s) return -1;
  Scratch scratch;
  char buffer[1025];
  while (std::fgets(buffer, sizeof buffer, file)) {
    if (blank(buffer)) continue;
    // The dump has keys such as "use_ftol" that readSetting does not know, so reading on would
    // fail. A file that simply ends without the marker is accepted too.
    if (std::strlen(buffer) > 2 && std::strncmp(buffer, "---", 3) == 0) break;
    std::string text(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // The first colon splits the line, and the writer pads after it, so the key carries no
    // trailing blanks and can be compared exactly.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
      std::fprintf(stderr, "nu_tss_read_setup: Warning--skipping line without a colon: %s\n", text.c_str());
      continue;
    }
    const std::string key = text.substr(0, colon);
    const std::string value = text.substr(colon + 1);
    // Returning here skips apply, so the caller's record is untouched, though the stream has moved
    // past the lines already read.
    if (!readSetting(file, key, value.c_str(), scratch)) return -1;
  }
  apply(scratch, s);
  return 0;
}
