#include "nurbs/api/iges_faces.h"

#include "nurbs/api/high_level_conversions.h"
#include "nurbs/api/high_level_frame.h"
#include "nurbs/api/high_level_trims.h"
#include "nurbs/api/iges_boundaries.h"
#include "nurbs/api/iges_revolution_params.h"
#include "nurbs/api/iges_tabulated_params.h"
#include "nurbs/brep/face_orientation.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/brep/boundary_orientation.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/brep/shell_topology.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/primitive_surfaces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Fails the conversion now running: the reason goes on the entity's log
// line (nu__iges_why); the status back.
int refused(int status, const char* format, ...) __attribute__((format(printf, 2, 3)));
int refused(int status, const char* format, ...)
{
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  nu__iges_why("%s", text);
  return status;
}

// ": " and why the entity of the pointer failed, when it did.
std::string failureNamed(nu_iges_file& file, int pointer)
{
  const nu_iges_entry* e = nu__iges_entry(file, pointer);
  if (!e) return " (the pointer names no entity)";
  return e->failure.empty() ? std::string() : " (" + e->failure + ")";
}

// A member face of a shell that gives no face: named in the log with what
// became of it.
void memberLeftOut(nu_iges_file& file, int pointer, nu_ob* ob)
{
  const nu_iges_entry* e = nu__iges_entry(file, pointer);
  if (!e) {
    nu__iges_log("ERROR: shell face ID %d left out: the pointer names no entity.\n", pointer);
    return;
  }
  if (!ob)
    nu__iges_log("ERROR: shell face ID %d TYPE %d %s left out: %s.\n", pointer, e->type, nu__iges_type_name(e->type),
                 e->failure.empty() ? "it was not converted" : e->failure.c_str());
  else if (nu_id_object(ob) == NU_FACE_ID)
    nu__iges_log("ERROR: shell face ID %d TYPE %d %s left out: its check fails: %s.\n", pointer, e->type,
                 nu__iges_type_name(e->type), nu_message(ob, nu_check(ob)));
  else
    nu__iges_log("ERROR: shell face ID %d TYPE %d %s left out: it is no face.\n", pointer, e->type,
                 nu__iges_type_name(e->type));
}

// The smallest record of one counted item: its values (a pointer, a
// flag, ...), so that a count is checked against the record's length.
bool countFits(const nu_iges_params& p, long long count, long long valuesEach, bool zeroAllowed)
{
  if (count < 0 || (count == 0 && !zeroAllowed)) return false;
  return p.canHold(count * valuesEach);
}

// The object's first failing rule, without its closing full stop.
std::string firstLine(nu_ob* ob)
{
  std::string rule = nu_message(ob, nu_check(ob));
  while (!rule.empty() && (rule.back() == '.' || rule.back() == ' ')) rule.pop_back();
  return rule;
}

}  // namespace

// The printing check's report, each level's first line.
std::string nu__iges_flaw(nu_ob* ob)
{
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* report = open_memstream(&text, &size);
  if (!report) return firstLine(ob);
  jxw_check(ob, report);
  std::fclose(report);
  std::string chain;
  std::size_t depth = 0;
  std::istringstream lines(text ? text : "");
  std::free(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos || (!chain.empty() && indent <= depth)) {
      if (!chain.empty()) break;
      continue;
    }
    std::string item = line.substr(indent);
    if (const std::size_t data = item.find(" DATA: "); chain.empty() && data != std::string::npos)
      item = item.substr(data + 7);
    while (!item.empty() && (item.back() == '.' || item.back() == ' ')) item.pop_back();
    chain += (chain.empty() ? "" : "; ") + item;
    depth = indent;
  }
  return chain.empty() ? firstLine(ob) : chain;
}

namespace {

// The face entities a shell entity lists (its record read again), in
// their order; empty when the pointer names no shell.
std::vector<int> shellFacePointers(nu_iges_file& file, int pointer)
{
  std::vector<int> faces;
  const nu_iges_entry* e = nu__iges_entry(file, pointer);
  std::size_t first = 0;
  if (!e || e->type != 514 || !nu__iges_record_lines(file, *e, &first)) return faces;
  nu_iges_params p(file.parameterLines, first, static_cast<std::size_t>(e->lines));
  if (p.integer() != 514) return faces;
  const int n = p.integer();
  if (!countFits(p, n, 2, false)) return faces;
  for (int k = 0; k < n; ++k) {
    faces.push_back(p.integer());
    p.integer();
  }
  return faces;
}

// A new curve of the object (any one-parameter object the high-level
// conversion takes); null when it has none.
nu_curve* curveOf(nu_ob* ob)
{
  nu_ob* crv = nullptr;
  if (!ob || Nu_convert_to_crv(ob, &crv) < 0 || nu_id_object(crv) != NU_CURVE_ID) {
    if (crv) nu_delete(&crv);
    return nullptr;
  }
  return reinterpret_cast<nu_curve*>(crv);
}

// Joins the curve to the end of the loop: end to start when they meet (in
// any sense), else its splines appended as they are.
void joinToLoop(nu_curve*& loop, nu_curve* crv)
{
  if (!crv) return;
  if (!loop) {
    loop = crv;
    return;
  }
  nu_curve* a = loop;
  nu_curve* b = crv;
  if (nu_curve* joined = nu_crv_chain_up(&a, &b)) {
    loop = joined;
    return;
  }
  nu_spline* ring = crv->bs0;
  crv->bs0 = crv->bs = nullptr;
  crv->nbs = 0;
  nu_db_crv(&crv);
  nu_crv_app_bs(loop, ring);
  nu_set_nbs(loop);
  nu_set_form_crv_invalid(loop);
}

nu_surface* surfaceOf(nu_ob* ob)
{
  return nu_id_object(ob) == NU_SURFACE_ID ? reinterpret_cast<nu_surface*>(ob) : nullptr;
}

// The surface a boundary lies on: the object itself, or the surface of a
// face (a plane bounded by a curve becomes a face).
nu_surface* supportOf(nu_ob* ob)
{
  if (nu_id_object(ob) == NU_FACE_ID) return reinterpret_cast<nu_face*>(ob)->srf;
  return surfaceOf(ob);
}

// The box in the plane's parameters (u0, v0, u1, v1) of the control points
// of the loop's splines, which holds the loop; the plane is O + u X + v Y.
void boxInPlane(nu_curve* loop, const double* O, const double* X, const double* Y, double* box)
{
  const double xx = X[0] * X[0] + X[1] * X[1] + X[2] * X[2], yy = Y[0] * Y[0] + Y[1] * Y[1] + Y[2] * Y[2];
  for (nu_spline* bs : nu_ring::members(loop->bs0)) {
    const int width = nu_bs_width(bs);
    nu_cnode* node = bs->node0;
    for (int k = 0; k < bs->n + bs->m && node; ++k, node = node->next) {
      const double w = bs->rat == -1 && node->Pw[width - 1] != 0 ? node->Pw[width - 1] : 1.0;
      double d[3] = {0, 0, 0};
      for (int c = 0; c < 3 && c < bs->dim; ++c) d[c] = node->Pw[c] / w - O[c];
      const double u = (d[0] * X[0] + d[1] * X[1] + d[2] * X[2]) / xx, v = (d[0] * Y[0] + d[1] * Y[1] + d[2] * Y[2]) / yy;
      box[0] = std::fmin(box[0], u), box[1] = std::fmin(box[1], v);
      box[2] = std::fmax(box[2], u), box[3] = std::fmax(box[3], v);
    }
  }
}

// An unbounded plane (108) is a square patch about one point of it; a loop
// on it that reaches beyond the patch (a part far from that point) widens
// the patch, over the same parameters, to hold it and a tenth more.
void coverLoopWithPlane(nu_iges_file& file, int pointer, nu_curve* loop)
{
  nu_iges_entry* entry = nu__iges_entry(file, pointer);
  nu_surface* srf = entry && entry->type == 108 ? surfaceOf(nu__iges_object(file, pointer)) : nullptr;
  if (!srf || !loop || srf->stype != NU_PLANE) return;
  double u[2] = {0, 0}, v[2] = {0, 0};
  nu_dom_def_srf(srf, u, v);
  double P[4] = {0, 0, 0, 0}, Pu[4] = {0, 0, 0, 0}, Pv[4] = {0, 0, 0, 0};
  nu_eval_srf_0(u[0], v[0], srf, P);
  nu_eval_srf_0(u[1], v[0], srf, Pu);
  nu_eval_srf_0(u[0], v[1], srf, Pv);
  double X[3], Y[3], origin[3];
  for (int c = 0; c < 3; ++c) {
    X[c] = (Pu[c] - P[c]) / (u[1] - u[0]);
    Y[c] = (Pv[c] - P[c]) / (v[1] - v[0]);
    origin[c] = P[c] - u[0] * X[c] - v[0] * Y[c];
  }
  double box[4] = {1e300, 1e300, -1e300, -1e300};
  boxInPlane(loop, origin, X, Y, box);
  if (box[0] >= u[0] && box[1] >= v[0] && box[2] <= u[1] && box[3] <= v[1]) return;
  const double margin = 0.1 * std::fmax(box[2] - box[0], box[3] - box[1]);
  const double wide[4] = {std::fmin(u[0], box[0] - margin), std::fmin(v[0], box[1] - margin),
                          std::fmax(u[1], box[2] + margin), std::fmax(v[1], box[3] + margin)};
  nu_surface* wider = nu_pln_from_axes_and_box(origin, X, Y, wide);
  if (!wider) return;
  nu_ob* old = entry->object;
  nu_delete(&old);
  entry->object = O(wider);
}

// A copy of the referenced surface (or of a face's surface when faces are
// taken), its ends clamped; null when it is neither.
nu_surface* surfaceCopy(nu_iges_file& file, int pointer, bool ofFace)
{
  nu_ob* ob = nu__iges_object(file, pointer);
  nu_surface* srf = surfaceOf(ob);
  if (!srf && ofFace && nu_id_object(ob) == NU_FACE_ID) srf = reinterpret_cast<nu_face*>(ob)->srf;
  if (!srf) return nullptr;
  nu_surface* copy = reinterpret_cast<nu_surface*>(nu_copy(O(srf)));
  nu_srf_clamp_ends(copy);
  return copy;
}

void dropSurface(nu_surface*& srf)
{
  nu_ob* ob = O(srf);
  if (ob) nu_delete(&ob);
  srf = nullptr;
}

// After its boundaries are read, the copy of an unbounded plane taken
// again: a boundary may have widened it.
void planeCopiedAgain(nu_iges_file& file, int pointer, bool ofFace, nu_surface*& srf)
{
  const nu_iges_entry* entry = nu__iges_entry(file, pointer);
  if (!entry || entry->type != 108 || !surfaceOf(entry->object)) return;
  if (nu_surface* again = surfaceCopy(file, pointer, ofFace)) {
    dropSurface(srf);
    srf = again;
  }
}

// A copy of the boundary the pointer's entity became; null when it is no
// boundary.
nu_boundary* boundaryCopy(nu_iges_file& file, int pointer)
{
  nu_ob* ob = nu__iges_object(file, pointer);
  if (nu_id_object(ob) != NU_BOUNDARY_ID) return nullptr;
  // What the boundary is not sure of, the face it trims is not either.
  if (const nu_iges_entry* e = nu__iges_entry(file, pointer); e && !e->caveat.empty())
    nu__iges_caveat("its boundary ID %d: %s", pointer, e->caveat.c_str());
  nu_boundary* copy = reinterpret_cast<nu_boundary*>(nu_copy(ob));
  if (copy) copy->next = copy->prev = copy;
  return copy;
}

void appendBoundary(nu_boundary*& ring, nu_boundary* bnd) { nu_ring::appendToRing(ring, bnd); }

// The parameter-space box (u0, v0, u1, v1) and unsigned area of a
// boundary's loop; false when a pedge has neither.
bool loopExtent(nu_boundary* bnd, double* box, double* area)
{
  box[0] = box[1] = 1e300;
  box[2] = box[3] = -1e300;
  double sum = 0;
  for (nu_tedge* te : nu_ring::members(bnd->te0)) {
    nu_mmbox* b = nu_box(te->pedge);
    double a = 0;
    if (!b || nu_get_te_delta_area(te->pedge, &a, 2) != 0) return false;
    box[0] = std::fmin(box[0], b->min[0]), box[1] = std::fmin(box[1], b->min[1]);
    box[2] = std::fmax(box[2], b->max[0]), box[3] = std::fmax(box[3], b->max[1]);
    sum += a;
  }
  *area = std::fabs(sum);
  return box[0] <= box[2];
}

// Which of a bounded surface's boundaries is its outer one: a writer may
// list a hole first. The boundary of the largest area whose box holds the
// boxes of all the others; the first when none does.
std::size_t outerBoundary(const std::vector<nu_boundary*>& boundaries)
{
  std::vector<std::array<double, 4>> boxes(boundaries.size());
  std::vector<double> areas(boundaries.size(), 0);
  for (std::size_t k = 0; k < boundaries.size(); ++k)
    if (!loopExtent(boundaries[k], boxes[k].data(), &areas[k])) return 0;
  std::size_t best = 0;
  for (std::size_t k = 1; k < boundaries.size(); ++k)
    if (areas[k] > areas[best]) best = k;
  for (std::size_t k = 0; k < boundaries.size(); ++k) {
    const auto& a = boxes[best];
    const auto& b = boxes[k];
    if (b[0] < a[0] || b[1] < a[1] || b[2] > a[2] || b[3] > a[3]) return 0;
  }
  return best;
}

// The entry of the pointer when it is of the type, converted first.
nu_iges_entry* entryOfType(nu_iges_file& file, int pointer, int type)
{
  return nu__iges_entry_of_type(file, pointer, type);
}

// The point of a vertex list at a 1-based index; false outside it.
bool vertexAt(nu_iges_file& file, int list, int index, double* P)
{
  nu_iges_entry* e = entryOfType(file, list, 502);
  if (!e || index < 1 || static_cast<std::size_t>(index) > e->vertices.size() / 3) return false;
  for (int k = 0; k < 3; ++k) P[k] = e->vertices[3 * static_cast<std::size_t>(index - 1) + static_cast<std::size_t>(k)];
  return true;
}

// The curve of an edge: the piece between its vertices, or the whole curve
// when they coincide (a closed edge).
nu_ob* edgeCurve(nu_curve* crv, const double* S, const double* E)
{
  const double apart = std::sqrt((S[0] - E[0]) * (S[0] - E[0]) + (S[1] - E[1]) * (S[1] - E[1]) +
                                 (S[2] - E[2]) * (S[2] - E[2]));
  if (apart <= nu__hl_object_tolerance()) return O(crv);
  nu_ob* piece = nullptr;
  nu_ob* whole = O(crv);
  Nu_trim_crv_2pt(whole, S, E, 0, 0, &piece);
  nu_delete(&whole);
  return piece;
}

// How many offset surfaces deep the parameters of a curve on a surface are
// followed to the surface that gives them.
constexpr int kOffsetDepth = 8;

// Rewrites the parameter-space loop of a curve on the surface of the entry
// (srf its object) from the entity's own parameters into srf's: a surface
// of revolution and a tabulated cylinder have their own; an offset surface
// has those of the surface it offsets, mapped onto its own domain. Whether
// the loop was rewritten.
bool toKernelParameters(nu_iges_file& file, const nu_iges_entry& entry, nu_surface* srf, nu_curve* loop, int depth)
{
  if (entry.type == 120) {
    nu__iges_revolution_loop(file, entry, srf, loop);
    return true;
  }
  if (entry.type == 122) {
    nu__iges_tabulated_loop(srf, loop);
    return true;
  }
  std::size_t first = 0;
  if (entry.type != 140 || depth >= kOffsetDepth || !nu__iges_record_lines(file, entry, &first)) return false;
  nu_iges_params p(file.parameterLines, first, static_cast<std::size_t>(entry.lines));
  if (p.integer() != 140) return false;
  p.reals(4);
  const int base = p.integer();
  const nu_iges_entry* baseEntry = nu__iges_entry(file, base);
  nu_surface* baseSurface = surfaceOf(nu__iges_object(file, base));
  if (!baseEntry || !baseSurface) return false;
  toKernelParameters(file, *baseEntry, baseSurface, loop, depth + 1);
  nu__iges_move_loop_between_domains(baseSurface, srf, loop);
  return true;
}

}  // namespace

int nu__iges_boundary_entity(nu_iges_file& file, nu_iges_params& p, nu_ob** out)
{
  *out = nullptr;
  p.integer();
  const int pref = p.integer();
  const int surface = p.integer();
  const int n = p.integer();
  if (!countFits(p, n, 3, false)) return refused(-2, "its curve count %d does not fit its record", n);
  nu_curve* loop3 = nullptr;
  nu_curve* loop2 = nullptr;
  for (int k = 0; k < n; ++k) {
    nu_curve* crv = curveOf(nu__iges_object(file, p.integer()));
    const int sense = p.integer();
    const int K = p.integer();
    if (!countFits(p, K, 1, true)) {
      if (crv) nu_db_crv(&crv);
      break;
    }
    if (crv && sense == 2) nu_crv_dir_rev(crv);
    joinToLoop(loop3, crv);
    for (int j = 0; j < K; ++j) joinToLoop(loop2, curveOf(nu__iges_object(file, p.integer())));
  }
  coverLoopWithPlane(file, surface, loop3);
  nu_surface* srf = supportOf(nu__iges_object(file, surface));
  // Its parameter-space curves are in the surface entity's own parameters,
  // as those of a curve on a surface are.
  const bool mapped = loop2 && srf && nu_id_object(nu__iges_object(file, surface)) == NU_SURFACE_ID &&
                      toKernelParameters(file, *nu__iges_entry(file, surface), srf, loop2, 0);
  nu_boundary* bnd = nu__iges_make_boundary(loop2, loop3, srf, pref == 1, mapped);
  if (!bnd) return refused(-2, "no boundary could be built of its curves%s", srf ? "" : " (its surface gives none)");
  *out = O(bnd);
  return 0;
}

int nu__iges_curve_on_surface(nu_iges_file& file, nu_iges_params& p, nu_ob** out)
{
  *out = nullptr;
  p.integer();
  const int surface = p.integer(), parameterCurve = p.integer(), modelCurve = p.integer();
  const int pref = p.integer();
  if (!nu__iges_entry(file, surface)) return refused(-2, "its surface pointer %d names no entity", surface);
  nu_surface* srf = surfaceOf(nu__iges_object(file, surface));
  if (!srf) return refused(-3, "its surface ID %d gives no surface%s", surface, failureNamed(file, surface).c_str());
  nu_curve* loop2 = curveOf(nu__iges_object(file, parameterCurve));
  nu_curve* loop3 = curveOf(nu__iges_object(file, modelCurve));
  coverLoopWithPlane(file, surface, loop3);
  srf = surfaceOf(nu__iges_object(file, surface));
  const bool mapped = loop2 && toKernelParameters(file, *nu__iges_entry(file, surface), srf, loop2, 0);
  if (!loop2 && !loop3) {
    nu__iges_log("ERROR: Unable to convert IGES 142 to NU_BOUNDARY.\n");
    return refused(-4, "neither its curve ID %d nor ID %d gives a curve", parameterCurve, modelCurve);
  }
  nu_boundary* bnd = nu__iges_make_boundary(loop2, loop3, srf, pref == 2, mapped);
  if (!bnd) {
    nu__iges_log("ERROR: Unable to convert IGES 142 to NU_BOUNDARY.\n");
    return refused(-5, "no boundary could be built of its curves");
  }
  *out = O(bnd);
  return 0;
}

int nu__iges_bounded_surface(nu_iges_file& file, nu_iges_params& p, nu_ob** out)
{
  *out = nullptr;
  p.integer();
  const int surface = p.integer();
  nu_surface* srf = surfaceCopy(file, surface, true);
  if (!srf) {
    nu__iges_log("ERROR: Unable to get NU_FACE's surface.\n");
    return refused(-2, "its surface ID %d gives no surface", surface);
  }
  const int n = p.integer();
  if (!countFits(p, n, 1, true)) {
    dropSurface(srf);
    return refused(-2, "its boundary count %d does not fit its record", n);
  }
  std::vector<nu_boundary*> boundaries;
  for (int k = 0; k < n; ++k) {
    const int pointer = p.integer();
    nu_boundary* bnd = boundaryCopy(file, pointer);
    if (!bnd) {
      nu__iges_log(k == 0 ? "ERROR: Unable to get outer boundary from IGES file.\n"
                          : "ERROR: Unable to get inner boundary from IGES file.\n");
      for (nu_boundary*& b : boundaries) nu__iges_delete_boundaries(&b);
      dropSurface(srf);
      return refused(-3, "its boundary %d, ID %d, gives no boundary%s", k + 1, pointer, failureNamed(file, pointer).c_str());
    }
    boundaries.push_back(bnd);
  }
  // The outer boundary first, then the holes in their order.
  nu_boundary* outer = nullptr;
  nu_boundary* inners = nullptr;
  const std::size_t first = boundaries.empty() ? 0 : outerBoundary(boundaries);
  for (std::size_t k = 0; k < boundaries.size(); ++k) {
    if (k == first) outer = boundaries[k];
    else appendBoundary(inners, boundaries[k]);
  }
  planeCopiedAgain(file, surface, true, srf);
  nu_face* face = nu__iges_face(srf, outer, inners);
  if (!face) return refused(-4, "no face could be built on its surface and boundaries");
  *out = O(face);
  return 0;
}

int nu__iges_trimmed_surface(nu_iges_file& file, nu_iges_params& p, nu_ob** out)
{
  *out = nullptr;
  const int surface = p.integer();
  nu_surface* srf = surfaceCopy(file, surface, false);
  if (!srf) return refused(-2, "its surface ID %d gives no surface%s", surface, failureNamed(file, surface).c_str());
  const int n1 = p.integer(), n2 = p.integer();
  const int outerPointer = p.integer();
  if (n1 < 0 || n1 > 1 || !countFits(p, n2, 1, true)) {
    dropSurface(srf);
    return refused(-2, "its boundary counts %d and %d do not fit its record", n1, n2);
  }
  nu_boundary* outer = nullptr;
  if (n1 == 1) {
    outer = boundaryCopy(file, outerPointer);
    if (!outer) {
      nu__iges_log("ERROR: Unable to get outer boundary information from\n         IGES file.\n");
      dropSurface(srf);
      return refused(-3, "its outer boundary ID %d gives no boundary%s", outerPointer,
                     failureNamed(file, outerPointer).c_str());
    }
  }
  nu_boundary* inners = nullptr;
  for (int k = 0; k < n2; ++k) {
    const int pointer = p.integer();
    nu_boundary* bnd = boundaryCopy(file, pointer);
    if (!bnd) {
      nu__iges_log("ERROR: Unable to add an inner boundary.\n");
      nu__iges_delete_boundaries(&outer);
      nu__iges_delete_boundaries(&inners);
      dropSurface(srf);
      return refused(-3, "its inner boundary %d, ID %d, gives no boundary%s", k + 1, pointer,
                     failureNamed(file, pointer).c_str());
    }
    appendBoundary(inners, bnd);
  }
  planeCopiedAgain(file, surface, false, srf);
  nu_face* face = nu__iges_face(srf, outer, inners);
  if (!face) return refused(-1, "no face could be built on its surface and boundaries");
  *out = O(face);
  return 0;
}

int nu__iges_solid(nu_iges_file& file, nu_iges_params& p, nu_ob** out)
{
  *out = nullptr;
  const int pointer = p.integer();
  nu_ob* shell = nu__iges_object(file, pointer);
  const int sof = p.integer();
  const int voids = p.integer();
  if (!countFits(p, voids, 2, true)) return refused(-2, "its void shell count %d does not fit its record", voids);
  nu_ob* copy = nullptr;
  if (!shell || Nu_convert_to_sh(shell, &copy) < 0 || nu_id_object(copy) != NU_SHELL_ID) {
    if (copy) nu_delete(&copy);
    if (!shell || nu_id_object(shell) != NU_SHELL_ID || nu_check(shell) == 0)
      return refused(-3, "its shell ID %d gives no shell%s", pointer, failureNamed(file, pointer).c_str());
    // The faces that were read go with the shell: each is named.
    // The shell's own rule, and the face it names when it named one.
    const nu_iges_entry* entry = nu__iges_entry(file, pointer);
    const std::string flaw = entry && !entry->caveat.empty()
                                 ? firstLine(shell) + " (" + entry->caveat + ")"
                                 : nu__iges_flaw(shell);
    for (int face : shellFacePointers(file, pointer)) {
      const nu_iges_entry* e = nu__iges_entry(file, face);
      if (e && e->object)
        nu__iges_log("ERROR: shell face ID %d TYPE %d %s left out: its shell ID %d fails the check.\n", face, e->type,
                     nu__iges_type_name(e->type), pointer);
    }
    return refused(-3, "its shell ID %d fails the check: %s", pointer, flaw.c_str());
  }
  if (sof == 0) nu_sh_flipnrm(reinterpret_cast<nu_shell*>(copy));
  *out = copy;
  return 0;
}

int nu__iges_vertex_list(nu_iges_entry& entry, nu_iges_params& p)
{
  if (entry.listed) return 0;
  const int n = p.integer();
  if (!countFits(p, n, 3, false)) return -2;
  entry.vertices = p.reals(3 * static_cast<std::size_t>(n));
  entry.listed = true;
  return 0;
}

int nu__iges_edge_list(nu_iges_file& file, nu_iges_entry& entry, nu_iges_params& p)
{
  if (entry.listed) return 0;
  const int n = p.integer();
  if (!countFits(p, n, 5, false)) return -2;
  entry.listed = true;
  entry.edgeCurves.assign(static_cast<std::size_t>(n), nullptr);
  for (nu_ob*& slot : entry.edgeCurves) {
    const int curve = p.integer();
    const int startList = p.integer(), startIndex = p.integer();
    const int endList = p.integer(), endIndex = p.integer();
    double S[3] = {0, 0, 0}, E[3] = {0, 0, 0};
    if (!vertexAt(file, startList, startIndex, S) || !vertexAt(file, endList, endIndex, E)) continue;
    nu_curve* crv = curveOf(nu__iges_object(file, curve));
    if (crv) slot = edgeCurve(crv, S, E);
  }
  return 0;
}

int nu__iges_loop(nu_iges_file& file, nu_iges_entry& entry, nu_iges_params& p)
{
  if (entry.loops[0] || entry.loops[1]) return 0;
  const int n = p.integer();
  if (!countFits(p, n, 5, false)) return -2;
  nu_curve* loop2 = nullptr;
  nu_curve* loop3 = nullptr;
  bool everyEdgeHasPcurve = true;
  int status = 0;
  for (int k = 0; k < n && status == 0; ++k) {
    const int type = p.integer(), list = p.integer(), index = p.integer();
    const int agrees = p.integer(), K = p.integer();
    if (!countFits(p, K, 2, true)) {
      status = -2;
      break;
    }
    nu_curve* pcurve = nullptr;
    for (int j = 0; j < K; ++j) {
      p.integer();
      nu_curve* crv = curveOf(nu__iges_object(file, p.integer()));
      if (!pcurve) pcurve = crv;
      else if (crv) nu_db_crv(&crv);
    }
    if (type != 0) {
      if (pcurve) nu_db_crv(&pcurve);
      continue;
    }
    nu_iges_entry* edges = entryOfType(file, list, 504);
    if (!edges || index < 1 || static_cast<std::size_t>(index) > edges->edgeCurves.size() ||
        !edges->edgeCurves[static_cast<std::size_t>(index - 1)]) {
      nu__iges_log("ERROR: loop edge %d names no edge curve.\n", k + 1);
      if (pcurve) nu_db_crv(&pcurve);
      status = -3;
      break;
    }
    nu_ob* edge = edges->edgeCurves[static_cast<std::size_t>(index - 1)];
    if (!nu__iges_charge_copy(file, edge, "an edge of an edge list")) {
      if (pcurve) nu_db_crv(&pcurve);
      status = -4;
      break;
    }
    nu_curve* crv = curveOf(edge);
    if (crv && agrees == 0) nu_crv_dir_rev(crv);
    joinToLoop(loop3, crv);
    if (!pcurve) everyEdgeHasPcurve = false;
    joinToLoop(loop2, pcurve);
  }
  // A parameter-space loop with gaps is worse than none: it is fitted anew.
  if (status != 0 || !everyEdgeHasPcurve) {
    if (loop2) nu_db_crv(&loop2);
  }
  if (status != 0) {
    if (loop3) nu_db_crv(&loop3);
    return status;
  }
  entry.loops[0] = O(loop2);
  entry.loops[1] = O(loop3);
  return 0;
}

namespace {

// Whether the boxes of two faces meet within `margin`; true when either has
// no box (nothing is ruled out).
bool boxesMeetWithin(nu_face* a, nu_face* b, double margin)
{
  const nu_mmbox* boxA = nu_box(O(a));
  const nu_mmbox* boxB = nu_box(O(b));
  return !nu_q_box_valid(boxA) || !nu_q_box_valid(boxB) || nu_box_Xover(boxA, boxB, margin, 3) != 0;
}

// Joins the waiting faces into the shell in rounds over the list, as soon
// as each meets a face already in: a face listed before its neighbours
// waits for them. A face that failed is tried again only once a face whose
// box meets its own has joined since: a join changes the free edges of
// that face and of those it twins with, all within its box, so any other
// try would fail as before. Without that rule a list given from the far
// end costs a round per face, each against every face in: the cube of the
// count (270 faces, 6 s). The faces that joined none are left in waiting.
void joinInListOrder(nu_shell* shell, std::vector<nu_face*>& waiting, double tol)
{
  const double margin = std::max(1000 * NU_tol_dist, tol);
  std::vector<char> due(waiting.size(), 1);
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t k = 0; k < waiting.size(); ++k) {
      if (!waiting[k] || !due[k]) continue;
      due[k] = 0;
      nu_face* face = waiting[k];
      if (nu_sh_join_face_e(shell, face, tol, tol, 0, 10, nullptr) <= 0) continue;
      joined = true;
      waiting[k] = nullptr;
      for (std::size_t j = 0; j < waiting.size(); ++j)
        if (waiting[j] && !due[j] && boxesMeetWithin(face, waiting[j], margin)) due[j] = 1;
    }
  }
  std::erase(waiting, nullptr);
}

}  // namespace

int nu__iges_face_entity(nu_iges_file& file, nu_iges_params& p, nu_ob** out)
{
  *out = nullptr;
  const int surface = p.integer();
  nu_surface* srf = surfaceCopy(file, surface, false);
  if (!srf) return refused(-2, "its surface ID %d gives no surface%s", surface, failureNamed(file, surface).c_str());
  const int n = p.integer();
  const int outerFlag = p.integer();
  if (!countFits(p, n, 1, false)) {
    dropSurface(srf);
    return refused(-2, "its loop count %d does not fit its record", n);
  }
  nu_boundary* outer = nullptr;
  nu_boundary* inners = nullptr;
  for (int k = 0; k < n; ++k) {
    const int pointer = p.integer();
    nu_iges_entry* loop = entryOfType(file, pointer, 508);
    nu_boundary* bnd = nullptr;
    if (loop && loop->loops[1]) {
      nu_curve* loop2 = loop->loops[0] ? reinterpret_cast<nu_curve*>(nu_copy(loop->loops[0])) : nullptr;
      nu_curve* loop3 = reinterpret_cast<nu_curve*>(nu_copy(loop->loops[1]));
      bnd = nu__iges_make_boundary(loop2, loop3, srf, true);
    }
    if (!bnd) {
      nu__iges_log("ERROR: face loop %d gives no boundary.\n", k + 1);
      nu__iges_delete_boundaries(&outer);
      nu__iges_delete_boundaries(&inners);
      dropSurface(srf);
      return refused(-3, "its loop %d, ID %d, gives no boundary%s", k + 1, pointer, failureNamed(file, pointer).c_str());
    }
    bnd->next = bnd->prev = bnd;
    if (k == 0 && outerFlag == 1) outer = bnd;
    else appendBoundary(inners, bnd);
  }
  nu_face* face = nu__iges_face(srf, outer, inners);
  if (!face) return refused(-4, "no face could be built on its surface and loops");
  *out = O(face);
  return 0;
}

int nu__iges_shell(nu_iges_file& file, nu_iges_params& p, nu_ob** out)
{
  *out = nullptr;
  const int n = p.integer();
  if (!countFits(p, n, 2, false)) return refused(-2, "its face count %d does not fit its record", n);
  std::vector<nu_face*> waiting;
  std::vector<std::pair<nu_face*, int>> members;  // each face read and its entity
  for (int k = 0; k < n; ++k) {
    const int pointer = p.integer();
    nu_ob* ob = nu__iges_object(file, pointer);
    const int agrees = p.integer();
    nu_ob* face = nullptr;
    if (!ob || Nu_convert_to_face(ob, &face) < 0 || nu_id_object(face) != NU_FACE_ID) {
      if (face) nu_delete(&face);
      memberLeftOut(file, pointer, ob);
      continue;
    }
    if (agrees == 0) reinterpret_cast<nu_face*>(face)->flipnorm = 1;
    waiting.push_back(reinterpret_cast<nu_face*>(face));
    members.emplace_back(waiting.back(), pointer);
  }
  if (waiting.empty()) return refused(-3, "none of its %d faces could be read", n);
  const double tol = nu__hl_object_tolerance();
  nu_shell* shell = nu_sh_face(waiting.front());
  waiting.erase(waiting.begin());
  joinInListOrder(shell, waiting, tol);
  if (!waiting.empty())
    nu__iges_log("WARNING: %d faces of the shell share no edge with the others.\n", static_cast<int>(waiting.size()));
  for (nu_face* face : waiting) {
    int status = 0;
    if (nu_f_add_to_sh(face, &shell, 0, &status) >= 0) continue;
    for (auto& [member, pointer] : members)
      if (member == face) {
        nu__iges_log("ERROR: shell face ID %d TYPE 510 face left out: it could not be added to the shell.\n", pointer);
        member = nullptr;
      }
    nu_db_face(&face);
  }
  // Joining may leave a face that was sound on its own failing its check
  // (an edge divided at a neighbour's vertex): the face is named.
  for (const auto& [face, pointer] : members) {
    if (!face || nu_check(O(face)) == 0) continue;
    const std::string flaw = nu__iges_flaw(O(face));
    nu__iges_log("WARNING: shell face ID %d TYPE 510 face fails the check once joined to its neighbours: %s.\n",
                 pointer, flaw.c_str());
    nu__iges_caveat("face ID %d fails the check once joined to its neighbours: %s", pointer, flaw.c_str());
  }
  *out = O(shell);
  return 0;
}
