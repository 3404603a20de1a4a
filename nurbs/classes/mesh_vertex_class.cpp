// NU_MESHVERTEX: the object-model slots of a mesh vertex. A vertex owns its
// edge array and, through it, destroys its edges when it goes. Moves act on
// the coordinates only; a parametric vertex so moved keeps its object and
// parameters and is flagged.

#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/mesh_records.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/surface_predicates.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Supplies the class record of a mesh vertex and the functions behind it. A vertex is either plain
// or carries an object part with a parametric object and parameters, and copying, checking,
// printing, sizing and freeing depend on which form it has. The edge count and edge array change
// together, because the array is released by the count. Deletion detaches the vertex from its
// edges before destroying them, then leaves the vertex ring. The move slots share one helper,
// which changes the coordinates and flags a vertex that has a type.
std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

const char* const checkMessages[] = {
    "0: 23 (number of valid NU_MESHVERTEX nu_check() messages)",
    "1: class record is corrupt",
    "2: ->edgecnt is negative",
    "3: ->edgecnt is positive and ->edge array is NULL",
    "4: ->edgecnt is zero and ->edge is not NULL",
    "5: ->edgecnt is positive and ->edge[] is not an array of mesh edges",
    "6: neither ->edge[]->v[0] nor ->edge[]->v[1] equals vertex",
    "7: ->edge[] has multiply listed edges that are not loops",
    "8: ->edge[] is a loop that is not listed twice.",
    "9: ->prev is NULL",
    "10: ->next is NULL",
    "11: ->prev->next is not equal to vertex",
    "12: ->next->prev is not equal to vertex",
    "13: ->type == 1 and ->object is not a 1 parameter object",
    "14: ->type == 2 and ->object is not a 2 parameter object",
    "15: ->type > 2 is illegal",
    "16: ->type == 1 and nu_domain() failed",
    "17: ->type == 2 and nu_domain() failed",
    "18: ->on_seam = 1 or 2 but vertex is not on a seam",
    "19: ->singular = 1 but vertex not at a bottom singular point",
    "20: ->singular = 2 but vertex not at a right singular point",
    "21: ->singular = 3 but vertex not at a top singular point",
    "22: ->singular = 4 but vertex not at a left singular point",
    "23: illegal ->singular value",
};
const char* const compareMessages[] = {
    "0: 7 (number of valid NU_MESHVERTEX nu_compare() messages)",
    "1: coordinates differ",
    "2: ->edgecnt values differ",
    "3: ->label values differ",
    "4: ->type values differ",
    "5: ->flag values differ",
    "6: ->on_seam values differ",
    "7: ->singular values differ",
};
const nu_message_tables messages = {checkMessages, compareMessages};

// Counts how often the array lists e. An ordinary edge should give 1 and a loop 2, one entry for
// each end at v. Needs a present array.
int listed(const nu_meshvertex* v, const nu_meshedge* e)
{
  return static_cast<int>(std::count(v->edge, v->edge + v->edgecnt, e));
}

bool isLoop(const nu_meshedge* e, const nu_meshvertex* v) { return e->vertex[0] == v && e->vertex[1] == v; }

// Rules 5 to 8 over the entries of a present array, each reported once.
bool checkEdgeArray(nu_meshvertex* v, nu_slot::Report& r)
{
  // The whole array is vetted first because the second pass reads through each entry. If fail
  // returns false here, rules 6 to 8 are skipped and the walk goes on to the ring.
  for (unsigned i = 0; i < v->edgecnt; ++i)
    if (!v->edge[i] || v->edge[i]->id != NU_MESHEDGE_ID) return r.fail(5);
  // The findings are gathered over all entries and reported after the loop, so a loop listed three
  // times yields one report of rule 8, not three.
  bool foreign = false, repeated = false, halfLoop = false;
  for (unsigned i = 0; i < v->edgecnt; ++i) {
    const nu_meshedge* e = v->edge[i];
    const int n = listed(v, e);
    foreign = foreign || (e->vertex[0] != v && e->vertex[1] != v);
    repeated = repeated || (!isLoop(e, v) && n > 1);
    halfLoop = halfLoop || (isLoop(e, v) && n != 2);
  }
  // A true result tells walkVertex to stop; when fail returns false the next rule is tried.
  return (foreign && r.fail(6)) || (repeated && r.fail(7)) || (halfLoop && r.fail(8));
}

// A singular flag is sound on a surface with that singular side, and on a
// lone tedge (no 3-D edge, no twin), whose collapsed side cannot be seen.
bool singularSideExists(nu_ob* object, unsigned singular)
{
  // The flag counts sides from 1 and the surface query from 0: singular = 3, the top, asks about
  // side 2.
  if (object->id == NU_SURFACE_ID)
    return nu_q_srf_sing(reinterpret_cast<nu_surface*>(object), static_cast<int>(singular) - 1) != 0;
  if (object->id == NU_TEDGE_ID) {
    const auto* te = reinterpret_cast<nu_tedge*>(object);
    return !te->edge && !te->twin;
  }
  return false;
}

// Returns true when the walk should stop. It runs only for a nonzero type, as the object part is
// read without a test.
bool checkObject(nu_meshvertex* v, nu_slot::Report& r)
{
  nu_meshvertex_on* on = nu_meshvertex_object_part(v);
  if (v->type > 2 && r.fail(15)) return true;
  double domain[4];
  nu_ob* ob = on->object;
  // The else keeps nu_domain away from a null object or one of the wrong class, even when fail
  // lets the check continue.
  if (v->type == 1 && (!ob || !nu_child(ob->id, NU_POB1_ID))) {
    if (r.fail(13)) return true;
  } else if (v->type == 1 && nu_domain(ob, domain) != 0 && r.fail(16)) {
    return true;
  }
  if (v->type == 2 && (!ob || !nu_child(ob->id, NU_POB2_ID))) {
    if (r.fail(14)) return true;
  } else if (v->type == 2 && nu_domain(ob, domain) != 0 && r.fail(17)) {
    return true;
  }
  if (v->singular > 4 && r.fail(23)) return true;
  // The message number follows the side: singular = 1 reports 19 and singular = 4 reports 22. A
  // null object counts as having no singular side.
  if (v->singular >= 1 && v->singular <= 4 && !(ob && singularSideExists(ob, v->singular)) &&
      r.fail(18 + static_cast<int>(v->singular)))
    return true;
  // Only the object's class is consulted here: a nonzero on_seam is accepted on a surface or a
  // tedge and on nothing else.
  const bool seamObject = ob && (ob->id == NU_SURFACE_ID || ob->id == NU_TEDGE_ID);
  return v->on_seam != 0 && !seamObject && r.fail(18);
}

int walkVertex(nu_meshvertex* v, nu_slot::Report& r)
{
  if (nu_check_class_rec(NU_MESHVERTEX_ID, NU_GOB_ID, "NU_MESHVERTEX", sizeof(nu_meshvertex)) &&
      r.fail(1))
    return r.result();
  if (v->edgecnt > 0 && !v->edge && r.fail(3)) return r.result();
  if (v->edgecnt == 0 && v->edge && r.fail(4)) return r.result();
  // The array is tested again because rule 3 may have been reported without ending the walk. The
  // ring tests below repeat their null tests for the same reason.
  if (v->edgecnt > 0 && v->edge && checkEdgeArray(v, r)) return r.result();
  if (!v->prev && r.fail(9)) return r.result();
  if (!v->next && r.fail(10)) return r.result();
  if (v->prev && v->prev->next != v && r.fail(11)) return r.result();
  if (v->next && v->next->prev != v && r.fail(12)) return r.result();
  if (v->type != 0) checkObject(v, r);
  return r.result();
}

// Returns the message number of the first difference, or 0. Edges are compared by count only, and
// the object and its parameters are not compared at all.
int compareVertex(nu_ob* a, nu_ob* b)
{
  const nu_meshvertex* x = as<nu_meshvertex>(a);
  const nu_meshvertex* y = as<nu_meshvertex>(b);
  if (!nu_q_V_equal(x->coord, y->coord, 3)) return 1;
  if (x->edgecnt != y->edgecnt) return 2;
  if (x->label != y->label) return 3;
  if (x->type != y->type) return 4;
  if (x->flag != y->flag) return 5;
  if (x->on_seam != y->on_seam) return 6;
  if (x->singular != y->singular) return 7;
  return 0;
}

nu_ob* createVertex(int)
{
  nu_ob* ob = nu_slot::newRecord<nu_meshvertex>(NU_MESHVERTEX_ID);
  // A ring of one satisfies rules 9 to 12 from the start.
  as<nu_meshvertex>(ob)->next = as<nu_meshvertex>(ob)->prev = as<nu_meshvertex>(ob);
  return ob;
}

// The copy's coordinates come from its object again; a failed evaluation
// keeps the source's coordinates.
nu_meshvertex* copyShape(nu_meshvertex* src)
{
  nu_meshvertex_on* on = nu_meshvertex_object_part(src);
  // Without an object part there is nothing to evaluate, and the coordinates are copied as they
  // stand.
  if (!on) return nu_bld_meshvertex(src->coord);
  double P[3] = {0, 0, 0};
  const int evaluated = src->type == 1 ? nu_eval1_0(on->param[0], on->object, P)
                                       : nu_eval2_0(on->param[0], on->param[1], on->object, P);
  // A negative status means the evaluation failed, so P is not used.
  const double* at = evaluated >= 0 ? P : src->coord;
  // Both parameters are handed on unchanged. On a tedge the second is the pedge parameter, which
  // therefore need not be searched for again.
  return nu__bld_meshvertex_on(on->object, src->type, at, on->param[0], on->param[1]);
}

nu_ob* copyVertex(nu_ob* ob)
{
  nu_meshvertex* src = as<nu_meshvertex>(ob);
  nu_meshvertex* v = copyShape(src);
  v->label = src->label;
  v->flag = src->flag;
  v->on_seam = src->on_seam;
  v->singular = src->singular;
  // The copy gets the count and an array sized for it, but not the edge pointers: those edges name
  // the source as their end and are destroyed with it.
  v->edgecnt = src->edgecnt;
  v->edge = reinterpret_cast<nu_meshedge**>(nu__mesh_array(static_cast<int>(v->edgecnt), 8));
  return O(v);
}

void freeEdgeArray(nu_meshvertex* v)
{
  // The release works from the count, so edgecnt must still hold the value the array was sized by
  // and may be zeroed only afterwards.
  nu__mesh_array_free(reinterpret_cast<void***>(&v->edge), static_cast<int>(v->edgecnt), 8);
  v->edgecnt = 0;
}

int deleteVertex(nu_ob** ob)
{
  nu_meshvertex* v = as<nu_meshvertex>(*ob);
  // A loop is listed twice, so the edges are gathered without repeats; otherwise it would be
  // deleted twice.
  std::vector<nu_meshedge*> edges;
  int result = 0;
  for (unsigned i = 0; v->edge && i < v->edgecnt; ++i) {
    nu_meshedge* e = v->edge[i];
    // A null entry makes the final result -1 but does not halt the deletion.
    if (!e) result = -1;
    else if (std::find(edges.begin(), edges.end(), e) == edges.end()) edges.push_back(e);
  }
  // The edges live on in the local list, so the array can go first; from here on the vertex lists
  // no edges while they are destroyed.
  freeEdgeArray(v);
  for (nu_meshedge* e : edges) {
    // Clearing the ends keeps the edge's deletion from reaching back into this vertex. A loop has
    // both ends cleared.
    for (nu_meshvertex*& end : e->vertex)
      if (end == v) end = nullptr;
    nu_ob* edge = O(e);
    nu_delete(&edge);
  }
  // The neighbours must be relinked while the vertex's own links can still be read.
  nu_ring::leaveRing(v, static_cast<nu_meshvertex**>(nullptr));
  void* block = v;
  // The block size depends on the vertex's form, so it is asked of the vertex rather than taken
  // from sizeof.
  nu_dal_mem(&block, static_cast<std::size_t>(nu__meshvertex_bytes(v)));
  *ob = nullptr;
  return result;
}

int writeVertex(nu_ob* ob, void* stream)
{
  const nu_meshvertex* v = as<nu_meshvertex>(ob);
  const int count = static_cast<int>(v->edgecnt);
  // Label, three coordinates, then edge count: readVertex relies on this order. Edge pointers,
  // object and parameters are not written.
  if (nu_fwrite_ints(&v->label, 1, stream) != 1) return -1;
  if (nu_fwrite_doubles(v->coord, 3, stream) != 3) return -1;
  return nu_fwrite_ints(&count, 1, stream) == 1 ? 0 : -1;
}

// The count read goes into the edge count alone: the other bits of the flag
// word decide the record's form and meaning, which a file cannot change. A
// count the field cannot hold is refused rather than cut.
int readVertex(void* stream, nu_ob* ob)
{
  nu_meshvertex* v = as<nu_meshvertex>(ob);
  int label = 0, count = 0;
  double coord[3];
  // Everything is read into locals first, so a short read or a refused count leaves the vertex
  // unchanged.
  if (nu_fread_ints(&label, 1, stream) != 1 || nu_fread_doubles(coord, 3, stream) != 3 ||
      nu_fread_ints(&count, 1, stream) != 1)
    return -1;
  // 65535 is the largest count accepted; 65536 is refused.
  if (count < 0 || count > 0xffff) return -1;
  // This must precede the new count, since the old array is released by the old one.
  freeEdgeArray(v);
  v->label = label;
  std::memcpy(v->coord, coord, sizeof coord);
  v->edgecnt = static_cast<unsigned>(count);
  v->edge = reinterpret_cast<nu_meshedge**>(nu__mesh_array(count, 8));
  return 0;
}

void printObject(nu_meshvertex* v)
{
  nu_meshvertex_on* on = nu_meshvertex_object_part(v);
  // An object or name that is missing prints as empty text, because a null pointer must not reach
  // %s.
  const char* name = on->object ? nu_name(on->object->id) : nullptr;
  nu_printf("  object: 0x%" PRIxPTR " ( %s )  parameter: ( %g", address(on->object), name ? name : "",
            on->param[0]);
  // The second parameter is printed for a two-parameter object, or as the pedge parameter on a
  // tedge. For other one-parameter objects it is left out.
  if (v->type == 2)
    nu_printf(", %g", on->param[1]);
  else if (on->object && on->object->id == NU_TEDGE_ID)
    nu_printf(" ) ( pedge parameter: %g", on->param[1]);
  nu_printf(" )\n");
}

void printFlags(const nu_meshvertex* v)
{
  static const char* const sides[] = {"bottom", "right", "top", "left"};
  if (v->singular >= 1 && v->singular <= 4)
    nu_printf("  singular = %u: %s singular point\n", v->singular, sides[v->singular - 1]);
  else if (v->singular > 4)
    nu_printf("  singular = ILLEGAL VALUE\n");
  if (v->on_seam == 1) nu_printf("  on_seam = 1: possible double point\n");
  if (v->on_seam == 2) nu_printf("  on_seam = 2: resolved double point\n");
  if (v->on_seam == 3) nu_printf("  on_seam = ILLEGAL VALUE\n");
}

void printEdgeArray(const nu_meshvertex* v)
{
  nu_printf("  %d edges in vertex's ->edge[] array\n", static_cast<int>(v->edgecnt));
  if (v->edgecnt == 0) return;
  nu_printf("    {");
  if (!v->edge) nu_printf(" NULL ->edge[] array!");
  // The count may be positive while the array is null, so the loop tests both.
  for (unsigned i = 0; v->edge && i < v->edgecnt; ++i) {
    const nu_meshedge* e = v->edge[i];
    if (!e) {
      nu_printf(" ?NULL!");
      continue;
    }
    // A minus marks an edge that starts here, a plus one that ends here, and a question mark one
    // that does neither. A loop shows a minus at both listings, as vertex[0] is tested first.
    const char end = e->vertex[0] == v ? '-' : e->vertex[1] == v ? '+' : '?';
    if (e->label)
      nu_printf(" %ce%d", end, e->label);
    else
      nu_printf(" %ce(0x%" PRIxPTR ")", end, address(e));
  }
  nu_printf(" }\n");
}

int printVertex(nu_ob* ob, int level)
{
  if (level == 0) return 0;
  nu_meshvertex* v = as<nu_meshvertex>(ob);
  nu_printf("vertex label: %6u  pointer: 0x%" PRIxPTR, static_cast<unsigned>(v->label), address(v));
  nu_printf(v->flag ? " FLAG=1\n" : "\n");
  nu_printf("  coordinates:    [ %g %g %g ]\n", v->coord[0], v->coord[1], v->coord[2]);
  if (v->type != 0) printObject(v);
  printFlags(v);
  printEdgeArray(v);
  return 0;
}

nu_ob* nextVertex(nu_ob* ob) { return O(as<nu_meshvertex>(ob)->next); }
nu_ob* prevVertex(nu_ob* ob) { return O(as<nu_meshvertex>(ob)->prev); }
int countVertex(nu_ob* ob) { return static_cast<int>(as<nu_meshvertex>(ob)->edgecnt); }

nu_ob* indexVertex(nu_ob* ob, int i)
{
  const nu_meshvertex* v = as<nu_meshvertex>(ob);
  const int n = static_cast<int>(v->edgecnt);
  // An empty vertex must be caught before the modulus below, which would divide by zero.
  if (n == 0 || !v->edge) return nullptr;
  // Any index wraps around: with 3 edges, i = 4 gives 1, and i = -1 gives -1, then 2 after adding
  // n.
  return O(v->edge[((i % n) + n) % n]);
}

int sizeVertex(nu_ob* ob)
{
  const nu_meshvertex* v = as<nu_meshvertex>(ob);
  // The size counts the array's allocated length, spare slots included, not just the entries in
  // use.
  const int capacity = nu_dynamic_array_length(static_cast<int>(v->edgecnt), 8);
  return nu__meshvertex_bytes(v) + capacity * static_cast<int>(sizeof(nu_meshedge*));
}

int displayVertex(nu_ob* ob)
{
  nu_meshvertex* v = as<nu_meshvertex>(ob);
  // Only a vertex without edges draws itself as a point; otherwise nothing is drawn and the result
  // is still 0.
  if (v->edgecnt != 0) return 0;
  return nu_slot::apply(v->coord, 3, {nu_slot::Move::Display});
}

int noBoxdel(nu_ob*) { return 0; }
int boxGetVertex(nu_ob* ob, double* min, double* max)
{
  const nu_meshvertex* v = as<nu_meshvertex>(ob);
  // The box is the point itself, so min and max come out equal; either may be null.
  if (min) std::memcpy(min, v->coord, sizeof v->coord);
  if (max) std::memcpy(max, v->coord, sizeof v->coord);
  return 0;
}
int dimVertex(nu_ob*) { return 3; }

int move(nu_ob* ob, const nu_slot::Move& m)
{
  nu_meshvertex* v = as<nu_meshvertex>(ob);
  const int result = nu_slot::apply(v->coord, 3, m);
  // After a move the object and parameters may no longer give these coordinates, and the flag
  // records that, whatever apply returned. A copy evaluates the object again, so it does not keep
  // the moved position unless that evaluation fails.
  if (v->type != 0) v->flag = 1;
  return result;
}

int mirrorVertex(nu_ob* ob, const double* point, const double* normal)
{
  return move(ob, {nu_slot::Move::Mirror, point, normal});
}
int scaleVertex(nu_ob* ob, const double* point, double factor)
{
  return move(ob, {nu_slot::Move::Scale, point, nullptr, factor});
}
int transformVertex(nu_ob* ob, double** rows)
{
  return move(ob, {nu_slot::Move::Transform, nullptr, nullptr, 0, rows});
}
int translateVertex(nu_ob* ob, const double* vector)
{
  // The vector travels in the same field that mirrorVertex uses for the normal; the move kind
  // tells them apart.
  return move(ob, {nu_slot::Move::Translate, nullptr, vector});
}

// The domain and evaluation slots are not set: a vertex on a parametric object is still a point,
// not a parametric object itself.
constinit nu_class_record record = []() constexpr {
  nu_class_record r = nu__class_record("NU_MESHVERTEX", static_cast<int>(sizeof(nu_meshvertex)), &messages);
  r.check = nu_slot::checkSlot<nu_meshvertex, walkVertex>;
  r.check_print = nu_slot::checkPrintSlot<nu_meshvertex, walkVertex>;
  r.compare = compareVertex;
  r.copy = copyVertex;
  r.create = createVertex;
  r.del = deleteVertex;
  r.print = printVertex;
  r.read = readVertex;
  r.write = writeVertex;
  r.next = nextVertex;
  r.prev = prevVertex;
  r.index = indexVertex;
  r.count = countVertex;
  r.size_of = sizeVertex;
  r.display = displayVertex;
  r.boxdel = noBoxdel;
  r.box_get = boxGetVertex;
  r.dim = dimVertex;
  r.mirror = mirrorVertex;
  r.scale = scaleVertex;
  r.transform = transformVertex;
  r.translate = translateVertex;
  return r;
}();

}  // namespace

nu_class_record** nu__register_MESHVERTEX_ID(nu_class_record** table)
{
  // The table keeps a pointer to the static record, not a copy, so the parent set here is seen
  // through the table.
  record.parent = NU_GOB_ID;
  table[NU_MESHVERTEX_ID] = &record;
  return table;
}
