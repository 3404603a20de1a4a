// Reading and setting what mesh vertices, edges and faces hold: coordinates,
// labels, objects, tangents, the face's vertices in its own order, its
// normals and its reversal.

#include "nurbs/core/mesh_records.h"
#include "nurbs/core/vectors.h"

#include <cstring>

namespace {

void copy3(const double* from, double* to) { std::memcpy(to, from, 3 * sizeof(double)); }

// The vertex edge i of the face starts from, along the face.
nu_meshvertex* startOf(const nu_meshface* f, int i)
{
  // The reversal flag doubles as the vertex index: a forward edge (0) starts at its vertex 0, a
  // reversed one (1) at its vertex 1. endOf takes the other index.
  const nu_meshedge* e = f->edge[i];
  return e ? e->vertex[nu_meshface_reversed(f, i)] : nullptr;
}

nu_meshvertex* endOf(const nu_meshface* f, int i)
{
  const nu_meshedge* e = f->edge[i];
  return e ? e->vertex[1 - nu_meshface_reversed(f, i)] : nullptr;
}

// All three vertices, or false when any is missing.
bool allVertices(const nu_meshface* f, nu_meshvertex* w[3])
{
  // The return code alone is not enough, since nu_get_meshface_vertex answers 0 even when an edge
  // has a null vertex.
  return nu_get_meshface_vertex(f, &w[0], &w[1], &w[2]) == 0 && w[0] && w[1] && w[2];
}

// The tangent of edge i of the face where it touches its vertex at end
// (0 its vertex 0, 1 its vertex 1).
const double* tangentAt(const double tangents[3][2][3], int i, int end) { return tangents[i][end]; }

}  // namespace

int nu_set_meshvertex_coord(const double* point, nu_meshvertex* v)
{
  if (!v) return -1;
  // A null point is not an error; it puts the vertex at the origin.
  if (point)
    copy3(point, v->coord);
  else
    std::memset(v->coord, 0, sizeof v->coord);
  // The flag is raised on every set of such a vertex, even when the coordinates come out the same.
  if (v->type != 0) v->flag = 1;
  return 0;
}

int nu_get_meshvertex_coord(const nu_meshvertex* v, double* out)
{
  if (!v || !out) return -1;
  copy3(v->coord, out);
  return 0;
}

int nu_get_meshvertex_label(const nu_meshvertex* v) { return v ? v->label : 0; }

int nu_get_meshvertex_object(nu_meshvertex* v, nu_ob** object, double* param)
{
  nu_meshvertex_on* on = nu_meshvertex_object_part(v);
  // Without an object part, or with either output missing, nothing is written. param must have
  // room for two doubles.
  if (!on || !object || !param) return -1;
  *object = on->object;
  param[0] = on->param[0];
  param[1] = on->param[1];
  return 0;
}

nu_meshedge* nu_get_meshedge(nu_meshvertex* va, nu_meshvertex* vb)
{
  if (!va || !vb || !va->edge) return nullptr;
  // Only the edge list of va is searched, so an edge entered at vb alone is not found. The search
  // runs from the end, so of several edges joining the same pair the last one in the list is
  // returned.
  for (int i = static_cast<int>(va->edgecnt) - 1; i >= 0; --i) {
    nu_meshedge* e = va->edge[i];
    if (!e) continue;
    // The direction of the edge does not matter; both orders of its end points match.
    if ((e->vertex[0] == va && e->vertex[1] == vb) || (e->vertex[0] == vb && e->vertex[1] == va))
      return e;
  }
  return nullptr;
}

int nu_get_meshedge_vertex(const nu_meshedge* e, nu_meshvertex** v0, nu_meshvertex** v1)
{
  if (!e) return -1;
  if (v0) *v0 = e->vertex[0];
  if (v1) *v1 = e->vertex[1];
  // A missing vertex counts as a failure only when it was asked for, and by then the outputs,
  // including the null, have been written.
  if ((v0 && !e->vertex[0]) || (v1 && !e->vertex[1])) return -1;
  return 0;
}

int nu_get_meshedge_coord(const nu_meshedge* e, double* p0, double* p1)
{
  if (!e) return -1;
  // Both outputs are required here, because the vertex getter refuses a null one. If the second
  // end fails, p0 has already been filled.
  if (nu_get_meshvertex_coord(e->vertex[0], p0) != 0) return -1;
  return nu_get_meshvertex_coord(e->vertex[1], p1);
}

int nu_set_meshedge_coord(const double* p0, const double* p1, nu_meshedge* e)
{
  if (!e) return -1;
  // The ends are set one after the other, so a missing second vertex leaves the first one already
  // moved.
  if (nu_set_meshvertex_coord(p0, e->vertex[0]) != 0) return -1;
  return nu_set_meshvertex_coord(p1, e->vertex[1]);
}

int nu_get_meshedge_label(const nu_meshedge* e) { return e ? e->label : 0; }

int nu_get_meshedge_object(const nu_meshedge* e, nu_ob** objA, double* paramA, nu_ob** objB,
                           double* paramB)
{
  if (!e) return -1;
  if (nu_get_meshvertex_object(e->vertex[0], objA, paramA) != 0) return -1;
  return nu_get_meshvertex_object(e->vertex[1], objB, paramB);
}

int nu_get_meshedge_tangent(const nu_meshedge* e, double* t0, double* t1)
{
  if (!e || !e->vertex[0] || !e->vertex[1]) return -1;
  const double* a = e->vertex[0]->coord;
  const double* b = e->vertex[1]->coord;
  for (int c = 0; c < 3; ++c) {
    // Without a stored tangent, a third of the chord stands in, as for the inner control points of
    // a straight cubic. Both vectors point away from their own vertex into the edge: from (0,0,0)
    // to (3,0,0), t0 is (1,0,0) and t1 is (-1,0,0).
    if (t0) t0[c] = e->tangent0 ? e->tangent[0][c] : (b[c] - a[c]) / 3.0;
    if (t1) t1[c] = e->tangent1 ? e->tangent[1][c] : (a[c] - b[c]) / 3.0;
  }
  return 0;
}

int nu_get_meshface_vertex(const nu_meshface* f, nu_meshvertex** w0, nu_meshvertex** w1,
                           nu_meshvertex** w2)
{
  if (!f || !f->edge[0]) return -1;
  // Edge 2 is needed only for w0, since w1 and w2 are the two ends of edge 0. Edge 1 is never
  // looked at, so the three edges are assumed to form a closed loop.
  if (w0 && !f->edge[2]) return -1;
  if (w0) *w0 = startOf(f, 2);
  if (w1) *w1 = startOf(f, 0);
  if (w2) *w2 = endOf(f, 0);
  return 0;
}

int nu_get_meshface_edge(const nu_meshface* f, nu_meshedge** e0, int* r0, nu_meshedge** e1, int* r1,
                         nu_meshedge** e2, int* r2)
{
  if (!f) return -1;
  nu_meshedge** edges[3] = {e0, e1, e2};
  int* flags[3] = {r0, r1, r2};
  for (int i = 0; i < 3; ++i) {
    // Each output is optional, and a missing edge is handed out as null without a failure.
    if (edges[i]) *edges[i] = f->edge[i];
    if (flags[i]) *flags[i] = nu_meshface_reversed(f, i);
  }
  return 0;
}

int nu_get_meshface_coord(const nu_meshface* f, double* p0, double* p1, double* p2)
{
  nu_meshvertex* w[3];
  if (!allVertices(f, w)) return -1;
  double* out[3] = {p0, p1, p2};
  // All vertices are known to exist at this point, so this fails only on a null output; the
  // outputs before it are then already filled.
  for (int i = 0; i < 3; ++i)
    if (nu_get_meshvertex_coord(w[i], out[i]) != 0) return -1;
  return 0;
}

int nu_set_meshface_coord(const double* p0, const double* p1, const double* p2, nu_meshface* f)
{
  nu_meshvertex* w[3];
  if (!allVertices(f, w)) return -1;
  const double* in[3] = {p0, p1, p2};
  // A null input does not fail here: it sends the corresponding vertex to the origin.
  for (int i = 0; i < 3; ++i)
    if (nu_set_meshvertex_coord(in[i], w[i]) != 0) return -1;
  return 0;
}

int nu_get_meshface_label(const nu_meshface* f) { return f ? f->label : 0; }

int nu_get_meshface_vertex_label(const nu_meshface* f, int* l0, int* l1, int* l2)
{
  nu_meshvertex* w[3];
  int* out[3] = {l0, l1, l2};
  if (!allVertices(f, w)) {
    // All three label pointers are written on this path and on the normal one, so none may be
    // null.
    for (int* l : out) *l = 0;
    return -4;
  }
  // W_i starts edge (i + 2) mod 3 along the face.
  for (int i = 0; i < 3; ++i) {
    // A negative label marks a vertex whose outgoing edge is used by more than one face: label 7
    // on an edge with facecnt 2 is reported as -7, and on an edge with facecnt 1 as 7.
    const nu_meshedge* starting = f->edge[(i + 2) % 3];
    *out[i] = starting && starting->facecnt > 1 ? -w[i]->label : w[i]->label;
  }
  // The labels are already stored when these codes are chosen. Vertex 2 is tested first, so if
  // w[2] and w[0] both have label 0 the answer is -3.
  if (w[2]->label == 0) return -3;
  if (w[1]->label == 0) return -2;
  if (w[0]->label == 0) return -1;
  return 0;
}

int nu_get_meshface_normal(const nu_meshface* f, double* n0, double* n1, double* n2)
{
  if (!f) return -1;
  // All six end tangents are gathered before any output is written, so a missing edge or vertex
  // leaves the normals untouched.
  double tangents[3][2][3];
  for (int i = 0; i < 3; ++i)
    if (nu_get_meshedge_tangent(f->edge[i], tangents[i][0], tangents[i][1]) != 0) return -1;
  // At W_i the face leaves along edge (i + 2) mod 3 (from its start) and
  // arrives along edge (i + 1) mod 3 (at its end).
  double* out[3] = {n0, n1, n2};
  for (int i = 0; i < 3; ++i) {
    if (!out[i]) continue;
    const int leaving = (i + 2) % 3, arriving = (i + 1) % 3;
    // The start of the leaving edge is its vertex number reversed, and the end of the arriving
    // edge is 1 minus that flag. Both tangents point away from W_i, so a × b lies on the side from
    // which W_0, W_1, W_2 run counter-clockwise. For (0,0,0), (3,0,0), (0,3,0) with straight
    // edges, W_0 has a = (1,0,0) and b = (0,1,0).
    const double* a = tangentAt(tangents, leaving, nu_meshface_reversed(f, leaving));
    const double* b = tangentAt(tangents, arriving, 1 - nu_meshface_reversed(f, arriving));
    nu_V_AxB(a, b, out[i]);
  }
  return 0;
}

int nu_reverse_meshface(nu_meshface* f)
{
  if (!f) return -1;
  const unsigned r = f->reverse;
  // Every edge is now run the other way, so each bit is inverted, and bits 1 and 2 also trade
  // places to follow their edges. For reverse = 2 (only edge 1 reversed) the result is r0 = 1, r1
  // = 1, r2 = 0, that is 3.
  const unsigned r0 = (r & 1u) ^ 1u, r1 = ((r >> 2) & 1u) ^ 1u, r2 = ((r >> 1) & 1u) ^ 1u;
  // Exchanging edges 1 and 2 keeps the loop closed in the opposite direction. W_0 stays where it
  // was while W_1 and W_2 change places, and a second call restores the face.
  nu_meshedge* e1 = f->edge[1];
  f->edge[1] = f->edge[2];
  f->edge[2] = e1;
  f->reverse = r0 | (r1 << 1) | (r2 << 2);
  return 0;
}
