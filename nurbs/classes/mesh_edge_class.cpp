// NU_MESHEDGE: the object-model slots of a mesh edge, and the edge as a
// one-parameter object: the straight segment from vertex 0 (t = 0) to
// vertex 1 (t = 1). An edge owns its face array and destroys its faces when
// it goes.

#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/mesh_records.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Fills the class record for a mesh edge, both as an element wired to its vertices and faces and
// as a curve over 0 to 1. The curve slots fetch the end coordinates from the vertices on every
// call, so the edge caches no end points and the move slots just report success. nearest serves
// both point queries. Deletion takes the attached faces along and detaches the edge from its
// vertices, while a copy comes without those links, which the mesh copy restores.
std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

const char* const checkMessages[] = {
    "0: 18 (number of valid NU_MESHEDGE nu_check() messages)",
    "1: The NU_MESHEDGE class record has been corrupted.",
    "2: ->vertex[0] is NULL",
    "3: ->vertex[0] is not a mesh vertex object",
    "4: ->vertex[0]->edge is a NULL array",
    "5: ->vertex[0]->edgecount < 1",
    "6: ->vertex[0]->edge[] does not reference edge",
    "7: ->vertex[1] is NULL",
    "8: ->vertex[1] is not a mesh vertex object",
    "9: ->vertex[1]->edge is a NULL array",
    "10: ->vertex[1]->edgecount < 1",
    "11: ->vertex[1]->edge[] does not reference edge",
    "12: ->facecnt is negative",
    "13: ->facecnt is zero and ->face is not NULL",
    "14: ->facecnt is positive and ->face is not an array of faces",
    "15: ->face[] is not an array of mesh faces",
    "16: none of ->face[]->edge[0..2] equals edge",
    "17: ->nu_end0 has illegal value",
    "18: ->at_end1 has illegal value",
};
const char* const compareMessages[] = {
    "0: 12 (number of valid NU_MESHEDGE nu_compare() messages)",
    "1: ->vertex[0]'s differ",
    "2: ->vertex[1]'s differ",
    "3: ->facecnt's differ",
    "4: ->label's differ",
    "5: ->radial's differ",
    "6: ->at_end0's differ",
    "7: ->at_end1's differ",
    "8: ->on_tedge's differ",
    "9: ->tangent0's differ",
    "10: ->tangent1's differ",
    "11: ->tangent0 = 1 and ->tangent[0][...]'s differ",
    "12: ->tangent1 = 1 and ->tangent[1][...]'s differ",
};
const nu_message_tables messages = {checkMessages, compareMessages};

// Rules 2 + 5k to 6 + 5k for vertex k; true when the walk stops.
bool checkEnd(nu_meshedge* e, int k, nu_slot::Report& r)
{
  // For vertex 1 the base is 7, so a missing back reference, base + 4, is message 11.
  const int base = 2 + 5 * k;
  const nu_meshvertex* v = e->vertex[k];
  // Each test guards the read that follows it, which is why a failed rule leaves the function even
  // when fail answers false and the walk goes on to the next part.
  if (!v) return r.fail(base);
  if (v->id != NU_MESHVERTEX_ID) return r.fail(base + 1);
  if (!v->edge) return r.fail(base + 2);
  if (v->edgecnt < 1) return r.fail(base + 3);
  if (std::find(v->edge, v->edge + v->edgecnt, e) == v->edge + v->edgecnt) return r.fail(base + 4);
  return false;
}

bool usesEdge(const nu_meshface* f, const nu_meshedge* e)
{
  return f->edge[0] == e || f->edge[1] == e || f->edge[2] == e;
}

bool checkFaces(nu_meshedge* e, nu_slot::Report& r)
{
  if (e->facecnt == 0 && e->face) return r.fail(13);
  if (e->facecnt > 0 && !e->face) return r.fail(14);
  // The ids of all entries are verified before the second loop reads the faces' edge arrays.
  for (unsigned i = 0; i < e->facecnt; ++i)
    if (!e->face[i] || e->face[i]->id != NU_MESHFACE_ID) return r.fail(15);
  for (unsigned i = 0; i < e->facecnt; ++i)
    if (!usesEdge(e->face[i], e)) return r.fail(16);
  return false;
}

int walkEdge(nu_meshedge* e, nu_slot::Report& r)
{
  if (nu_check_class_rec(NU_MESHEDGE_ID, NU_POB1_ID, "NU_MESHEDGE", sizeof(nu_meshedge)) && r.fail(1))
    return r.result();
  if (checkEnd(e, 0, r) || checkEnd(e, 1, r) || checkFaces(e, r)) return r.result();
  if (e->at_end0 == 3 && r.fail(17)) return r.result();
  if (e->at_end1 == 3) r.fail(18);
  return r.result();
}

int compareEdge(nu_ob* a, nu_ob* b)
{
  const nu_meshedge* x = as<nu_meshedge>(a);
  const nu_meshedge* y = as<nu_meshedge>(b);
  for (int k = 0; k < 2; ++k)
    if (nu_compare(O(x->vertex[k]), O(y->vertex[k])) != 0) return 1 + k;
  // Each number returned is the index of its message. Of the faces only the count is compared.
  if (x->facecnt != y->facecnt) return 3;
  if (x->label != y->label) return 4;
  if (x->radial != y->radial) return 5;
  if (x->at_end0 != y->at_end0) return 6;
  if (x->at_end1 != y->at_end1) return 7;
  if (x->on_tedge != y->on_tedge) return 8;
  if (x->tangent0 != y->tangent0) return 9;
  if (x->tangent1 != y->tangent1) return 10;
  // The flags are known to be equal here, so testing x's is enough; the coordinates of an unset
  // tangent are ignored.
  if (x->tangent0 && !nu_q_V_equal(x->tangent[0], y->tangent[0], 3)) return 11;
  if (x->tangent1 && !nu_q_V_equal(x->tangent[1], y->tangent[1], 3)) return 12;
  return 0;
}

nu_ob* createEdge(int)
{
  nu_ob* ob = nu_slot::newRecord<nu_meshedge>(NU_MESHEDGE_ID);
  // A ring of one: nextEdge and prevEdge on a new edge answer the edge itself until it joins a
  // ring.
  as<nu_meshedge>(ob)->next = as<nu_meshedge>(ob)->prev = as<nu_meshedge>(ob);
  return ob;
}

nu_ob* copyEdge(nu_ob* ob)
{
  const nu_meshedge* src = as<nu_meshedge>(ob);
  nu_meshedge* e = as<nu_meshedge>(createEdge(NU_MESHEDGE_ID));
  e->label = src->label;
  e->facecnt = src->facecnt;
  e->radial = src->radial;
  e->on_tedge = src->on_tedge;
  e->at_end0 = src->at_end0;
  e->at_end1 = src->at_end1;
  e->tangent0 = src->tangent0;
  e->tangent1 = src->tangent1;
  e->flag = src->flag;
  e->extra = src->extra;
  std::memcpy(e->tangent, src->tangent, sizeof e->tangent);
  // Only the array's length comes from the source; its entries and the two vertex pointers are not
  // copied, since they would refer to the source's elements. copyMesh sets them.
  e->face = reinterpret_cast<nu_meshface**>(nu__mesh_array(static_cast<int>(e->facecnt), 2));
  return O(e);
}

int deleteEdge(nu_ob** ob)
{
  nu_meshedge* e = as<nu_meshedge>(*ob);
  std::vector<nu_meshface*> faces;
  int result = 0;
  // The faces are gathered first, each once, because a face may appear in the array more than once
  // and must not be deleted twice. A null entry makes the result -1 but does not stop the
  // deletion.
  for (unsigned i = 0; e->face && i < e->facecnt; ++i) {
    nu_meshface* f = e->face[i];
    if (!f) result = -1;
    else if (std::find(faces.begin(), faces.end(), f) == faces.end()) faces.push_back(f);
  }
  nu__mesh_array_free(reinterpret_cast<void***>(&e->face), static_cast<int>(e->facecnt), 2);
  e->facecnt = 0;
  for (nu_meshface* f : faces) {
    // The face must not point back at e while it is deleted; a side is cleared wherever it equals
    // e.
    for (nu_meshedge*& side : f->edge)
      if (side == e) side = nullptr;
    nu_ob* face = O(f);
    nu_delete(&face);
  }
  // No ring head is passed, so whoever holds a head pointing at e must move it first, as the
  // mesh's deleteRing does.
  nu_ring::leaveRing(e, static_cast<nu_meshedge**>(nullptr));
  for (nu_meshvertex* v : e->vertex)
    if (v) nu__meshvertex_remove_edge(v, e);
  nu_slot::freeRecord<nu_meshedge>(ob);
  return result;
}

int writeEdge(nu_ob* ob, void* stream)
{
  const nu_meshedge* e = as<nu_meshedge>(ob);
  const int present[2] = {static_cast<int>(e->tangent0), static_cast<int>(e->tangent1)};
  // The record is the label, then per end a 0 or 1 and, after a 1, three doubles: with only
  // tangent1 set that is label, 0, 1, x, y, z. Links to vertices and faces are not stored.
  if (nu_fwrite_ints(&e->label, 1, stream) != 1) return -1;
  for (int k = 0; k < 2; ++k) {
    if (nu_fwrite_ints(&present[k], 1, stream) != 1) return -1;
    if (present[k] && nu_fwrite_doubles(e->tangent[k], 3, stream) != 3) return -1;
  }
  return 0;
}

int readEdge(void* stream, nu_ob* ob)
{
  nu_meshedge* e = as<nu_meshedge>(ob);
  // Everything is read into locals, so a short or bad record leaves the edge as it was.
  int label = 0, present[2] = {0, 0};
  double tangent[2][3] = {};
  if (nu_fread_ints(&label, 1, stream) != 1) return -1;
  for (int k = 0; k < 2; ++k) {
    if (nu_fread_ints(&present[k], 1, stream) != 1) return -1;
    if (present[k] != 0 && present[k] != 1) return -1;
    if (present[k] && nu_fread_doubles(tangent[k], 3, stream) != 3) return -1;
  }
  e->label = label;
  e->tangent0 = static_cast<unsigned>(present[0]);
  e->tangent1 = static_cast<unsigned>(present[1]);
  std::memcpy(e->tangent, tangent, sizeof tangent);
  return 0;
}

void printEnds(const nu_meshedge* e)
{
  for (int k = 0; k < 2; ++k) {
    if (k == 1) nu_printf("  to");
    // A label of 0 counts as unlabelled, and the address is printed instead.
    const nu_meshvertex* v = e->vertex[k];
    if (!v)
      nu_printf("  NULL vertex!");
    else if (v->label)
      nu_printf("  v%d", v->label);
    else
      nu_printf("  v(X0x%" PRIxPTR ")", address(v));
  }
  nu_printf("\n");
}

void printFlags(const nu_meshedge* e)
{
  if (e->on_tedge) nu_printf("  on_tedge is TRUE\n");
  const unsigned ends[2] = {e->at_end0, e->at_end1};
  static const char* const meanings[] = {"", "(start of one parameter object)\n",
                                         "(end of one parameter object)\n", "(ILLEGAL VALUE!)\n"};
  for (int k = 0; k < 2; ++k)
    if (ends[k]) nu_printf("  at_end%d = %u: %s", k, ends[k], meanings[ends[k]]);
  if (!e->tangent0 && !e->tangent1) return;
  if (e->tangent0) nu_printf("  tangent0: %g %g %g", e->tangent[0][0], e->tangent[0][1], e->tangent[0][2]);
  if (e->tangent1) nu_printf("  tangent1: %g %g %g", e->tangent[1][0], e->tangent[1][1], e->tangent[1][2]);
  nu_printf("\n");
}

// How face f uses edge e: '-' reversed, '+' along, '?' not at all.
char use(const nu_meshface* f, const nu_meshedge* e)
{
  for (int i = 0; i < 3; ++i)
    if (f->edge[i] == e) return nu_meshface_reversed(f, i) ? '-' : '+';
  return '?';
}

void printFaces(const nu_meshedge* e)
{
  nu_printf("  %d faces in edge's ->face[] array.\n", static_cast<int>(e->facecnt));
  if (e->facecnt == 0) return;
  nu_printf(e->radial ? "    (radially ordered) {" : "    {");
  for (unsigned i = 0; e->face && i < e->facecnt; ++i) {
    const nu_meshface* f = e->face[i];
    if (!f)
      nu_printf(" ?NULL!");
    else if (f->label)
      nu_printf(" %cf%d", use(f, e), f->label);
    else
      nu_printf(" %cf(X0x%" PRIxPTR ")", use(f, e), address(f));
  }
  nu_printf(" }\n");
}

int printEdge(nu_ob* ob, int level)
{
  if (level == 0) return 0;
  const nu_meshedge* e = as<nu_meshedge>(ob);
  nu_printf("edge label: %6d  pointer: 0x%" PRIxPTR, e->label, address(e));
  nu_printf(e->flag ? " FLAG=1\n" : "\n");
  printEnds(e);
  printFlags(e);
  printFaces(e);
  return 0;
}

nu_ob* nextEdge(nu_ob* ob) { return O(as<nu_meshedge>(ob)->next); }
nu_ob* prevEdge(nu_ob* ob) { return O(as<nu_meshedge>(ob)->prev); }
int countEdge(nu_ob* ob) { return static_cast<int>(as<nu_meshedge>(ob)->facecnt); }

nu_ob* indexEdge(nu_ob* ob, int i)
{
  const nu_meshedge* e = as<nu_meshedge>(ob);
  const int n = static_cast<int>(e->facecnt);
  if (n == 0 || !e->face) return nullptr;
  // Wraps around in both directions: with 3 faces, index 4 gives face 1, and -1 gives (-1 + 3) % 3
  // = 2, the last face.
  return O(e->face[((i % n) + n) % n]);
}

int sizeEdge(nu_ob* ob)
{
  return static_cast<int>(sizeof(nu_meshedge) + as<nu_meshedge>(ob)->facecnt * sizeof(nu_meshface*));
}

// The cubic through both stored tangents, else the segment, as a cubic of
// four homogeneous points of weight 1 (the segment's inner points at its
// thirds).
int displayEdge(nu_ob* ob)
{
  const nu_meshedge* e = as<nu_meshedge>(ob);
  double a[3], b[3];
  if (nu_get_meshedge_coord(e, a, b) != 0) return -1;
  const bool curved = e->tangent0 && e->tangent1;
  double points[16];
  for (int c = 0; c < 3; ++c) {
    points[c] = a[c];
    // A cubic's starting derivative is three times the step to its second point, so a + tangent /
    // 3 starts along tangent[0] at its stored length. For a straight edge from 0 to 3 the inner
    // points are 1 and 2.
    points[4 + c] = curved ? a[c] + e->tangent[0][c] / 3 : (2 * a[c] + b[c]) / 3;
    points[8 + c] = curved ? b[c] + e->tangent[1][c] / 3 : (a[c] + 2 * b[c]) / 3;
    points[12 + c] = b[c];
  }
  points[3] = points[7] = points[11] = points[15] = 1;
  return nu_display_bez(4, points);
}

// There is no cached box to mark; boxGetEdge works from the ends each time.
int noBoxdel(nu_ob*) { return 0; }
int boxGetEdge(nu_ob* ob, double* min, double* max)
{
  double a[3], b[3];
  if (nu_get_meshedge_coord(as<nu_meshedge>(ob), a, b) != 0) return -1;
  for (int c = 0; c < 3; ++c) {
    if (min) min[c] = std::min(a[c], b[c]);
    if (max) max[c] = std::max(a[c], b[c]);
  }
  return 0;
}
int dimEdge(nu_ob*) { return 3; }
// The coordinates belong to the vertices, so moving a mesh reaches the edge through them.
int noMirror(nu_ob*, const double*, const double*) { return 0; }
int noScale(nu_ob*, const double*, double) { return 0; }
int noTransform(nu_ob*, double**) { return 0; }
int noTranslate(nu_ob*, const double*) { return 0; }

int domainEdge(nu_ob*, double* domain)
{
  domain[0] = 0, domain[1] = 1;
  return 0;
}

int evalEdge(double t, nu_ob* ob, int, int n, double** out)
{
  double a[3], b[3];
  if (nu_get_meshedge_coord(as<nu_meshedge>(ob), a, b) != 0) return -1;
  // t is not clamped, so values outside 0 to 1 extend the line. out needs n + 1 entries, of which
  // null ones are skipped.
  for (int c = 0; c < 3; ++c) {
    if (out[0]) out[0][c] = (1 - t) * a[c] + t * b[c];
    if (n > 0 && out[1]) out[1][c] = b[c] - a[c];
  }
  for (int k = 2; k <= n; ++k)
    if (out[k]) nu_V_zero(out[k], 3);
  return 0;
}

// The parameter of the segment point nearest P, clamped to [0, 1]; 0 for a
// zero-length edge. false when the ends cannot be had.
bool nearest(nu_ob* ob, const double* P, double& t, double* at)
{
  double a[3], b[3], d[3];
  if (nu_get_meshedge_coord(as<nu_meshedge>(ob), a, b) != 0) return false;
  nu_V_AmB(b, a, d, 3);
  const double len2 = nu_v_dot(d, d, 3);
  // The projection of P - a on d. With a = (0,0,0), b = (4,0,0) and P = (1,5,0) it is 4 / 16 =
  // 0.25; P = (6,0,0) gives 24 / 16 = 1.5, clamped to 1. The test on len2 avoids dividing by zero.
  t = len2 > 0 ? std::clamp(nu_v_difdot(P, a, d, 3) / len2, 0.0, 1.0) : 0.0;
  for (int c = 0; c < 3; ++c) at[c] = a[c] + t * d[c];
  return true;
}

int closePointEdge(nu_ob* ob, const double* P, double* t)
{
  double at[3];
  return nearest(ob, P, *t, at) ? 0 : -1;
}

int pointOnEdge(nu_ob* ob, const double* P, double tol, double* t)
{
  double at[3];
  if (!nearest(ob, P, *t, at)) return -1;
  // Compares squares, so no root is needed; a distance equal to tol counts as on. *t is set for a
  // miss as well.
  return nu_v_dist2(P, at, 3) <= tol * tol ? 1 : 0;
}

int activeEdge(nu_ob*, double t)
{
  const double k = NU_tol_knot;
  // The order of the tests makes the bands. If k were 0.001, t = 1.01 would give 0, outside;
  // 1.0005 gives 3, just beyond an end; 0.9995 and 1 give 2, at an end from inside; 0.5 gives 1.
  if (t < -k || t > 1 + k) return 0;
  if (t < 0 || t > 1) return 3;
  if (t <= k || t >= 1 - k) return 2;
  return 1;
}

int spanCountEdge(nu_ob*) { return 1; }
int spanVectorEdge(nu_ob*, double* values)
{
  // One span has two bounds, so values needs room for two doubles.
  values[0] = 0, values[1] = 1;
  return 0;
}

constinit nu_class_record record = []() constexpr {
  nu_class_record r = nu__class_record("NU_MESHEDGE", static_cast<int>(sizeof(nu_meshedge)), &messages);
  r.check = nu_slot::checkSlot<nu_meshedge, walkEdge>;
  r.check_print = nu_slot::checkPrintSlot<nu_meshedge, walkEdge>;
  r.compare = compareEdge;
  r.copy = copyEdge;
  r.create = createEdge;
  r.del = deleteEdge;
  r.print = printEdge;
  r.read = readEdge;
  r.write = writeEdge;
  r.next = nextEdge;
  r.prev = prevEdge;
  r.index = indexEdge;
  r.count = countEdge;
  r.size_of = sizeEdge;
  r.display = displayEdge;
  r.boxdel = noBoxdel;
  r.box_get = boxGetEdge;
  r.dim = dimEdge;
  r.mirror = noMirror;
  r.scale = noScale;
  r.transform = noTransform;
  r.translate = noTranslate;
  r.close_point = closePointEdge;
  r.domain = domainEdge;
  r.domain_dim = 1;
  r.point_on = pointOnEdge;
  r.active = activeEdge;
  r.eval1 = evalEdge;
  r.span_count = spanCountEdge;
  r.span_vector = spanVectorEdge;
  return r;
}();

}  // namespace

nu_class_record** nu__register_MESHEDGE_ID(nu_class_record** table)
{
  // The rest of the record is fixed at compile time; the parent is filled in before the table
  // refers to the record.
  record.parent = NU_POB1_ID;
  table[NU_MESHEDGE_ID] = &record;
  return table;
}
