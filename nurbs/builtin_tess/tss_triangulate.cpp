// Triangulation of tessellation polygons by diagonals and fans.

#include "nurbs/builtin_tess/tss_triangulate.h"

#include "nurbs/builtin_tess/tss_mesh_edits.h"
#include "nurbs/builtin_tess/tss_poly_queries.h"
#include "nurbs/core/small_geometry.h"
#include "nurbs/core/startup.h"

#include <cmath>
#include <vector>

namespace {

// Makes an edge that is registered in the mesh but has neither polygon nor twin yet; the callers
// link both. Its flag is the mesh's edge count read before the edge is added.
nu_tss_edge* newEdge(nu_tss_mesh* mesh, nu_tss_vert* from, nu_tss_vert* to, const nu_tss_end& a, const nu_tss_end& b)
{
  nu_tss_edge* e = nu_tss_fetch_edge(mesh);
  e->flag = mesh->num_edge;
  nu_tss_mesh_add_edge(mesh, e);
  nu_tss_edge_set_vert(e, 0, from);
  nu_tss_edge_set_vert(e, 1, to);
  e->end[0] = a;
  e->end[1] = b;
  return e;
}

double dist3(const double* a, const double* b)
{
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

bool near2(const double* a, double u, double v)
{
  return std::fabs(a[0] - u) <= NU_tol_knot && std::fabs(a[1] - v) <= NU_tol_knot;
}

// One side of a diagonal a-b (uv) with 3-D ends P, R: false when an edge
// crosses it; sums the distances of the corners over the segment.
struct Side {
  double sum = 0;
  int count = 0;
};

bool sideClear(const std::vector<nu_tss_edge*>& edges, const double* a, const double* b, const double* P,
               const double* R, Side& side, bool firstTouches, bool lastTouches, bool skipFirstDistance)
{
  for (std::size_t k = 0; k < edges.size(); ++k) {
    const nu_tss_edge* e = edges[k];
    double s = 0, t = 0, s2 = 0, t2 = 0;
    const int r = nu_2dx_segment_segment(a, b, e->end[0].uv, e->end[1].uv, NU_tol_mach10, &s, &t, &s2, &t2);
    // The first and last edge of a side share an end point with the diagonal, so meeting it there
    // is expected. For them a result of 2 alone rejects; for the edges between, any contact does.
    const bool touches = (k == 0 && firstTouches) || (k + 1 == edges.size() && lastTouches);
    if (touches ? r == 2 : r != 0) return false;
    // The first edge starts at an end of the diagonal. Its distance would be 0 and the NU_tol_dist
    // check below would reject every diagonal.
    if (k == 0 && skipFirstDistance) continue;
    if (!e->vert[0]) continue;
    double x[3] = {}, tt = 0;
    int flag = 0;
    const double d = nu_d_pt_to_ln(P, R, e->vert[0]->xyz, x, &tt, 3, &flag);
    if (flag == 2) continue;
    // A corner lying on the diagonal in 3-D would lead to a triangle without area.
    if (d < NU_tol_dist) return false;
    side.sum += d;
    ++side.count;
  }
  return true;
}

// Takes any index, wrapping in both directions: in a ring of 5, index 7 gives edge 2 and index -1
// gives edge 4.
nu_tss_edge* edgeAt(const std::vector<nu_tss_edge*>& ring, int i)
{
  const int n = static_cast<int>(ring.size());
  return ring[static_cast<std::size_t>(((i % n) + n) % n)];
}

// Keeps the best valid diagonal offered so far. quality starts at -1 so that a first candidate of
// any quality from 0 up is taken; on a tie the earlier one stays. a is null while nothing valid
// was offered.
struct Choice {
  nu_tss_edge* a = nullptr;
  nu_tss_edge* b = nullptr;
  double quality = -1;
  void offer(nu_tss_edge* x, nu_tss_edge* y, const nu_tss_poly* poly)
  {
    double q = 0;
    if (nu_tss_q_diagonal(x, y, poly, &q) && q > quality) {
      a = x;
      b = y;
      quality = q;
    }
  }
};

// The rectangle's (u min, v min) edge when the quad is an axis-aligned uv
// rectangle in ring order, else null.
nu_tss_edge* rectangleStart(const nu_tss_poly* poly)
{
  double umin = 0, umax = 0, vmin = 0, vmax = 0;
  nu_tss_poly_get_uv_maxmin(poly, &umin, &umax, &vmin, &vmax);
  const std::vector<nu_tss_edge*> ring = nu__tss_poly_edges(poly);
  for (int i = 0; i < 4; ++i) {
    if (!near2(edgeAt(ring, i)->end[0].uv, umin, vmin)) continue;
    if (near2(edgeAt(ring, i + 1)->end[0].uv, umax, vmin) && near2(edgeAt(ring, i + 2)->end[0].uv, umax, vmax) &&
        near2(edgeAt(ring, i + 3)->end[0].uv, umin, vmax))
      return edgeAt(ring, i);
    // The lower left corner was found but the others do not follow in the order right, up, left,
    // so the quad is handled by the general search.
    return nullptr;
  }
  return nullptr;
}

Choice chooseDiagonal(const nu_tss_poly* poly)
{
  const std::vector<nu_tss_edge*> ring = nu__tss_poly_edges(poly);
  const int n = static_cast<int>(ring.size());
  Choice best;
  // Larger polygons are first cut near the middle, which keeps the recursion shallow and avoids
  // comparing all pairs.
  if (n > 5) {
    int opposite = 0;
    double closest = -1;
    for (int i = 0; i < n; ++i) {
      const double* p = edgeAt(ring, i)->end[0].uv;
      // With n = 8 the diagonal from the start of edge i to the end of edge i + 4 leaves 5 edges
      // on one side and 3 on the other. Only the pair closest in uv is offered.
      const double* q = edgeAt(ring, i + n / 2)->end[1].uv;
      const double d = std::hypot(p[0] - q[0], p[1] - q[1]);
      if (closest < 0 || d < closest) {
        closest = d;
        opposite = i;
      }
    }
    best.offer(edgeAt(ring, opposite), edgeAt(ring, opposite + n / 2), poly);
    if (best.a) return best;
    // Now both sides get n / 2 edges when n is even, so starts i and i + n / 2 would give the same
    // diagonal and half of them suffice. With odd n, such as 7 split 3 to 4, all starts differ.
    const int starts = n % 2 == 0 ? n / 2 : n;
    for (int i = 0; i < starts; ++i) best.offer(edgeAt(ring, i), edgeAt(ring, i + n / 2 - 1), poly);
    if (best.a) return best;
  }
  for (int i = 0; i < n; ++i) {
    // The limits leave out pairs that would cut off a single edge, and also pairs that repeat a
    // diagonal from its other end. For n = 5 the pairs are 0-1, 0-2, 1-2, 1-3 and 2-3, the
    // pentagon's five diagonals.
    const int last = i == 0 ? n - 3 : n - 2;
    for (int j = i + 1; j <= last; ++j) best.offer(ring[static_cast<std::size_t>(i)], ring[static_cast<std::size_t>(j)], poly);
    // Up to five edges all diagonals compete on quality; above that the first start with a valid
    // one settles it.
    if (n > 5 && best.a) break;
  }
  return best;
}

int triangulate(const nu_tss_obp* ctx, nu_tss_mesh* mesh, nu_tss_poly* poly)
{
  const int n = poly->num_edge;
  if (n <= 3) return 0;
  if (n == 4) {
    // Rectangles skip the quality search and are cut from (u min, v min) to (u max, v max), so
    // neighbouring grid cells get diagonals in the same direction.
    if (nu_tss_edge* a = rectangleStart(poly)) return nu_tss_poly_cut_diagonal(poly, a, a->pnext, mesh) ? 1 : 0;
  }
  double cu = 0, cv = 0;
  nu_tss_poly_get_uv_centroid(poly, &cu, &cv);
  const Choice c = chooseDiagonal(poly);
  if (c.a) {
    nu_tss_poly* other = nu_tss_poly_cut_diagonal(poly, c.a, c.b, mesh);
    if (!other) return 0;
    // poly keeps one part and other holds the rest, so both need further cutting. A hexagon takes
    // three cuts in this way to become four triangles.
    return 1 + triangulate(ctx, mesh, poly) + triangulate(ctx, mesh, other);
  }
  // Without a valid diagonal a centre point is added, but only in a convex polygon, where straight
  // spokes from the centroid to the corners stay inside.
  if (!nu_tss_q_poly_uv_convex(poly)) return 0;
  double X[4] = {};
  if (nu_tss_eval2_0(cu, cv, ctx, X) < 0) return 0;
  const double uv[2] = {cu, cv};
  return nu_tss_poly_fan(poly, uv, X, mesh);
}

}  // namespace

nu_tss_poly* nu_tss_poly_cut_diagonal(nu_tss_poly* poly, nu_tss_edge* a, nu_tss_edge* b,
                                      nu_tss_mesh* mesh)
{
  // Refuses, with nothing changed, pairs that enclose no diagonal: the same edge twice, or a run
  // from a to b that is already the whole loop.
  if (!poly || !a || !b || a == b || b->pnext == a || a->owner != poly || b->owner != poly) return nullptr;
  // Both neighbours are read before the split relinks the loop. Afterwards poly keeps a to b and q
  // holds the edges from first to last.
  nu_tss_edge* first = b->pnext;
  nu_tss_edge* last = a->pprev;
  nu_tss_poly* q = nu_tss_poly_split_in_two(mesh, poly, first, last);
  // Each part is closed by its own half of the diagonal. The two run in opposite directions
  // between the same vertices, which is why they can be made twins.
  nu_tss_edge* back = newEdge(mesh, b->vert[1], a->vert[0], nu__tss_interior_end(b->end[1]), nu__tss_interior_end(a->end[0]));
  nu_tss_poly_add_edge(poly, back, a);
  nu_tss_edge* forth = newEdge(mesh, a->vert[0], b->vert[1], nu__tss_interior_end(a->end[0]), nu__tss_interior_end(b->end[1]));
  nu_tss_poly_add_edge(q, forth, nullptr);
  nu_tss_edge_set_twin(back, forth);
  return q;
}

int nu_tss_q_diagonal(nu_tss_edge* a, nu_tss_edge* b, const nu_tss_poly* poly, double* quality)
{
  if (!a->vert[0] || !b->vert[1]) return 0;
  const double* P = a->vert[0]->xyz;
  const double* R = b->vert[1]->xyz;
  const double length = dist3(P, R);
  if (length < NU_tol_dist) return 0;
  const double* ua = a->end[0].uv;
  const double* ub = b->end[1].uv;
  // A segment that crosses no edge can still run outside a polygon that is not convex, so its uv
  // middle has to lie inside.
  if (!nu_tss_q_uv_in_poly(poly, 0.5 * (ua[0] + ub[0]), 0.5 * (ua[1] + ub[1]))) return 0;
  std::vector<nu_tss_edge*> one, two;
  for (nu_tss_edge* e = a;; e = e->pnext) {
    one.push_back(e);
    // The size limit ends the walk if b is not reached within the polygon's edge count.
    if (e == b || one.size() > static_cast<std::size_t>(poly->num_edge)) break;
  }
  for (nu_tss_edge* e = b->pnext; e != a && two.size() <= static_cast<std::size_t>(poly->num_edge); e = e->pnext)
    two.push_back(e);
  Side s1, s2;
  // Side one: a and b meet the diagonal at its ends, a's start is its end.
  if (!sideClear(one, ua, ub, P, R, s1, true, true, true)) return 0;
  // Side two: the edge after b starts at the diagonal's end.
  if (!sideClear(two, ua, ub, P, R, s2, true, true, true)) return 0;
  // The quality is the smaller of the two sides' mean corner distances in 3-D, so a diagonal
  // hugging corners on one side ranks low. Distances 2 and 4 on one side and 1 on the other give
  // min(3, 1) = 1. *quality is set only when 1 is returned.
  if (s1.count && s2.count) {
    *quality = std::min(s1.sum / s1.count, s2.sum / s2.count);
  } else if (s1.count || s2.count) {
    *quality = s1.count ? s1.sum / s1.count : s2.sum / s2.count;
  } else {
    *quality = length;
  }
  return 1;
}

int nu_tss_poly_fan(nu_tss_poly* poly, const double* uv, const double* point, nu_tss_mesh* mesh)
{
  if (!poly || !poly->edge || poly->num_edge < 3) return 0;
  nu_ob* object = nullptr;
  for (nu_tss_edge* e : nu__tss_poly_edges(poly))
    if (!object) object = nu__tss_interior_end(e->end[0]).ob;
  nu_tss_vert* C = nu_tss_fetch_vert(mesh);
  C->flag = mesh->num_vert;
  nu_tss_vert_set_xyz(C, point);
  nu_tss_mesh_add_vert(mesh, C);
  nu_tss_edge* first = poly->edge;
  const nu_tss_end centre = {object, {uv[0], uv[1]}, 0.0, 0.0};
  const nu_tss_end corner = {object, {first->end[0].uv[0], first->end[0].uv[1]}, 0.0, 0.0};
  nu_tss_edge* spoke = newEdge(mesh, C, first->vert[0], centre, corner);
  nu_tss_edge* back = newEdge(mesh, first->vert[0], C, corner, centre);
  nu_tss_edge_set_twin(spoke, back);
  // The loop runs ..., last edge, back (to the centre), spoke, first edge.
  nu_tss_poly_add_edge(poly, back, first);
  // Both edges are inserted before first, so back has to go in ahead of spoke to give that order.
  nu_tss_poly_add_edge(poly, spoke, first);
  int spokes = 1;
  nu_tss_poly* rest = poly;
  // The loop now has two edges more than before. Each cut takes off the triangle made of the edge
  // leaving the centre, its successor and a new spoke. A quad grows to 6 edges and needs 3 cuts,
  // giving 4 triangles and a result of 4.
  while (rest && rest->num_edge > 3) {
    nu_tss_edge* a = nullptr;
    for (nu_tss_edge* e : nu__tss_poly_edges(rest))
      if (!a && e->vert[0] == C) a = e;
    // If no edge leaves the centre, or a cut is refused below, the fan stops and the remainder
    // stays as one polygon.
    if (!a) break;
    nu_tss_poly* next = nu_tss_poly_cut_diagonal(rest, a, a->pnext, mesh);
    if (!next) break;
    ++spokes;
    rest = next;
  }
  return spokes;
}

int nu_tss_mesh_ref_to_tri(const nu_tss_obp* context, nu_tss_setup*, nu_tss_mesh* mesh)
{
  // The polygons are listed first because triangulate adds new ones to the mesh while it runs;
  // those are dealt with by its own recursion.
  std::vector<nu_tss_poly*> polys;
  nu_tss_poly* p = mesh->poly;
  for (int k = 0; k < mesh->num_poly && p; ++k, p = p->next) polys.push_back(p);
  int added = 0;
  for (nu_tss_poly* x : polys) added += triangulate(context, mesh, x);
  return added;
}
