/*
 * Carries derivatives between curves, surfaces and their parameter planes by differentiating a
 * defining condition: a foot point on a curve or surface, or a point common to two surfaces. The
 * highest order enters such a condition linearly, so each function solves a small linear system
 * whose right side comes from the lower orders. Curve derivatives travel as linked point lists
 * with order k in node k, surface partials as 5 x 5 pointer tables. nu_D_sxs_prj_cv chains the
 * intersection and the curve projection, nu_curva_srf_ns feeds nu_curva_srf_pdir, and
 * nu_srf_sing_duv cuts a surface into Bezier patches for nu_biBez_sing_duv. Several functions move
 * the surface's current node.
 */
#include "nurbs/surfaces/surface_derivative_maps.h"

#include "nurbs/core/bezier_roots.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/matrices.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/solvers.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/derivative_rules.h"
#include "nurbs/curves/surface_conversions.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/surfaces/intersection_directions.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>

namespace {

// Follows next k times without testing for the end, so the list must hold at least k + 1 nodes.
double* at(nu_cpoint* list, int k)
{
  while (k-- > 0) list = list->next;
  return list->P;
}

// i counts u-derivatives and j v-derivatives: the mixed partial (1, 1) is entry 6.
double* T(double** table, int i, int j) { return table[5 * i + j]; }

// A second-order table of a surface as nodes (for the evaluators) and as
// the 5 x 5 pointer table the derivative rules read.
struct Table2 {
  // Declared before node, whose initializer fills it; swapping the two would break the
  // construction.
  nu_spts2 spts;
  nu_snode* node = nu_init_spts2(&spts);
  double* ptr[25] = {};
  Table2()
  {
    const int order[6][2] = {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {1, 1}, {0, 2}};
    for (int q = 0; q < 6; ++q) ptr[5 * order[q][0] + order[q][1]] = spts.P[q];
  }
  double** table() { return ptr; }
};

// A small dense matrix with the row pointers the matrix tools take.
template <int N>
struct Square {
  // rows points into this object's own a, so a copied Square would still address the storage of
  // the first one.
  double a[N][N] = {};
  double* rows[N];
  Square()
  {
    for (int i = 0; i < N; ++i) rows[i] = a[i];
  }
  double** m() { return rows; }
};

// u'^2 Suu + 2 u'v' Suv + v'^2 Svv.
void secondAlong(double** S, double du, double dv, double* out)
{
  for (int c = 0; c < 3; ++c) out[c] = du * du * T(S, 2, 0)[c] + 2 * du * dv * T(S, 1, 1)[c] + dv * dv * T(S, 0, 2)[c];
}

void curvatureFailure(int subcode, double* kappa, int* status)
{
  *kappa = 0;
  // The hook is handed status too, so the subcode is stored after the call and is what the caller
  // sees.
  nu_error(4245, subcode, 904, 2, status);
  *status = subcode;
}

// The parameter direction of the measuring direction across dir at the
// table's point.
bool measuringDirection(double** S, const double* dir, int side, int flip, double* duv)
{
  // The cross product of normal and dir, reversed by flip and again by side 1, so the two together
  // cancel. The result lies in the tangent plane and is then expressed in Su and Sv.
  double n[3], d[3];
  nu_V_AxB(T(S, 1, 0), T(S, 0, 1), n);
  if (flip) nu_V_AxB(dir, n, d);
  else nu_V_AxB(n, dir, d);
  if (side == 1) nu_V_neg(d, d, 3);
  int status = 0;
  nu_set_ssx_pdir(d, T(S, 1, 0), T(S, 0, 1), duv, &status);
  return status == 0;
}

}  // namespace

// Derivatives of P(s(t)), where s(t) keeps P(s) - Q(t) perpendicular to Q'(t); R is thus P run in
// Q's parameter. Order n needs P up to n and, for n of 1 or 2, Q up to n + 1. dim is at most 3
// because of the local arrays. A mode other than 1 leaves R untouched with status 0.
void nu_D_cv_prj_cv(nu_cpoint* P, nu_cpoint* Q, nu_cpoint* R, int n, int dim, int mode, int* status)
{
  *status = 0;
  if (mode != 1) return;
  nu_V_copy(at(P, 0), at(R, 0), dim);
  if (n < 1) return;
  const double *P0 = at(P, 0), *P1 = at(P, 1), *Q0 = at(Q, 0), *Q1 = at(Q, 1), *Q2 = at(Q, 2);
  double W[3];
  nu_V_AmB(P0, Q0, W, dim);
  const double g = nu_v_dot(P1, Q1, dim);
  // P' perpendicular to Q' leaves s' undetermined; R then holds its point but no derivatives.
  if (g == 0) {
    *status = 1;
    return;
  }
  // From (s'P' - Q').Q' + W.Q'' = 0. For straight lines with P' = (2, 0, 0), Q' = (1, 0, 0) and
  // Q'' = 0, g is 2, s' is 1/2 and R' is (1, 0, 0).
  const double s1 = (nu_v_dot(Q1, Q1, dim) - nu_v_dot(W, Q2, dim)) / g;
  nu_V_aA(s1, P1, at(R, 1), dim);
  if (n < 2) return;
  const double *P2 = at(P, 2), *Q3 = at(Q, 3);
  double a[3], b[3];
  nu_V_aAmB(s1 * s1, P2, Q2, a, dim);  // s'^2 P2 - Q2
  nu_V_aAmB(s1, P1, Q1, b, dim);       // s' P1 - Q1
  // The same condition differentiated once more and solved for s'', which appears only in the term
  // s'' P'.Q'.
  const double s2 = -(nu_v_dot(a, Q1, dim) + 2 * nu_v_dot(b, Q2, dim) + nu_v_dot(W, Q3, dim)) / g;
  nu_V_aApbB(s1 * s1, P2, s2, P1, at(R, 2), dim);
}

// Derivatives of the intersection curve X of A and B, in the parameter for which X'.D = 1. For n
// <= 0 the result is the mean of the two surface points; for higher orders the point is A's own
// and D fixes the speed, so D must not be perpendicular to the curve.
void nu_D_sxs(double** A, double** B, nu_cpoint* X, const double* D, int n, int* status)
{
  *status = 0;
  if (n <= 0) {
    nu_V_ApB(T(A, 0, 0), T(B, 0, 0), at(X, 0), 3);
    nu_V_aA(0.5, at(X, 0), at(X, 0), 3);
    return;
  }
  nu_V_copy(T(A, 0, 0), at(X, 0), 3);
  // Unknowns are (u', v') on A and (u', v') on B. Three rows demand equal velocity on both
  // surfaces, the fourth X'.D = 1; its last two entries stay at their initial zero.
  Square<4> M, Mi;
  const double *Au = T(A, 1, 0), *Av = T(A, 0, 1), *Bu = T(B, 1, 0), *Bv = T(B, 0, 1);
  for (int c = 0; c < 3; ++c) {
    M.a[c][0] = Au[c], M.a[c][1] = Av[c], M.a[c][2] = -Bu[c], M.a[c][3] = -Bv[c];
  }
  M.a[3][0] = nu_v_dot(Au, D, 3), M.a[3][1] = nu_v_dot(Av, D, 3);
  double det = 0;
  // Singular when the surfaces are tangent or D is perpendicular to their common direction; only
  // the point has been written then.
  if (const int code = nu_M_inv(M.m(), 4, Mi.m(), &det)) {
    *status = code;
    return;
  }
  auto solve = [&](const double* rhs, double* out) {
    for (int i = 0; i < 4; ++i) out[i] = nu_v_dot(Mi.a[i], rhs, 4);
  };
  // With A the xy plane, B the xz plane, unit partials and D = (2, 0, 0), this gives u' = 0.5, v'
  // = 0 and X' = (0.5, 0, 0).
  const double first[4] = {0, 0, 0, 1};
  double d1[4];
  solve(first, d1);
  nu_V_aApbB(d1[0], Au, d1[1], Av, at(X, 1), 3);
  if (n < 2) return;
  double A2[3], B2[3], d2[4], rhs[4];
  secondAlong(A, d1[0], d1[1], A2);
  secondAlong(B, d1[2], d1[3], B2);
  // At second order the matrix is unchanged. The known parts A2 and B2 move to the right side, and
  // since X'.D is constant, X''.D must be 0.
  nu_V_AmB(B2, A2, rhs, 3);
  rhs[3] = -nu_v_dot(A2, D, 3);
  solve(rhs, d2);
  double* X2 = at(X, 2);
  nu_V_aApbB(d2[0], Au, d2[1], Av, X2, 3);
  nu_V_ApB(X2, A2, X2, 3);
}

// The intersection curve is first differentiated with D = K', then rerun in K's parameter by
// projection onto K. As X'.K' = 1 by construction, the divisor in that second step is 1 up to
// rounding. K needs a node for order 1 even when n is 0, and orders up to n + 1 for n of 1 or 2.
void nu_D_sxs_prj_cv(double** A, double** B, nu_cpoint* K, nu_cpoint* R, unsigned n, int* status)
{
  *status = 0;
  if (n > 2) {
    *status = 2;
    return;
  }
  nu_cpoint records[3];
  double coordinates[9] = {};
  nu_cpoint* X = nu_set_cpn(records, coordinates, static_cast<int>(n), 3);
  nu_D_sxs(A, B, X, at(K, 1), static_cast<int>(n), status);
  if (*status == 0) nu_D_cv_prj_cv(X, K, R, static_cast<int>(n), 3, 1, status);
}

// Returns 1 with duv when V has a part in the tangent plane. A V nearly normal to the surface, or
// a failed evaluation, gives 0 with status still 0, so callers must test the return value as well.
int nu_srf_dV_map_duv(nu_surface* srf, const double* V, double u, double v, double* duv, int* status)
{
  *status = 0;
  double P[3], Su[3], Sv[3];
  if (nu_eval_srf_1(u, v, srf, P, Su, Sv) < 0) return 0;
  if (std::fabs(nu_v_dot(V, Su, 3)) < NU_tol_mach10 && std::fabs(nu_v_dot(V, Sv, 3)) < NU_tol_mach10) return 0;
  nu_set_ssx_pdir(V, Su, Sv, duv, status);
  return *status == 0;
}

int nu_srf_dV_map_duv_not_unitized(nu_surface* srf, const double* V, double u, double v, double* duv)
{
  double P[3], Su[3], Sv[3];
  if (nu_eval2_1(u, v, O(srf), P, Su, Sv) < 0) return 0;
  // Normal equations of the least-squares fit of du Su + dv Sv to V: the normal part of V drops
  // out and length is kept. For Su = (2, 0, 0), Sv = (0, 1, 0) and V = (4, 3, 5), duv is (2, 3).
  const double E = nu_v_dot(Su, Su, 3), F = nu_v_dot(Su, Sv, 3), G = nu_v_dot(Sv, Sv, 3);
  return nu_slv_2x2(duv, E, F, nu_v_dot(V, Su, 3), F, G, nu_v_dot(V, Sv, 3));
}

// V comes back with unit length. When duv maps to a nearly zero vector the result is 0, yet S and
// the unscaled V have already been written.
int nu_srf_duv_map_dV(nu_surface* srf, double u, double v, const double* duv, double* S, double* V)
{
  double P[3], Su[3], Sv[3];
  if (nu_eval_srf_1(u, v, srf, P, Su, Sv) < 0) return 0;
  if (S) nu_V_copy(P, S, 3);
  nu_V_aApbB(duv[0], Su, duv[1], Sv, V, 3);
  const double len = nu_v_len(V, 3);
  if (len < NU_tol_mach10) return 0;
  nu_V_aA(1 / len, V, V, 3);
  return 1;
}

// Second derivatives of the surface seen as a height z(x, y) over the X, Y plane, N being its
// normal. Entry out[i][j] takes i derivatives in x and j in y; entries with i + j > 2 are not
// touched. Returns 0 when (u, v) -> (x, y) cannot be inverted.
int nu_der2_srf_tan_fr(double** S, const double* X, const double* Y, const double* N, double** out)
{
  // The map (u, v) -> (x, y, z) in the frame, to second order.
  double values[6][3];
  double* map[25] = {};
  double* inverse[25] = {};
  double inv[6][3] = {};
  const int ij[6][2] = {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {1, 1}, {0, 2}};
  for (int q = 0; q < 6; ++q) {
    const double* d = T(S, ij[q][0], ij[q][1]);
    values[q][0] = nu_v_dot(X, d, 3), values[q][1] = nu_v_dot(Y, d, 3), values[q][2] = nu_v_dot(N, d, 3);
    map[5 * ij[q][0] + ij[q][1]] = values[q];
    inverse[5 * ij[q][0] + ij[q][1]] = inv[q];
  }
  // N is normal to both partials, so these heights are zero but for rounding. This is also why the
  // second derivatives of the inverse map are not needed below: they would be multiplied by zu and
  // zv.
  values[1][2] = values[2][2] = 0;
  if (nu_D2_inv2(map, inverse)) return 0;
  const double ux = T(inverse, 1, 0)[0], vx = T(inverse, 1, 0)[1];
  const double uy = T(inverse, 0, 1)[0], vy = T(inverse, 0, 1)[1];
  const double zuu = values[3][2], zuv = values[4][2], zvv = values[5][2];
  out[0][0] = out[0][1] = out[1][0] = 0;
  // Chain rule. For the surface (2u, v, u^2) in the coordinate frame, ux = 1/2 and zuu = 2, so the
  // xx entry is 1/2, matching z = x^2 / 4.
  out[0][2] = uy * uy * zuu + 2 * uy * vy * zuv + vy * vy * zvv;
  out[1][1] = ux * uy * zuu + (ux * vy + vx * uy) * zuv + vx * vy * zvv;
  out[2][0] = ux * ux * zuu + 2 * ux * vx * zuv + vx * vx * zvv;
  return 1;
}

int nu_curva_srf(nu_surface* srf, const double* uv, double* k, double pdir3[][3], double pdir2[][2],
                 double adir3[][3], double adir2[][2], int* status)
{
  *status = 0;
  if (!srf) return 0;
  // Moves the surface's current node to the span holding uv before the record is built.
  nu_find_snode(uv[0], uv[1], srf);
  double pair[2] = {uv[0], uv[1]}, P[3], Pu[3], Pv[3], N[3];
  nu_srfdat record;
  nu_set_srfdat(srf, pair, P, Pu, Pv, N, nullptr, nullptr, &record);
  return nu_set_tan_pl(&record, nullptr, k, pdir3, pdir2, adir3, adir2, status);
}

// Normal curvature as second over first fundamental form. The length of (du, dv) cancels: (2, 0)
// gives 4L / 4E, the same as (1, 0). The first form must still reach NU_tol_mach, and flip changes
// the sign of the result.
void nu_curva_srf_pdir(double du, double dv, int flip, double** S, double* kappa, int* status)
{
  *status = 0;
  const double *Su = T(S, 1, 0), *Sv = T(S, 0, 1);
  double n[3];
  nu_V_AxB(Su, Sv, n);
  const double len = nu_v_len(n, 3);
  if (len < NU_tol_mach) {
    curvatureFailure(1, kappa, status);
    return;
  }
  nu_V_aA((flip ? -1 : 1) / len, n, n, 3);
  const double L = nu_v_dot(n, T(S, 2, 0), 3), M = nu_v_dot(n, T(S, 1, 1), 3), Nn = nu_v_dot(n, T(S, 0, 2), 3);
  const double E = nu_v_dot(Su, Su, 3), F = nu_v_dot(Su, Sv, 3), G = nu_v_dot(Sv, Sv, 3);
  const double I = du * du * E + 2 * du * dv * F + dv * dv * G;
  if (std::fabs(I) < NU_tol_mach) {
    curvatureFailure(2, kappa, status);
    return;
  }
  *kappa = (du * du * L + 2 * du * dv * M + dv * dv * Nn) / I;
}

// Curvature in the tangent direction perpendicular to dir. Status 1 means the evaluation or the
// parameter direction failed, 2 that nu_curva_srf_pdir failed; kappa is 0 in both cases.
void nu_curva_srf_ns(const double* uv, const double* dir, int side, int flip, nu_surface* srf, double* kappa,
                     int* status)
{
  *kappa = 0;
  *status = 0;
  Table2 t;
  double duv[2];
  const int inside = nu_eval_srf(uv[0], uv[1], 2, 2, srf, t.node);
  if (inside < 0 || !measuringDirection(t.table(), dir, side, flip, duv)) {
    *status = 1;
    return;
  }
  // On a break the second derivatives can differ from span to span. The first direction picks the
  // span to measure in, and if that is another one, table and direction are both computed again so
  // that they belong together.
  if (inside == 1) {
    const nu_snode* before = srf->node;
    nu_find_snode_dir(uv[0], uv[1], duv[0], duv[1], srf);
    if (srf->node != before &&
        (nu_eval_spsp(uv[0], uv[1], 2, 2, srf, t.node) < 0 || !measuringDirection(t.table(), dir, side, flip, duv))) {
      *status = 1;
      return;
    }
  }
  int curvatureStatus = 0;
  nu_curva_srf_pdir(duv[0], duv[1], flip, t.table(), kappa, &curvatureStatus);
  if (curvatureStatus) *status = 2;
}

namespace {

// Real coordinates and weight of a control point of the grid.
void controlPoint(const nu_surface* s, int i, int j, double* P, double* w)
{
  const nu_snode* n = nu_snd_ij(s, i, j);
  const bool rational = nu_srf_rational(s);
  *w = rational ? n->Pw[s->dim] : 1.0;
  // Homogeneous storage holds (w x, w), so the coordinates are divided by the weight; a zero
  // weight leaves them as stored. Coordinates past the surface's dimension become 0.
  const double scale = nu_srf_homogeneous(s) && *w != 0 ? 1 / *w : 1.0;
  for (int k = 0; k < 3; ++k) P[k] = k < s->dim ? n->Pw[k] * scale : 0.0;
}

// The distinct knots of one direction within the domain, ascending.
int domainKnots(const nu_surface* s, bool alongU, double* out, int room)
{
  // Repeats are dropped by comparing with the last value kept: 0, 0, 1, 1, 2, 2 gives 0, 1, 2. At
  // most `room` values are stored.
  const double first = alongU ? *s->node0->u : *s->node0->v, last = alongU ? *s->noden->u : *s->noden->v;
  int count = 0;
  for (const nu_snode* n = s->node0; n && count < room; n = alongU ? n->unext : n->vnext) {
    const double t = alongU ? *n->u : *n->v;
    if (t < first || t > last || (count && t <= out[count - 1])) continue;
    out[count++] = t;
  }
  return count;
}

}  // namespace

// At a collapsed edge the derivative across it depends on where along the edge it is taken. This
// finds the parameters at which that derivative lies in a wanted plane, and returns their count
// with the step leading from the edge into the patch. In mode 1 D is the plane's normal; otherwise
// the plane holds D and the normal at the pole. Edges 0 to 3 are v start, u end, v end and u
// start.
int nu_biBez_sing_duv(nu_surface* B, const double* D, int mode, int edge, double* u, double* v, double* du,
                      double* dv)
{
  const bool alongU = edge == 0 || edge == 2;
  const int degree = alongU ? B->mu : B->mv;
  // Grid indices (i, j) of the k-th point of the row or column next to
  // the pole edge, and of the pole itself.
  auto index = [&](int k, bool pole, int* i, int* j) {
    const int across = pole ? 0 : 1;
    switch (edge) {
    case 0: *i = k, *j = across; break;
    case 1: *i = B->mu - across, *j = k; break;
    case 2: *i = k, *j = B->mv - across; break;
    default: *i = across, *j = k; break;
    }
  };
  int i = 0, j = 0;
  double Pp[3], w = 1, S1[3], S2[3], plane[3];
  index(0, true, &i, &j);
  controlPoint(B, i, j, Pp, &w);
  if (mode == 1) {
    nu_V_copy(D, plane, 3);
  } else {
    // The first and last points of the neighbouring row span the tangent plane at the pole. n x D
    // is perpendicular to D's projection in that plane, so a zero dot product with it means
    // parallel to the projection, in either sense.
    double a[3], b[3], n[3];
    index(0, false, &i, &j);
    controlPoint(B, i, j, S1, &w);
    index(degree, false, &i, &j);
    controlPoint(B, i, j, S2, &w);
    nu_V_AmB(S1, Pp, a, 3);
    nu_V_AmB(S2, Pp, b, 3);
    nu_V_AxB(a, b, n);
    nu_V_AxB(n, D, plane);
  }
  const bool rational = alongU ? B->ratu != 0 : B->ratv != 0;
  double c[32], roots[32];
  // c has room for 32 coefficients, that is for degree 31.
  if (degree > 31) return 0;
  for (int k = 0; k <= degree; ++k) {
    double R[3], d[3];
    index(k, false, &i, &j);
    controlPoint(B, i, j, R, &w);
    nu_V_AmB(R, Pp, d, 3);
    // Bezier coefficients of the derivative's component along the plane normal, up to a common
    // positive factor for positive weights. In the rational case each difference from the pole
    // counts with its own weight.
    c[k] = nu_v_dot(d, plane, 3) * (rational ? w : 1.0);
  }
  const int count = nu_Bez_zero(c, degree, 0, 1, 1, 1, roots);
  const double t0 = alongU ? *B->node0->u : *B->node0->v, t1 = alongU ? *B->noden->u : *B->noden->v;
  const double fixed = edge == 0 ? *B->node0->v : edge == 1 ? *B->noden->u : edge == 2 ? *B->noden->v : *B->node0->u;
  const double steps[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
  for (int k = 0; k < count; ++k) {
    // Maps a root from [0, 1] to the patch's knots. Coefficients -1 and 3 have their root at 0.25,
    // which on the interval 2 to 4 is t = 2.5.
    const double t = (1 - roots[k]) * t0 + roots[k] * t1;
    u[k] = alongU ? t : fixed;
    v[k] = alongU ? fixed : t;
    du[k] = steps[edge][0];
    dv[k] = steps[edge][1];
  }
  return count;
}

// Finds a parameter point and step at a pole lying at P whose space direction agrees with D. Each
// span along each flagged edge is tried until one fits; the result is 1 then, else 0.
int nu_srf_sing_duv(nu_surface* srf, const double* P, const double* D, int outward, double* uv, double* duv,
                    int* status)
{
  *status = 0;
  if (!srf || (srf->poleu == 0 && srf->polev == 0) || nu_v_len(D, 3) < NU_tol_mach10) return 0;
  const double u0 = *srf->node0->u, u1 = *srf->noden->u, v0 = *srf->node0->v, v1 = *srf->noden->v;
  const double corners[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  // A pole flag of 1 marks the start of the direction, 2 its end and 3 both. The order matches the
  // edge numbers of nu_biBez_sing_duv.
  const bool flagged[4] = {srf->polev == 1 || srf->polev == 3, srf->poleu == 2 || srf->poleu == 3,
                           srf->polev == 2 || srf->polev == 3, srf->poleu == 1 || srf->poleu == 3};
  // Taken once and refilled for each span. No return lies between here and the release below, so
  // new exits must go through it.
  nu_surface* patch = nu_get_bi_Bez(srf->mu, srf->mv, srf->ratu, srf->ratv, srf->dim);
  const double Dlen = nu_v_len(D, 3);
  int found = 0;
  for (int edge = 0; edge < 4 && !found; ++edge) {
    double S[3];
    // A pole edge is a single point in space, so one corner stands for the whole edge.
    if (!flagged[edge] || nu_eval_srf_0(corners[edge][0], corners[edge][1], srf, S) < 0 ||
        nu_v_dist2(S, P, 3) > NU_tol_dist2)
      continue;
    const bool alongU = edge == 0 || edge == 2;
    double knots[64], across[64];
    const int n = domainKnots(srf, alongU, knots, 64), m = domainKnots(srf, !alongU, across, 64);
    if (n < 2 || m < 2) continue;
    // Mid-parameter of the span next to the pole edge, across it.
    const double side = edge == 0 || edge == 3 ? (across[0] + across[1]) / 2 : (across[m - 2] + across[m - 1]) / 2;
    for (int k = 0; k + 1 < n && !found; ++k) {
      const double mid = (knots[k] + knots[k + 1]) / 2;
      // The middle of a span is off its knots, so the lookup has one possible span. Knots 0, 1, 3
      // give the middles 0.5 and 2.
      nu_find_snode(alongU ? mid : side, alongU ? side : mid, srf);
      if (!nu_srf_sp_to_Bez(srf, patch, status) || *status) break;
      double us[33], vs[33], dus[33], dvs[33];
      const int count = nu_biBez_sing_duv(patch, D, 2, edge, us, vs, dus, dvs);
      for (int e = 0; e < count && !found; ++e) {
        double step[2] = {dus[e], dvs[e]};
        // The steps point into the patch; an outward direction leaves through the pole and needs
        // the opposite sign.
        if (outward) nu_V_neg(step, step, 2);
        double S0[3], Su[3], Sv[3], V[3];
        if (nu_eval_srf_1(us[e], vs[e], patch, S0, Su, Sv) < 0) continue;
        nu_V_aApbB(step[0], Su, step[1], Sv, V, 3);
        // The roots admit directions parallel to D's projection in both senses. This keeps one
        // whose cosine with D exceeds NU_tol_parall.
        if (nu_v_dot(V, D, 3) > nu_v_len(V, 3) * NU_tol_parall * Dlen) {
          uv[0] = us[e], uv[1] = vs[e];
          duv[0] = step[0], duv[1] = step[1];
          found = 1;
        }
      }
    }
  }
  nu_ret_bi_Bez(&patch);
  return found;
}

namespace {

// The table of a partial of the surface: entry (i, j) of the result is
// entry (i + di, j + dj) of S (null beyond order 4).
struct Shifted {
  double* t[25] = {};
  Shifted(double** S, int di, int dj)
  {
    // The pointers are shared with S, not the values. With di = 1, entry (1, 0) is Suu, the
    // u-derivative of Su.
    for (int i = 0; i + di < 5; ++i)
      for (int j = 0; j + dj < 5; ++j) t[5 * i + j] = S[5 * (i + di) + (j + dj)];
  }
};

// Enough for order 3, the highest nu_D_prj_cv_sf_nm asks for.
const int binomial[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};

// Derivatives 0 .. k along the curve of the surface (Sp), of Su and of Sv,
// and W = S - K, from the parameter derivatives in uv.
struct AlongCurve {
  double s[4][3], su[4][3], sv[4][3], w[4][3];
  // Order k of su and sv needs the partials in S up to order k + 1, and K needs k + 1 nodes.
  void compute(nu_cpoint* uv, double** S, nu_cpoint* K, int k)
  {
    nu_cpoint rs[4], ru[4], rv[4];
    Shifted tu(S, 1, 0), tv(S, 0, 1);
    nu_D2_crv_srf(uv, S, nu_set_cpn(rs, &s[0][0], 3, 3), k, 3);
    nu_D2_crv_srf(uv, tu.t, nu_set_cpn(ru, &su[0][0], 3, 3), k, 3);
    nu_D2_crv_srf(uv, tv.t, nu_set_cpn(rv, &sv[0][0], 3, 3), k, 3);
    for (int j = 0; j <= k; ++j) nu_V_AmB(s[j], at(K, j), w[j], 3);
  }
  // The k-th derivative of W.Su (or W.Sv) by the Leibniz rule.
  double residual(int k, bool alongU) const
  {
    // For k = 2 this is W.Su'' + 2 W'.Su' + W''.Su.
    double r = 0;
    for (int j = 0; j <= k; ++j) r += binomial[k][j] * nu_v_dot(w[j], alongU ? su[k - j] : sv[k - j], 3);
    return r;
  }
};

}  // namespace

// Projects the curve K onto the surface along its normals, with S taken at the foot point: W = S -
// K stays perpendicular to Su and Sv, and differentiating that gives the parameter derivatives. n
// is clamped to 0 .. 3. uv, F and W may be null, and uv's node 0 is never written. A singular
// system returns 0 before any output is written.
int nu_D_prj_cv_sf_nm(nu_cpoint* K, double** S, nu_cpoint* uv, nu_cpoint* F, nu_cpoint* W, int n)
{
  n = std::clamp(n, 0, 3);
  double p[4][3] = {};
  nu_cpoint records[4];
  nu_cpoint* local = nu_set_cpn(records, &p[0][0], 3, 3);
  AlongCurve c;
  c.compute(local, S, K, 0);
  const double *Su = T(S, 1, 0), *Sv = T(S, 0, 1), *w = c.w[0];
  // The matrix that multiplies the k-th parameter derivatives, the same for every order. The W
  // terms account for the surface's bending between foot point and curve.
  const double a = nu_v_dot(Su, Su, 3) + nu_v_dot(w, T(S, 2, 0), 3);
  const double b = nu_v_dot(Su, Sv, 3) + nu_v_dot(w, T(S, 1, 1), 3);
  const double d = nu_v_dot(Sv, Sv, 3) + nu_v_dot(w, T(S, 0, 2), 3);
  for (int k = 1; k <= n; ++k) {
    // The k-th order terms enter only through A (u^(k), v^(k)).
    c.compute(local, S, K, k);
    // p[k] is still zero here, so the residual holds just the known terms. On a plane with unit
    // partials the matrix is the identity and the first residual is -K'.Su, which gives u' =
    // K'.Su.
    if (!nu_slv_2x2(p[k], a, b, -c.residual(k, true), b, d, -c.residual(k, false))) return 0;
  }
  // Repeated because the last pass ran before p[n] was solved; without it the n-th derivatives of
  // S and W would lack those terms.
  c.compute(local, S, K, n);
  for (int k = 0; k <= n; ++k) {
    if (uv && k > 0) nu_V_copy(p[k], at(uv, k), 2);
    if (F) nu_V_copy(c.s[k], at(F, k), 3);
    if (W) nu_V_copy(c.w[k], at(W, k), 3);
  }
  return 1;
}
