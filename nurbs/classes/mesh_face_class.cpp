// NU_MESHFACE: the object-model slots of a mesh face, and the face as a
// two-parameter object over the triangle a, b >= 0, a + b <= 1 of the unit
// square: (1 - a - b) W0 + a W1 + b W2.

#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/mesh_records.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/spline.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>

namespace {

// Supplies the static class record through which generic calls reach a mesh face, and the
// functions that record points to. Registration sets the parent class and stores the record's
// address in the class table. Box, display and evaluation, and through evaluation the onetwo slot,
// start from the three corner positions W and change course when these cannot be had. Faces and
// edges refer to one another, so deletion takes the face out of its edges' lists, and the check
// tests the edges before it follows vertices through them.
std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

const char* const checkMessages[] = {
    "0: 16 (number of valid NU_MESHFACE nu_check() messages)",
    "1: The NU_MESHFACE class record has been corrupted.",
    "2: ->edge[0] is NULL",
    "3: ->edge[0] is not a mesh edge object",
    "4: ->edge[0]->face is NULL",
    "5: ->edge[0]->face[] list does not contain face",
    "6: ->edge[1] is NULL",
    "7: ->edge[1] is not a mesh edge object",
    "8: ->edge[1]->face is NULL",
    "9: ->edge[1]->face[] list does not contain face",
    "10: ->edge[2] is NULL",
    "11: ->edge[2] is not a mesh edge object",
    "12: ->edge[2]->face is NULL",
    "13: ->edge[2]->face[] list does not contain face",
    "14: end of ->edge[0] != start of ->edge[1]",
    "15: end of ->edge[1] != start of ->edge[2]",
    "16: end of ->edge[2] != start of ->edge[0]",
};
const char* const compareMessages[] = {
    "0: 7 (number of valid NU_MESHFACE nu_compare() messages)",
    "1: different ->label",
    "2: different ->reverse0",
    "3: different ->reverse1",
    "4: different ->reverse2",
    "5: different ->edge[0]",
    "6: different ->edge[1]",
    "7: different ->edge[2]",
};
const nu_message_tables messages = {checkMessages, compareMessages};

// Rules 2 + 4k to 5 + 4k for edge k: false when the edge cannot be followed.
bool edgeSound(nu_meshface* f, int k, nu_slot::Report& r, bool& stop)
{
  // Edge 1 has base 6, so a record of another class there reports 7. The chain tests the pointer,
  // then the class, then the list, since each test reads through what the one before established.
  const int base = 2 + 4 * k;
  const nu_meshedge* e = f->edge[k];
  int failed = 0;
  if (!e)
    failed = base;
  else if (e->id != NU_MESHEDGE_ID)
    failed = base + 1;
  else if (!e->face)
    failed = base + 2;
  else if (std::find(e->face, e->face + e->facecnt, f) == e->face + e->facecnt)
    failed = base + 3;
  if (failed) stop = r.fail(failed);
  // A missing or incomplete face list does not prevent reading the edge's vertices; a null pointer
  // or a record of another class does.
  return failed == 0 || failed == base + 2 || failed == base + 3;
}

// The reverse value is itself the index: 0 starts at vertex[0], 1 at vertex[1]. The edge is
// dereferenced untested, so walkFace gets here only once all three edges can be followed.
const nu_meshvertex* startOf(const nu_meshface* f, int i)
{
  return f->edge[i]->vertex[nu_meshface_reversed(f, i)];
}
const nu_meshvertex* endOf(const nu_meshface* f, int i)
{
  return f->edge[i]->vertex[1 - nu_meshface_reversed(f, i)];
}

int walkFace(nu_meshface* f, nu_slot::Report& r)
{
  // A true result from fail ends the walk; a false one lets the later tests run.
  if (nu_check_class_rec(NU_MESHFACE_ID, NU_POB2_ID, "NU_MESHFACE", sizeof(nu_meshface)) && r.fail(1))
    return r.result();
  bool followable = true, stop = false;
  // edgeSound stands left of the && so that it still runs for an edge after an earlier one proved
  // unusable.
  for (int k = 0; k < 3 && !stop; ++k) followable = edgeSound(f, k, r, stop) && followable;
  if (stop || !followable) return r.result();
  // The modulus closes the loop: i = 2 compares the end of edge 2 with the start of edge 0 and
  // reports 16.
  for (int i = 0; i < 3; ++i)
    if (endOf(f, i) != startOf(f, (i + 1) % 3) && r.fail(14 + i)) break;
  return r.result();
}

// Returns the message number of the first difference, or 0. Orientations come before edges, so
// faces differing in both report 2 to 4.
int compareFace(nu_ob* a, nu_ob* b)
{
  const nu_meshface* x = as<nu_meshface>(a);
  const nu_meshface* y = as<nu_meshface>(b);
  if (x->label != y->label) return 1;
  for (int i = 0; i < 3; ++i)
    if (nu_meshface_reversed(x, i) != nu_meshface_reversed(y, i)) return 2 + i;
  for (int i = 0; i < 3; ++i)
    if (nu_compare(O(x->edge[i]), O(y->edge[i])) != 0) return 5 + i;
  return 0;
}

nu_ob* createFace(int)
{
  nu_ob* ob = nu_slot::newRecord<nu_meshface>(NU_MESHFACE_ID);
  // A new face is a ring of one, so next and prev can be followed from the start.
  as<nu_meshface>(ob)->next = as<nu_meshface>(ob)->prev = as<nu_meshface>(ob);
  return ob;
}

nu_ob* copyFace(nu_ob* ob)
{
  // The copy stands in its own ring and takes no edges: the edge pointers are not carried over,
  // and no edge's face list learns of it.
  nu_meshface* f = as<nu_meshface>(createFace(NU_MESHFACE_ID));
  f->label = as<nu_meshface>(ob)->label;
  f->reverse = as<nu_meshface>(ob)->reverse;
  f->flag = as<nu_meshface>(ob)->flag;
  return O(f);
}

int deleteFace(nu_ob** ob)
{
  nu_meshface* f = as<nu_meshface>(*ob);
  // Both the ring and the edges' face lists must let go of the face before its memory is freed, or
  // they would keep dangling pointers.
  nu_ring::leaveRing(f, static_cast<nu_meshface**>(nullptr));
  for (nu_meshedge* e : f->edge)
    if (e) nu__meshedge_remove_face(e, f);
  nu_slot::freeRecord<nu_meshface>(ob);
  return 0;
}

// Only the label goes to the stream; edges and orientations are not stored.
int writeFace(nu_ob* ob, void* stream) { return nu_fwrite_ints(&as<nu_meshface>(ob)->label, 1, stream) == 1 ? 0 : -1; }
int readFace(void* stream, nu_ob* ob) { return nu_fread_ints(&as<nu_meshface>(ob)->label, 1, stream) == 1 ? 0 : -1; }

int printFace(nu_ob* ob, int level)
{
  if (level == 0) return 0;
  const nu_meshface* f = as<nu_meshface>(ob);
  nu_printf("face label %6d:  pointer: 0x%" PRIxPTR, f->label, address(f));
  nu_printf(f->flag ? " FLAG=1\n" : "\n");
  nu_printf("  {");
  for (int i = 0; i < 3; ++i) {
    const nu_meshedge* e = f->edge[i];
    const char way = nu_meshface_reversed(f, i) ? '-' : '+';
    // Label 0 counts as unlabelled and prints the address instead. A reversed edge with label 12
    // prints as -e12.
    if (!e)
      nu_printf("  NULL edge!");
    else if (e->label)
      nu_printf(" %ce%d", way, e->label);
    else
      nu_printf(" %ce(X0x%" PRIxPTR ")", way, address(e));
  }
  nu_printf(" }\n");
  return 0;
}

nu_ob* nextFace(nu_ob* ob) { return O(as<nu_meshface>(ob)->next); }
nu_ob* prevFace(nu_ob* ob) { return O(as<nu_meshface>(ob)->prev); }
int sizeFace(nu_ob*) { return static_cast<int>(sizeof(nu_meshface)); }

// The normal at each corner as a segment from the corner, then each edge.
int displayFace(nu_ob* ob)
{
  const nu_meshface* f = as<nu_meshface>(ob);
  double W[3][3], N[3][3];
  // The && asks for normals only after the corners were found; if either call fails, the edges are
  // still drawn.
  const bool drawNormals = nu_get_meshface_coord(f, W[0], W[1], W[2]) == 0 &&
                           nu_get_meshface_normal(f, N[0], N[1], N[2]) == 0;
  for (int i = 0; i < 3; ++i) {
    if (drawNormals) {
      // Two homogeneous points of weight 1, the corner and the corner plus its normal, form the
      // segment.
      double points[8] = {W[i][0], W[i][1], W[i][2], 1,
                          W[i][0] + N[i][0], W[i][1] + N[i][1], W[i][2] + N[i][2], 1};
      nu_display_bez(2, points);
    }
    if (f->edge[i]) nu_display(O(f->edge[i]));
  }
  return 0;
}

int noBoxdel(nu_ob*) { return 0; }
int boxGetFace(nu_ob* ob, double* min, double* max)
{
  double W[3][3];
  // On failure min and max keep their old values. The corners suffice for the box because a
  // triangle lies within the extremes of its corners.
  if (nu_get_meshface_coord(as<nu_meshface>(ob), W[0], W[1], W[2]) != 0) return -1;
  for (int c = 0; c < 3; ++c) {
    if (min) min[c] = std::min({W[0][c], W[1][c], W[2][c]});
    if (max) max[c] = std::max({W[0][c], W[1][c], W[2][c]});
  }
  return 0;
}
int dimFace(nu_ob*) { return 3; }
// This and the next three slots change nothing yet return 0, so the result does not tell a caller
// that the face was left as it was.
int noMirror(nu_ob*, const double*, const double*) { return 0; }
int noScale(nu_ob*, const double*, double) { return 0; }
int noTransform(nu_ob*, double**) { return 0; }
int noTranslate(nu_ob*, const double*) { return 0; }

int domainFace(nu_ob*, double* domain)
{
  // The low corner comes first, then the high one. This is the whole unit square, although the
  // face covers only the half with a + b <= 1.
  domain[0] = 0, domain[1] = 0, domain[2] = 1, domain[3] = 1;
  return 0;
}

int evalFace(double a, double b, nu_ob* ob, int, int n, double** out)
{
  double W[3][3];
  if (nu_get_meshface_coord(as<nu_meshface>(ob), W[0], W[1], W[2]) != 0) return -1;
  for (int c = 0; c < 3; ++c) {
    // At a = 0.25, b = 0.5 the corner weights are 0.25, 0.25 and 0.5. Parameters are not
    // range-checked, so points off the triangle extrapolate its plane.
    if (out[0]) out[0][c] = (1 - a - b) * W[0][c] + a * W[1][c] + b * W[2][c];
    if (n > 0 && out[1]) out[1][c] = W[1][c] - W[0][c];
    if (n > 0 && out[2]) out[2][c] = W[2][c] - W[0][c];
  }
  // Order n = 2 has 6 entries; 3 to 5 are second derivatives, which vanish because the map is
  // linear in a and b.
  const int entries = (n + 1) * (n + 2) / 2;
  for (int k = 3; k < entries; ++k)
    if (out[k]) std::fill(out[k], out[k] + 3, 0.0);
  return 0;
}

int spanCountFace(nu_ob*, int* nu, int* nv)
{
  if (nu) *nu = 1;
  if (nv) *nv = 1;
  return 0;
}

int spanVectorFace(nu_ob*, double* u, double* v)
{
  if (u) u[0] = 0, u[1] = 1;
  if (v) v[0] = 0, v[1] = 1;
  return 0;
}

// The straight line across the triangle at a = x (kind 1), b = x (kind 2)
// or c = x (any other kind), over [0, 1 - x].
nu_ob* onetwoFace(nu_ob* ob, double x, int kind)
{
  // The negated form also refuses NaN. At x = 1 the line would shrink to a single corner.
  if (!(x >= 0 && x < 1)) return nullptr;
  // These defaults serve c = x: for x = 0.25 the line runs from (0.75, 0) to (0, 0.75), where a +
  // b stays 0.75.
  double ends[2][2] = {{1 - x, 0}, {0, 1 - x}};
  if (kind == 1) ends[0][0] = x, ends[0][1] = 0, ends[1][0] = x, ends[1][1] = 1 - x;
  if (kind == 2) ends[0][0] = 0, ends[0][1] = x, ends[1][0] = 1 - x, ends[1][1] = x;
  nu_spline* line = nu_Bez_get(1, 0, 0, 3);
  double* points[2] = {line->node0->Pw, line->noden->Pw};
  for (int k = 0; k < 2; ++k) {
    double* out[1] = {points[k]};
    // With n = 0 evalFace reads only out[0], so a one-entry array is enough.
    if (evalFace(ends[k][0], ends[k][1], ob, 1, 0, out) != 0) {
      nu_Bez_ret(&line);
      return nullptr;
    }
  }
  *line->noden->t = 1 - x;
  return O(line);
}

// Constant initialization makes the record complete before any run-time initializer can use it,
// except for the parent, which registration sets.
constinit nu_class_record record = []() constexpr {
  nu_class_record r = nu__class_record("NU_MESHFACE", static_cast<int>(sizeof(nu_meshface)), &messages);
  r.check = nu_slot::checkSlot<nu_meshface, walkFace>;
  r.check_print = nu_slot::checkPrintSlot<nu_meshface, walkFace>;
  r.compare = compareFace;
  r.copy = copyFace;
  r.create = createFace;
  r.del = deleteFace;
  r.print = printFace;
  r.read = readFace;
  r.write = writeFace;
  r.next = nextFace;
  r.prev = prevFace;
  r.size_of = sizeFace;
  r.display = displayFace;
  r.boxdel = noBoxdel;
  r.box_get = boxGetFace;
  r.dim = dimFace;
  r.mirror = noMirror;
  r.scale = noScale;
  r.transform = noTransform;
  r.translate = noTranslate;
  r.domain = domainFace;
  r.domain_dim = 2;
  // active stays empty: the slot takes one parameter; a face's (a, b) lies
  // on the unit triangle, classified by nu_triangle_active
  // (core/triangle_domain.h).
  r.eval2 = evalFace;
  r.span2_count = spanCountFace;
  r.span2_vector = spanVectorFace;
  r.onetwo = onetwoFace;
  return r;
}();

}  // namespace

nu_class_record** nu__register_MESHFACE_ID(nu_class_record** table)
{
  record.parent = NU_POB2_ID;
  table[NU_MESHFACE_ID] = &record;
  return table;
}
