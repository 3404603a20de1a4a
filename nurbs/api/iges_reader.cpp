#include "nurbs/api/iges_reader.h"

#include "nurbs/api/high_level_frame.h"
#include "nurbs/api/iges_entities.h"
#include "nurbs/api/iges_face_check.h"
#include "nurbs/api/iges_structure.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/point_records.h"
#include "nurbs/surfaces/point_objects.h"
#include "nurbs/surfaces/row_column_fitting.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kColumns = 80;
// The largest magnitude an 8-column directory field can write.
constexpr long kFieldMagnitude = 99999999;

enum LineRead { kLine, kEnd, kTooLong };

// The file's lines. Most files end every 80-column record with CR, LF or
// CR LF; some hold the records back to back without line ends (fixed
// records), which a file shows by a first record of 80 columns with the
// start section's letter in column 73 and no line end after it.
struct LineSource {
  std::FILE* file;
  bool fixedRecords = false;
  long lines = 0;     // lines read so far
  int ending = EOF;   // what ended the last line: '\n', '\r', EOF, or 0 after 80 columns of fixed records
};

// Consumes a line end (CR, LF or CR LF) when one comes next.
void skipLineEnd(std::FILE* file)
{
  const int c = std::fgetc(file);
  if (c == '\r') {
    const int next = std::fgetc(file);
    if (next != '\n' && next != EOF) std::ungetc(next, file);
  } else if (c != '\n' && c != EOF) {
    std::ungetc(c, file);
  }
}

// Whether the file, positioned at its start, holds fixed records; the
// position is put back.
bool holdsFixedRecords(std::FILE* file)
{
  const long here = std::ftell(file);
  char first[kColumns + 1];
  const std::size_t got = std::fread(first, 1, sizeof first, file);
  std::fseek(file, here, SEEK_SET);
  if (got < sizeof first || first[72] != 'S') return false;
  for (char c : first)
    if (c == '\n' || c == '\r') return false;
  return true;
}

// One line of at most 80 characters; CR, LF or CR LF ends it and is
// consumed. A last line without a line end counts as a line. In fixed
// records a line also ends after its 80th column.
LineRead readLine(LineSource& source, std::string& line)
{
  std::FILE* file = source.file;
  line.clear();
  int c = std::fgetc(file);
  if (c == EOF) return kEnd;
  ++source.lines;
  while (c != EOF && c != '\n' && c != '\r') {
    if (line.size() == kColumns) return kTooLong;
    line += static_cast<char>(c);
    if (source.fixedRecords && line.size() == kColumns) {
      skipLineEnd(file);
      source.ending = 0;
      return kLine;
    }
    c = std::fgetc(file);
  }
  source.ending = c;
  if (c == '\r') {
    const int next = std::fgetc(file);
    if (next != '\n' && next != EOF) std::ungetc(next, file);
  }
  return kLine;
}

// One line of the section whose letter is in column 73; false at the end
// of the file, on an over-long line or on a line of another section (the
// section was cut short), said in the log with the line's number in the
// section (from 1) and in the file.
bool readSectionLine(LineSource& source, char letter, long number, std::string& line)
{
  const LineRead read = readLine(source, line);
  if (read == kLine && line.size() > 72 && line[72] == letter) return true;
  const long at = source.lines;
  if (read == kEnd) {
    nu__iges_log("ERROR: %c section line %ld: the file ends before it.\n", letter, number);
  } else if (read == kTooLong) {
    nu__iges_log("ERROR: %c section line %ld (line %ld of the file) is longer than %d columns.\n", letter, number,
                 at, kColumns);
  } else if (line.size() <= 72) {
    // A carriage return or line feed inside a record ends it early.
    nu__iges_log("ERROR: %c section line %ld (line %ld of the file) ends%s after %zu columns, before its section"
                 " letter in column 73.\n",
                 letter, number, at,
                 source.ending == '\r' ? " with a carriage return" : source.ending == '\n' ? " with a line feed" : "",
                 line.size());
  } else {
    nu__iges_log("ERROR: %c section line %ld (line %ld of the file) is a line of section '%c'.\n", letter, number,
                 at, line[72]);
  }
  return false;
}

// Reads count lines of the section.
bool readLines(LineSource& file, long count, char letter, std::vector<std::string>* keep)
{
  std::string line;
  for (long k = 0; k < count; ++k) {
    if (!readSectionLine(file, letter, k + 1, line)) return false;
    if (keep) keep->push_back(line);
  }
  return true;
}

// The integer of columns [first, first + width) (1-based), blanks
// allowed; 0 when the field holds no number. A field is at most 8 columns,
// so its value is well inside the int range.
int field(const std::string& line, int first, int width)
{
  if (static_cast<int>(line.size()) < first) return 0;
  const std::string text = line.substr(first - 1, width);
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  return end == text.c_str() ? 0 : static_cast<int>(std::clamp(value, -kFieldMagnitude, kFieldMagnitude));
}

struct SectionCounts {
  long start = 0, global = 0, directory = 0, parameter = 0;
};

// The 7-digit count after the letter at text[at]; false when the letter is
// missing or no count follows it.
bool countAfter(const std::string& text, std::size_t at, char letter, long* count)
{
  if (at >= text.size() || text[at] != letter) return false;
  const std::string digits = text.substr(at + 1, 7);
  char* end = nullptr;
  *count = std::strtol(digits.c_str(), &end, 10);
  return end != digits.c_str();
}

// The terminate line's counts, found from the last 'S' among the last 250
// bytes; the file position is put back. The file's size in bytes, or -1
// when it has no terminate line with all four counts.
long terminateLineCounts(std::FILE* file, SectionCounts* counts)
{
  const long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(file);
  const long tail = size < 250 ? size : 250;
  std::string text(static_cast<std::size_t>(tail), '\0');
  bool ok = size >= 0 && std::fseek(file, size - tail, SEEK_SET) == 0 &&
            std::fread(text.data(), 1, text.size(), file) == text.size();
  std::fseek(file, here, SEEK_SET);
  const std::size_t s = text.rfind('S');
  ok = ok && s != std::string::npos;
  ok = ok && countAfter(text, s, 'S', &counts->start) &&
       countAfter(text, s + 8, 'G', &counts->global) &&
       countAfter(text, s + 16, 'D', &counts->directory) &&
       countAfter(text, s + 24, 'P', &counts->parameter);
  return ok ? size : -1;
}

// The terminate line's counts, which must be non-negative and fit in the
// file as 80-column lines, and the file's size; what is wrong is said in
// the log.
bool readTerminateLine(std::FILE* file, SectionCounts* counts, long* bytes)
{
  const long size = terminateLineCounts(file, counts);
  *bytes = size;
  if (size < 0) {
    nu__iges_log("ERROR: the file has no terminate line with its S, G, D and P counts.\n");
    return false;
  }
  const long c[4] = {counts->start, counts->global, counts->directory, counts->parameter};
  if (c[0] < 0 || c[1] < 0 || c[2] < 0 || c[3] < 0) {
    nu__iges_log("ERROR: the terminate line counts S %ld  G %ld  D %ld  P %ld: a count is negative.\n", c[0], c[1],
                 c[2], c[3]);
    return false;
  }
  const std::int64_t lines = std::int64_t{c[0]} + c[1] + c[2] + c[3];
  if (lines * kColumns <= size) return true;
  nu__iges_log("ERROR: the terminate line counts S %ld  G %ld  D %ld  P %ld, %lld lines in all, where the file's %ld"
               " bytes hold at most %ld lines of 80 columns.\n",
               c[0], c[1], c[2], c[3], static_cast<long long>(lines), size, size / kColumns);
  return false;
}

// The directory section: two lines per entry.
bool readDirectory(LineSource& file, long entities, nu_iges_file& iges, int* nullEntities)
{
  std::string one, two;
  for (long k = 0; k < entities; ++k) {
    if (!readSectionLine(file, 'D', 2 * k + 1, one) || !readSectionLine(file, 'D', 2 * k + 2, two)) return false;
    nu_iges_entry e;
    e.type = field(one, 1, 8);
    e.pointer = field(one, 9, 8);
    e.transformation = field(one, 49, 8);
    e.blank = field(one, 65, 2);
    e.subordinate = field(one, 67, 2);
    e.use = field(one, 69, 2);
    e.sequence = field(one, 74, 7);
    e.lines = field(two, 25, 8);
    e.form = field(two, 33, 8);
    if (e.type == 0) ++*nullEntities;
    nu__iges_log("de->typ %d  Pid %d  trans %d  sub %d  ent_use %d\n  de->Did %d  Pcount %d  form %d\n",
                 e.type, e.pointer, e.transformation, e.subordinate, e.use, e.sequence, e.lines,
                 e.form);
    iges.entries.push_back(std::move(e));
  }
  return true;
}

bool convertedByUse(const nu_iges_entry& e)
{
  return e.type == 124 || e.use == 0 || e.use == 3 || e.use == 5;
}

// Definitions (use flag 2, such as the subfigure definitions instances
// refer to) are converted when an entity needs them, never for their own
// sake, and do not reach the result.
bool convertedWhenReferenced(const nu_iges_entry& e)
{
  return convertedByUse(e) || e.use == 2;
}

int pointerOf(const nu_iges_file& iges, const nu_iges_entry& e)
{
  return 2 * static_cast<int>(&e - iges.entries.data()) + 1;
}

// The entry's parameter record, when its lines lie inside the section.
bool recordLines(const nu_iges_file& iges, const nu_iges_entry& e, std::size_t* first)
{
  return nu__iges_record_lines(iges, e, first);
}

// Whether a type read from a parameter record is one a directory entry
// could name (its 8 columns); others convert to nothing and do not take
// part in the progress stage.
bool plausibleType(int type) { return type >= 0 && type <= kFieldMagnitude; }

// The type that starts the entry's parameter record (its directory type
// when the record lies outside the section).
int recordType(const nu_iges_file& iges, const nu_iges_entry& e)
{
  std::size_t first = 0;
  if (!recordLines(iges, e, &first)) return e.type;
  nu_iges_params params(iges.parameterLines, first, static_cast<std::size_t>(e.lines));
  return params.integer();
}

// The 4 x 4 matrix the object of a matrix entity holds; false for the
// identity (a point of no values) and anything else.
bool matrixOf(const nu_ob* ob, double rows[4][4])
{
  if (nu_id_object(ob) != NU_POINT_ID) return false;
  const nu_point* m = reinterpret_cast<const nu_point*>(ob);
  if (m->dim != 16) return false;
  std::memcpy(rows, m->array, 16 * sizeof(double));
  return true;
}

// Transforms the object by the matrix of the entry's transformation
// pointer when that resolves to a 16-value matrix. A matrix entity that
// points to another matrix becomes the product: its own matrix applied
// first, then the one it points to.
void applyTransformation(nu_iges_file& iges, const nu_iges_entry& e, nu_ob*& ob)
{
  if (!ob || e.transformation == 0) return;
  double outer[4][4];
  if (!matrixOf(nu__iges_object(iges, e.transformation), outer)) return;
  if (iges.pass == 1) nu__iges_log("Found de->trans %d\n", e.transformation);
  if (e.type != 124) {
    nu_transform_4x4(ob, outer);
    return;
  }
  double inner[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  matrixOf(ob, inner);
  nu_point* product = reinterpret_cast<nu_point*>(ob);
  if (product->dim != 16) {
    nu_delete(&ob);
    product = nu_bld_pt(16, nullptr);
    ob = O(product);
    if (!product) return;
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += outer[i][k] * inner[k][j];
      product->array[4 * i + j] = sum;
    }
}

// Empties what a vertex, edge or loop entity stored in its entry (the
// entity failed): entities that refer to it find nothing there.
void dropArrays(nu_iges_entry& e)
{
  e.vertices.clear();
  for (nu_ob*& c : e.edgeCurves)
    if (c) nu_delete(&c);
  e.edgeCurves.clear();
  for (nu_ob*& c : e.loops)
    if (c) nu_delete(&c);
}

// What an entity's failure line says when its conversion named no reason.
std::string failureOf(int type, int status)
{
  char text[96];
  std::snprintf(text, sizeof text, "its conversion as a %s failed (%d)", nu__iges_type_name(type), status);
  return text;
}

// The check of a face about to be kept (iges_face_check.h): a face whose
// area is no positive number is dropped (with the result check off, kept
// with a warning); one off its edges or whose conversion said a caveat is
// kept with a warning that names it and the area its loops bound. The
// entity's status afterwards.
int checkFace(int id, int type, int status, nu_ob*& ob, const std::string& caveat)
{
  std::string why;
  const nu_iges_face_verdict verdict = nu__iges_check_face(as<nu_face>(ob), &why);
  if (verdict == NU_IGES_FACE_RIGHT && caveat.empty()) return status;
  if (verdict != NU_IGES_FACE_WRONG || !Nu_get_check_status()) {
    const double area = nu__iges_face_loop_area(as<nu_face>(ob));
    nu__iges_log("WARNING: ID %d TYPE %d %s of area %.9g: %s ... continuing.\n", id, type, nu__iges_type_name(type),
                 area, why.empty() ? caveat.c_str() : why.c_str());
    return 99;
  }
  nu__iges_take_why();
  nu__iges_why("the face is wrong: %s", why.c_str());
  nu_delete(&ob);
  return -99;
}

void convertEntry(nu_iges_file& iges, nu_iges_entry& e)
{
  const int id = pointerOf(iges, e);
  std::size_t first = 0;
  int type = e.type;
  int status = -1;
  nu_ob* ob = nullptr;
  e.converting = true;
  // What the entities this one refers to tell about themselves; the
  // conversion that referred to this one is told in nu__iges_object.
  const bool outerRefersToGivenUp = iges.refersToGivenUp;
  const int outerOffsetsBelow = iges.offsetsBelow;
  const std::string outerWhy = nu__iges_take_why();
  const std::string outerCaveat = nu__iges_take_caveat();
  iges.refersToGivenUp = false;
  iges.offsetsBelow = 0;
  if (recordLines(iges, e, &first)) {
    nu_iges_params params(iges.parameterLines, first, static_cast<std::size_t>(e.lines));
    type = params.integer();
    if (iges.pass == 1)
      nu__iges_log("  PASS 1 de->Did %d  de->typ %d  de->trans %d\n", id, e.type, e.transformation);
    // A type no directory entry could name is no entity: it fails.
    if (plausibleType(type)) status = nu__iges_convert(iges, e, type, params, &ob);
    // A number that is not one would have been read as something else.
    std::string text, notA;
    if (const int field = params.firstUnsound(&text, &notA)) {
      nu__iges_log("ERROR: ID %d TYPE %d %s: parameter %d \"%s\" is not %s.\n", id, type,
                   nu__iges_type_name(type), field, text.c_str(), notA.c_str());
      nu__iges_why("parameter %d \"%s\" is not %s", field, text.c_str(), notA.c_str());
      if (ob) nu_delete(&ob);
      dropArrays(e);
      status = -1;
    }
  }
  if (status >= 0) applyTransformation(iges, e, ob);
  // A face is kept as read only when its trimming and its area hold up.
  const std::string caveat = nu__iges_take_caveat();
  if (status >= 0 && ob && nu_id_object(ob) == NU_FACE_ID) status = checkFace(id, type, status, ob, caveat);
  // An entity whose chain of references ran too deep may miss a part or a
  // matrix: it fails rather than come out wrong.
  if (status >= 0 && iges.tooDeep) {
    if (ob) nu_delete(&ob);
    nu__iges_why("it is referred to through more than %d entities", NU_IGES_MAX_REFERENCE_DEPTH);
    status = -1;
  }
  // Given up at a bound of its work, or missing a part that was: it fails
  // rather than come out without it.
  const bool reachedBound = nu__iges_take_given_up();
  if (reachedBound || iges.refersToGivenUp) {
    const char* reason = reachedBound ? "its conversion reached the bound of its work" : "it refers to an entity given up";
    nu__iges_log("ERROR: ID %d TYPE %d %s given up: %s.\n", id, type, nu__iges_type_name(type), reason);
    nu__iges_why("given up: %s", reason);
    if (ob) nu_delete(&ob);
    e.givenUp = true;
    status = -1;
  }
  e.offsetDepth = iges.offsetsBelow + (type == 140 && status >= 0 ? 1 : 0);
  iges.refersToGivenUp = outerRefersToGivenUp;
  iges.offsetsBelow = outerOffsetsBelow;
  const std::string why = nu__iges_take_why();
  if (!outerWhy.empty()) nu__iges_why("%s", outerWhy.c_str());
  e.caveat = status >= 0 ? caveat : std::string();
  if (!outerCaveat.empty()) nu__iges_caveat("%s", outerCaveat.c_str());
  if (status >= 0) {
    e.object = ob;
    e.bytes = -1;
    e.failure.clear();
  } else {
    e.failure = why.empty() ? failureOf(type, status) : why;
    nu__iges_log("ERROR: ID %d TYPE %d %s: %s.\n", id, type, nu__iges_type_name(type), e.failure.c_str());
    nu__iges_log("ERROR: PASS %d ID %d TYPE %d %s\n", iges.pass, id, type, nu__iges_type_name(type));
  }
  e.converting = false;
  e.tried = true;
}

void runPass(nu_iges_file& iges, int pass, int total, int* started)
{
  iges.pass = pass;
  // What was given up would be again.
  for (nu_iges_entry& e : iges.entries) e.tried = e.object != nullptr || e.givenUp;
  const int stage = 10000 * pass;
  nu__iges_progress(stage, total, 0);
  *started = 0;
  for (nu_iges_entry& e : iges.entries) {
    if (e.type == 0) continue;
    const int type = recordType(iges, e);
    nu__iges_progress(plausibleType(type) ? stage + type : stage, total, (*started)++);
    nu__iges_log("PASS %d ID %5d TYPE %d %s\n", pass, pointerOf(iges, e), type,
                 nu__iges_type_name(type));
    if (e.tried || !convertedByUse(e)) continue;
    if (pass == 2 && e.type == 124) continue;
    convertEntry(iges, e);
    iges.tooDeep = false;
  }
}

bool isList(const nu_ob* ob) { return nu_id_object(ob) == NU_LIST_ID; }

// How deep lists in lists (an instance of a subfigure holding instances,
// a group of groups) are opened into the result.
constexpr int kListDepth = 64;

// Moves the owned members of the list into the result list (deleting them
// without one), the members of lists in it likewise, so that the result
// holds the objects themselves; the list keeps its links, no longer owning.
void moveMembers(nu_list* members, nu_list* result, int depth)
{
  nu_link* link = members->link0;
  for (int k = 0; k < members->length; ++k, link = link->next) {
    if (!link->owned) continue;
    if (isList(link->object) && depth < kListDepth) {
      moveMembers(reinterpret_cast<nu_list*>(link->object), result, depth + 1);
      nu_delete(&link->object);
    } else if (result) {
      nu_add_link(result, link->object, 1);
    } else {
      nu_delete(&link->object);
    }
    link->owned = 0;
  }
}

// Moves the kept objects into one list, deleting the others; the single
// member of a list of one is the result. An object of a subordinate entity
// that no entity refers to (a face whose shell is missing, say) is left
// out as well, and said so in the log.
int assemble(nu_iges_file& iges, nu_ob** result)
{
  nu_list* list = reinterpret_cast<nu_list*>(nu_create(NU_LIST_ID));
  int orphans = 0, blanked = 0;
  for (nu_iges_entry& e : iges.entries) {
    nu_ob* ob = e.object;
    e.object = nullptr;
    if (ob && e.subordinate != 0 && !e.referenced) {
      nu__iges_log("WARNING: ID %d TYPE %d %s is subordinate to no entity: left out.\n", pointerOf(iges, e), e.type,
                   nu__iges_type_name(e.type));
      ++orphans;
    }
    const bool kept = nu__iges_reaches_result(e);
    // A blanked entity is one the file hides: what it holds is left out,
    // and said so.
    if (ob && !kept && e.blank != 0 && e.subordinate == 0) {
      nu__iges_log("WARNING: ID %d TYPE %d %s is blanked (blank status %d): left out.\n", pointerOf(iges, e), e.type,
                   nu__iges_type_name(e.type), e.blank);
      ++blanked;
    }
    if (ob && kept && isList(ob)) {
      moveMembers(reinterpret_cast<nu_list*>(ob), list, 0);
    } else if (ob && kept && list) {
      nu_add_link(list, ob, 1);
      ob = nullptr;
    }
    if (ob) nu_delete(&ob);
  }
  if (orphans > 0)
    nu__iges_log("WARNING: %d subordinate entities that no entity refers to were left out.\n", orphans);
  if (blanked > 0) nu__iges_log("WARNING: %d blanked entities were left out.\n", blanked);
  if (!list) return 0;
  const int n = list->length;
  if (n == 1) {
    list->link0->owned = 0;
    *result = list->link0->object;
  } else if (n > 1) {
    *result = O(list);
    return n;
  }
  nu_ob* drop = O(list);
  nu_delete(&drop);
  return n;
}

// The file's budgets for its size (iges_structure.h).
void setBudgets(nu_iges_file& iges, long bytes)
{
  iges.fileBytes = bytes;
  iges.referenceBudget = std::max(NU_IGES_MIN_REFERENCE_BYTES, NU_IGES_REFERENCE_BYTES_PER_BYTE * bytes);
  iges.referenceBytesLeft = iges.referenceBudget;
  iges.offsetSpanBudget = std::max(NU_LSQ_MAX_REFIT_SPANS, bytes / NU_IGES_BYTES_PER_OFFSET_SPAN);
  iges.offsetSpansLeft = iges.offsetSpanBudget;
}

// The bytes of the object (a count past the int range counts as its
// largest value).
long long bytesOf(nu_ob* ob)
{
  if (!ob) return 0;
  const int size = nu_size(ob);
  return size >= 0 ? size : INT_MAX;
}

// Takes bytes from what is left of the file's reference budget; false, the
// conversion now running given up and the reason said, when that does not
// cover them. what names the copy in the log line.
bool charge(nu_iges_file& iges, long long bytes, const std::string& what)
{
  if (bytes <= iges.referenceBytesLeft) {
    iges.referenceBytesLeft -= bytes;
    return true;
  }
  nu__iges_log("ERROR: %s of %lld bytes copied once more: the references of a file of %lld bytes copy at most %lld"
               " bytes, %lld are left.\n",
               what.c_str(), bytes, iges.fileBytes, iges.referenceBudget, iges.referenceBytesLeft);
  nu__iges_why("its references would copy more than the %lld bytes a file of %lld bytes allows", iges.referenceBudget,
               iges.fileBytes);
  nu__iges_give_up();
  return false;
}

// Charges a reference to the entry of directory pointer p: its object and
// a loop's curves, which the referrer may copy. (Vertex and edge lists are
// not charged as a whole: a loop copies one edge of them per edge it names,
// charged as it does, nu__iges_charge_copy.)
bool chargeReference(nu_iges_file& iges, nu_iges_entry& e, int p)
{
  if (e.bytes < 0) e.bytes = bytesOf(e.object) + bytesOf(e.loops[0]) + bytesOf(e.loops[1]);
  if (e.bytes == 0) return true;
  char what[96];
  std::snprintf(what, sizeof what, "ID %d TYPE %d %s", p, e.type, nu__iges_type_name(e.type));
  return charge(iges, e.bytes, what);
}

// The entry of directory pointer p, converted now when it has not been
// yet, as nu__iges_object; null when p does not resolve, and when the
// reference would pass the file's budget.
nu_iges_entry* resolve(nu_iges_file& iges, int p)
{
  nu_iges_entry* e = nu__iges_entry(iges, p);
  if (!e) return nullptr;
  e->referenced = true;
  if (!e->object && !e->tried && !e->converting && e->type != 0 && convertedWhenReferenced(*e)) {
    if (iges.depth >= NU_IGES_MAX_REFERENCE_DEPTH) {
      nu__iges_log("ERROR: ID %d referred to through more than %d entities\n", p, NU_IGES_MAX_REFERENCE_DEPTH);
      iges.tooDeep = true;
      return nullptr;
    }
    ++iges.depth;
    convertEntry(iges, *e);
    --iges.depth;
  }
  if (e->givenUp) iges.refersToGivenUp = true;
  if (!chargeReference(iges, *e, p)) return nullptr;
  if (e->object) iges.offsetsBelow = std::max(iges.offsetsBelow, e->offsetDepth);
  return e;
}

void release(nu_iges_file& iges)
{
  for (nu_iges_entry& e : iges.entries) {
    if (e.object) nu_delete(&e.object);
    dropArrays(e);
  }
}

}  // namespace

nu_ob* nu__iges_object(nu_iges_file& iges, int p)
{
  nu_iges_entry* e = resolve(iges, p);
  return e ? e->object : nullptr;
}

nu_iges_entry* nu__iges_entry_of_type(nu_iges_file& iges, int p, int type)
{
  nu_iges_entry* e = nu__iges_entry(iges, p);
  if (!e || e->type != type) return nullptr;
  return resolve(iges, p);
}

bool nu__iges_charge_copy(nu_iges_file& iges, nu_ob* ob, const char* what)
{
  return charge(iges, bytesOf(ob), what);
}

int Nu_read_iges(std::FILE* file, nu_ob** result)
{
  if (!file || !result) return -1;
  *result = nullptr;
  SectionCounts counts;
  long bytes = 0;
  if (!readTerminateLine(file, &counts, &bytes)) return -2;
  nu__iges_log("File has S %ld  G %ld  D %ld  P %ld\n", counts.start, counts.global,
               counts.directory, counts.parameter);
  const long entities = counts.directory / 2;
  const int count = static_cast<int>(entities);
  nu__iges_progress(1, count, 0);

  LineSource lines{file, holdsFixedRecords(file)};
  if (lines.fixedRecords) nu__iges_log("File holds fixed records without line ends\n");
  if (!readLines(lines, counts.start, 'S', nullptr)) return -3;
  nu__iges_log("Read S section\n");
  nu__iges_progress(2, count, 0);
  if (!readLines(lines, counts.global, 'G', nullptr)) return -4;
  nu__iges_log("Read G section\n");
  nu__iges_progress(3, count, 0);

  nu_iges_file iges;
  setBudgets(iges, bytes);
  int nullEntities = 0;
  if (!readDirectory(lines, entities, iges, &nullEntities)) return -5;
  nu__iges_log("Read D section\n");
  nu__iges_progress(4, count, 0);
  if (!readLines(lines, counts.parameter, 'P', &iges.parameterLines)) return -6;

  int started = 0;
  runPass(iges, 1, count - nullEntities, &started);
  runPass(iges, 2, count - nullEntities, &started);
  nu__iges_log("Read P section\n");
  nu__iges_progress(5, count, started);
  nu__iges_progress(6, count, started);

  const int n = assemble(iges, result);
  release(iges);
  return n;
}
