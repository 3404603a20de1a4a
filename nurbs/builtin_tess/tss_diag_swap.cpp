// Diagonal swapping between neighbouring triangles.

#include "nurbs/builtin_tess/tss_mesh_finish.h"

#include "nurbs/builtin_tess/tss_mesh_edits.h"
#include "nurbs/builtin_tess/tss_poly_queries.h"
#include "nurbs/builtin_tess/tss_subd_crit.h"
#include "nurbs/core/startup.h"

#include <algorithm>
#include <vector>

namespace {

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Squared cosine of the angle at one corner. It divides by both squared lengths, so that corner
// must differ from p and q; the caller screens out short sides first.
double cos2At(const double* at, const double* p, const double* q)
{
  const double a[3] = {p[0] - at[0], p[1] - at[1], p[2] - at[2]};
  const double b[3] = {q[0] - at[0], q[1] - at[1], q[2] - at[2]};
  const double d = dot(a, b);
  return d * d / (dot(a, a) * dot(b, b));
}

// The corners of the quadrilateral around the edge S -> E: X third corner
// of its triangle, Y of the twin's.
struct Quad {
  const nu_tss_edge* a;  // E -> X
  const nu_tss_edge* b;  // X -> S
  const nu_tss_edge* c;  // S -> Y
  const nu_tss_edge* d;  // Y -> E
};

// Valid only while both loops are triangles. It follows pnext, so a swap must call it before
// relinking anything.
Quad quadOf(const nu_tss_edge* e) { return {e->pnext, e->pnext->pnext, e->twin->pnext, e->twin->pnext->pnext}; }

// Corners must run counter-clockwise in uv; a clockwise or straight turn fails. The other diagonal
// stays inside the quadrilateral only if it is convex.
bool strictlyConvex(const double* const corners[4])
{
  for (int k = 0; k < 4; ++k) {
    const double* p = corners[k];
    const double* q = corners[(k + 1) % 4];
    const double* r = corners[(k + 2) % 4];
    const double cross = (q[0] - p[0]) * (r[1] - q[1]) - (q[1] - p[1]) * (r[0] - q[0]);
    if (cross < NU_tol_mach10) return false;
  }
  return true;
}

int checkTriangle(const nu_tss_obp* ctx, const nu_tss_poly* poly, const nu_tss_setup* setup)
{
  double umin = 0, umax = 0, vmin = 0, vmax = 0, um = 0, vm = 0;
  nu_tss_poly_get_uv_maxmin(poly, &umin, &umax, &vmin, &vmax);
  return nu_tss_poly_check_subd_crit(ctx, poly, setup, umin, umax, vmin, vmax, &um, &vm);
}

}  // namespace

double nu_tss_tri_worst_cos2(const double* p1, const double* p2, const double* p3)
{
  const double* pts[3] = {p1, p2, p3};
  for (int k = 0; k < 3; ++k) {
    const double* p = pts[k];
    const double* q = pts[(k + 1) % 3];
    const double d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    // A side this short gives the worst possible value, 1, and keeps cos2At from dividing by zero.
    if (dot(d, d) < NU_tol_mach10) return 1.0;
  }
  return std::max({cos2At(p3, p1, p2), cos2At(p2, p3, p1), cos2At(p1, p2, p3)});
}

int nu_tss_q_swap_diagonal(const nu_tss_edge* e)
{
  const nu_tss_edge* t = e->twin;
  if (!t || !e->owner || !t->owner || e->owner->num_edge != 3 || t->owner->num_edge != 3) return 0;
  // Of a twin pair, the edge with the higher flag is passed over, so the pair is judged from the
  // other side.
  if (e->boundary != 0 || e->flag > t->flag) return 0;
  const Quad q = quadOf(e);
  const double* const uv[4] = {e->end[0].uv, q.c->end[1].uv, e->end[1].uv, q.a->end[1].uv};  // S Y E X
  if (!strictlyConvex(uv)) return 0;
  if (!e->vert[0] || !e->vert[1] || !q.a->vert[1] || !q.c->vert[1]) return 0;
  const double* S = e->vert[0]->xyz;
  const double* E = e->vert[1]->xyz;
  const double* X = q.a->vert[1]->xyz;
  const double* Y = q.c->vert[1]->xyz;
  const double m = std::max(nu_tss_tri_worst_cos2(S, X, E), nu_tss_tri_worst_cos2(E, Y, S));
  if (m <= 0.75) return 0;
  // m is the squared cosine of the smallest angle; above 0.75 that angle is under 30 degrees. 4m(m
  // - 1) + 1 equals (2m - 1)^2, the squared cosine of twice the angle, so a swap must more than
  // double it. An angle of 14 degrees gives m = 0.94 and asks for less than about 0.78.
  return std::max(nu_tss_tri_worst_cos2(X, E, Y), nu_tss_tri_worst_cos2(Y, S, X)) < 4 * m * (m - 1) + 1 ? 1 : 0;
}

void nu_tss_swap_diagonal(nu_tss_edge* e)
{
  nu_tss_edge* t = e->twin;
  nu_tss_poly* one = e->owner;
  nu_tss_poly* two = t->owner;
  const Quad q = quadOf(e);
  auto* a = const_cast<nu_tss_edge*>(q.a);
  auto* b = const_cast<nu_tss_edge*>(q.b);
  auto* c = const_cast<nu_tss_edge*>(q.c);
  auto* d = const_cast<nu_tss_edge*>(q.d);
  nu_tss_vert* S = e->vert[0];
  nu_tss_vert* E = e->vert[1];
  nu_tss_vert* X = a->vert[1];
  nu_tss_vert* Y = c->vert[1];
  // a and c leave their loops before they change places, because an edge has one set of loop
  // links.
  nu_tss_edge_extract_from_poly(one, a);
  nu_tss_edge_extract_from_poly(two, c);
  // one: e (Y -> X), b (X -> S), c (S -> Y); two: t (X -> Y), d (Y -> E), a (E -> X).
  nu_tss_poly_add_edge(one, c, e);
  // The third argument is the edge the new one goes in front of: t, d becomes a, t, d.
  nu_tss_poly_add_edge(two, a, t);
  // Each end is copied from a neighbour in the same loop, so uv stays continuous there even where
  // the two triangles differ at X or Y.
  const nu_tss_end atY = nu__tss_interior_end(c->end[1]), atX = nu__tss_interior_end(b->end[0]);
  const nu_tss_end atX2 = nu__tss_interior_end(a->end[1]), atY2 = nu__tss_interior_end(d->end[0]);
  e->end[0] = atY;
  e->end[1] = atX;
  t->end[0] = atX2;
  t->end[1] = atY2;
  nu_tss_edge_set_vert(e, 0, Y);
  nu_tss_edge_set_vert(e, 1, X);
  nu_tss_edge_set_vert(t, 0, X);
  nu_tss_edge_set_vert(t, 1, Y);
  // e and t no longer touch S and E, so a vertex that referred to them moves to an edge starting
  // at it.
  if (S && (S->edge == e || S->edge == t)) S->edge = c;
  if (E && (E->edge == e || E->edge == t)) E->edge = a;
}

int nu_tss_mesh_diag_swap_tri_edges(const nu_tss_obp* context, nu_tss_setup* setup,
                                    nu_tss_mesh* mesh)
{
  // A swap reuses the same edges, so the collected pointers stay valid while the loops change.
  std::vector<nu_tss_edge*> edges;
  nu_tss_edge* e = mesh->edge;
  for (int k = 0; k < mesh->num_edge && e; ++k, e = e->next) edges.push_back(e);
  int kept = 0;
  for (nu_tss_edge* x : edges) {
    if (!nu_tss_q_swap_diagonal(x)) continue;
    nu_tss_swap_diagonal(x);
    double mid = 0;
    if (checkTriangle(context, x->owner, setup) || checkTriangle(context, x->twin->owner, setup) ||
        nu_tss_edge_check_subd_crit(context, x, setup, &mid)) {
      // A second swap puts the diagonal back between S and E, but x now runs from E to S, so the
      // two polygons have traded triangles.
      nu_tss_swap_diagonal(x);
      continue;
    }
    ++kept;
  }
  return kept;
}
