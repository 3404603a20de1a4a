/*
 * Fills a spline node by node and estimates tangents and normals from a few points. Filling
 * depends on call order: nu_set_cnode_1 lays the start knot and puts bs->node on node0, then each
 * nu_set_cnode_2 call moves bs->node one node on. The four-point tangent solves for a Bezier
 * control point and falls back on the three-point circle when neighbouring points coincide.
 */
#include "nurbs/curves/setup_helpers.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"

#include <cmath>

namespace {

void storePoint(const nu_spline* bs, nu_cnode* node, const double* P, double w)
{
  nu_V_copy(P, node->Pw, bs->dim);
  if (bs->rat) node->Pw[bs->dim] = w;
}

// The control point of the Bezier through P0..P3 at 0, s1, s2, 1 next to
// the requested end, from the two Bernstein equations of the inner points.
void fitInnerPoint(int end, const double* P0, const double* P1, const double* P2, const double* P3,
                   double s1, double s2, double* D, int dim)
{
  const double h = 3 * s1 * (1 - s1) * (1 - s1), l = 3 * s1 * s1 * (1 - s1);
  const double o = 3 * s2 * (1 - s2) * (1 - s2), m = 3 * s2 * s2 * (1 - s2);
  // Equals 9 s1 s2 (1 - s1)(1 - s2)(s2 - s1), so it vanishes when the parameters meet each other
  // or an end; the caller has to exclude those cases. For s1 = 1/3, s2 = 2/3 it is 4/9 * 4/9 - 2/9
  // * 2/9 = 4/27.
  const double det = h * m - l * o;
  const double a1 = (1 - s1) * (1 - s1) * (1 - s1), b1 = s1 * s1 * s1;
  const double a2 = (1 - s2) * (1 - s2) * (1 - s2), b2 = s2 * s2 * s2;
  for (int k = 0; k < dim; ++k) {
    const double R1 = P1[k] - a1 * P0[k] - b1 * P3[k];
    const double R2 = P2[k] - a2 * P0[k] - b2 * P3[k];
    // Cramer's rule gives the control point; what is stored is its difference from the end point,
    // pointing in the direction of travel at both ends.
    D[k] = end == 0 ? (m * R1 - l * R2) / det - P0[k] : P3[k] - (h * R2 - o * R1) / det;
  }
}

}  // namespace

int nu_set_cnode_1(nu_spline* bs, double t, const double* P, double w)
{
  if (!bs || !bs->node0) return 0;
  nu__bs_release_knots(bs);
  double* knot = nu_bld_knot(t);
  nu_cnode* c = bs->node0;
  // The m nodes share one pointer, not just one value: span lookup recognises a multiple knot by
  // comparing knot addresses.
  c->t = knot;
  for (int i = 1; i < bs->m && c->prev; ++i) {
    c = c->prev;
    c->t = knot;
  }
  storePoint(bs, bs->node0, P, w);
  bs->node = bs->node0;
  return 0;
}

nu_cnode* nu_set_cnode_2(nu_spline* bs, const double* t, const double* P, double w)
{
  if (!bs || !bs->node || !bs->node->next) return nullptr;
  nu_cnode* c = bs->node->next;
  c->t = t ? nu_bld_knot(*t) : bs->node->t;
  storePoint(bs, c, P, w);
  bs->node = c;
  return c;
}

void nu_set_Pw12_rBez(double a, double b, const double* P0, double* P1, double* P2,
                      const double* P3, double* w1, double* w2)
{
  // a must not be 1. With a = 0, c is 0 and l, f3 and h are 1, so P1 lands on P0, P2 on P3, and
  // both weights become 1/3.
  const double d = (1 + a) / (1 - a);
  const double f = a * (1 - 2 * b);
  const double g = d * (1 + f) + 2 * b * f;
  const double f2 = d * (1 - f) - 2 * f * (1 - b);
  const double c = (2 * (g * (1 - b) + b * f2) / d + g + f2) * a * b / f2;
  const double l = 1 - c;
  const double f3 = f2 * l / g;
  const double h = (1 - b) * l + b * f3;
  *w1 = l * d / (3 * h);
  *w2 = f3 * d / (3 * h);
  for (int k = 0; k < 3; ++k) {
    P1[k] = f3 * P0[k] + (1 - f3) * P1[k];
    P2[k] = l * P3[k] + c * P2[k];
  }
}

void nu_set_cir_tan_3pt(int which, const double* P0, const double* P1, const double* P2,
                        double* T, int dim, int* status)
{
  const double* pts[3] = {P0, P1, P2};
  const double* X = pts[which % 3];
  const double* Y = pts[(which + 1) % 3];
  const double* Z = pts[(which + 2) % 3];
  double a[3], b[3];
  nu_V_AmB(Y, X, a, dim);
  nu_V_AmB(X, Z, b, dim);
  const double a2 = nu_v_len2(a, dim), b2 = nu_v_len2(b, dim), c = nu_v_dist(Y, Z, dim);
  if (a2 < NU_tol_dist2 || b2 < NU_tol_dist2 || c < NU_tol_dist) {
    nu_V_copy(a2 > b2 ? a : b, T, dim);
    *status = 1;
    return;
  }
  // The result already has length 1, since a + b = Y - Z and c is the length of that chord. For X
  // = (0,0), Y = (1,1), Z = (-1,1) both factors are 0.5 and T = (1,0).
  nu_V_aApbB(a2 / (std::sqrt(a2) * std::sqrt(b2) * c), b, b2 / (std::sqrt(a2) * std::sqrt(b2) * c), a,
             T, dim);
  *status = 0;
}

void nu_set_cub_dP_4pt(int end, const double* P0, const double* P1, const double* P2,
                       const double* P3, double* D, int dim, int* status)
{
  const double d1 = nu_v_dist(P1, P0, dim), d2 = nu_v_dist(P2, P1, dim), d3 = nu_v_dist(P3, P2, dim);
  const double L = d1 + d2 + d3;
  if (std::fabs(L) < NU_tol_mach) {
    nu_V_zero(D, dim);
    *status = 1;
    return;
  }
  const double s1 = d1 / L, s2 = (d1 + d2) / L;
  if (s1 < NU_tol_mach || s2 - s1 < NU_tol_mach || 1 - s2 < NU_tol_mach) {
    // The circle through the ends and the inner point that does not coincide.
    const double* inner = s1 < NU_tol_mach || s2 - s1 < NU_tol_mach ? P2 : P1;
    int circle = 0;
    // Choosing 0 or 2 makes X the wanted end while the cyclic order keeps the tangent running from
    // P0 towards P3.
    nu_set_cir_tan_3pt(end == 0 ? 0 : 2, P0, inner, P3, D, dim, &circle);
    // Needed because the circle routine may answer with a bare chord, which is not of unit length.
    nu_V_norm(D, dim);
    *status = 2;
    return;
  }
  fitInnerPoint(end, P0, P1, P2, P3, s1, s2, D, dim);
  nu_V_norm(D, dim);
  *status = 0;
}

int nu_set_nrm_3pt(const double* P0, const double* P1, const double* P2, double* N)
{
  return nu_nrm_3pt(P0, P1, P2, 3, N);
}

int nu_nrm_3pt(const double* A, const double* B, const double* E, int dim, double* N)
{
  double u[3], v[3];
  nu_V_AmB(A, B, u, dim);
  nu_V_AmB(E, B, v, dim);
  if (dim == 2) {
    const double turn = nu_v_wedge(u, v);
    // N is set even for collinear points; a turn of exactly 0 gives +1, and the return value tells
    // the cases apart.
    nu_V_set3(N, 0.0, 0.0, turn >= 0 ? 1.0 : -1.0);
    return std::fabs(turn) < NU_tol_mach ? 1 : 0;
  }
  nu_V_AxB(u, v, N);
  if (nu_V_norm(N, 3)) return 0;
  // Collinear: any unit vector perpendicular to the line of the points.
  const double* along = nu_q_len(v, NU_tol_mach, 3) ? u : v;
  double e[3], f[3], g[3];
  if (!nu_V_basis_3d(along, e, f, g))
    nu_V_set3(N, 0.0, 0.0, 1.0);
  else if (nu_V_norm(f, 3))
    nu_V_copy(f, N, 3);
  else if (nu_V_norm(g, 3))
    nu_V_copy(g, N, 3);
  else
    nu_V_set3(N, 0.0, 0.0, 1.0);
  return 1;
}
