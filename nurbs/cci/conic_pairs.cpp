// Closed-form pairs with circles and conic pieces.

#include "nurbs/cci/conic_pairs.h"

#include "nurbs/cci/plane_rays.h"
#include "nurbs/cci/point_lists.h"
#include "nurbs/core/polynomial_roots.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/conic_analysis.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/point_on_conic.h"
#include "nurbs/project/bezier_polynomials.h"
#include "nurbs/project/point_on_curves.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Runs f with the spline's current node set (node0 when it had none),
// restoring it afterwards.
template <class F>
auto onCurrentSpan(nu_spline* bs, F f)
{
  nu_cnode* saved = bs->node;
  if (!bs->node) bs->node = bs->node0;
  auto result = f();
  bs->node = saved;
  return result;
}

struct Circle {
  double centre[3] = {0, 0, 0};
  double radius = 0;
  double normal[3] = {0, 0, 1};
};

bool circleOf(nu_spline* bs, Circle& c)
{
  return onCurrentSpan(bs, [&] { return nu_pro_cir(bs, nullptr, c.centre, &c.radius, c.normal) == 1; });
}

// Tests X on a spline within NU_tol_dist; a failed test raises *status.
bool onSpline(nu_spline* bs, const double* X, double* t, int* status)
{
  // The status is raised but not cleared here, so one failure survives the solver's loop over
  // candidates; the outermost caller must start it at 0.
  int s = 0;
  const int on = nu_pt_on_bs(bs, X, t, NU_tol_dist, &s);
  if (s) *status = 1;
  return on == 1;
}

bool onConic(nu_spline* conic, nu_sp_pro* pro, const double* X, double* t, int* status)
{
  int s = 0;
  const int on = onCurrentSpan(conic, [&] { return nu_pt_on_conic(conic, pro, X, t, NU_tol_dist, &s); });
  if (s) *status = 1;
  return on == 1;
}

bool isConic(nu_spline* conic, nu_sp_pro* pro)
{
  // The cheap degree and weight test comes first, so pro may be left unfilled when the answer is
  // false.
  if (conic->m != 2 || !conic->rat) return false;
  return onCurrentSpan(conic, [&] { return nu_q_sp_pro(conic, pro); }) >= 2;
}

double evalPoint(nu_spline* bs, double t, double* X)
{
  nu_eval_bs_0(t, bs, X);
  return t;
}

void controlBox(const nu_spline* bs, double* lo, double* hi)
{
  const int count = bs->n + bs->m;
  int k = 0;
  // A spline of n spans and degree m is read as n + m control points. With no usable control point
  // lo and hi stay unset.
  for (const nu_cnode* c = bs->node0; c && c->Pw && k < count; c = c->next, ++k) {
    const double w = bs->rat ? c->Pw[bs->dim] : 1.0;
    for (int i = 0; i < bs->dim; ++i) {
      const double x = bs->rat == -1 ? c->Pw[i] / w : c->Pw[i];
      lo[i] = k == 0 ? x : std::min(lo[i], x);
      hi[i] = k == 0 ? x : std::max(hi[i], x);
    }
  }
}

bool boxesApart(const nu_spline* a, const nu_spline* b)
{
  // Both boxes are compared over a's dimension, so the caller must have checked that the
  // dimensions agree.
  double la[3], ha[3], lb[3], hb[3];
  controlBox(a, la, ha);
  controlBox(b, lb, hb);
  for (int i = 0; i < a->dim; ++i)
    if (la[i] > hb[i] + NU_tol_dist || lb[i] > ha[i] + NU_tol_dist) return true;
  return false;
}

// The Bezier's candidates in the conic's plane: roots of
// X Y - e (W - X - Y)^2, X = w b0 and Y = w b2 the conic's barycentric
// coordinates of its start and end control points.
int planarCandidates(nu_spline* bez, const nu_sp_pro& p, double* roots)
{
  const int m = bez->m;
  std::vector<double> coef(4 * (static_cast<std::size_t>(m) + 1));
  nu_get_coef_Bez(bez, coef.data());
  std::vector<double> X(static_cast<std::size_t>(m) + 1), Y(X.size()), W(X.size());
  // With d = x leg0 + y leg2, the products are dA = x g + y ab and dB = x ab + y h. Cramer's rule
  // gives x and y, with l as the determinant g h - ab². For perpendicular unit legs and d = (0.25,
  // 0.25), x = y = 0.25 and the middle coordinate is 0.5, which satisfies the conic equation when
  // the shape is 0.25.
  const double g = p.dot_aa, h = p.dot_bb, ab = p.dot_ab, l = p.cross2;
  for (int i = 0; i <= m; ++i) {
    const double w = coef[4 * i + 3];
    double d[3] = {0, 0, 0};
    for (int k = 0; k < p.dim; ++k) d[k] = coef[4 * i + k] / w - p.cp[1][k];
    const double dA = nu_v_dot(d, p.leg0, 3), dB = nu_v_dot(d, p.leg2, 3);
    X[i] = w * (h * dA - ab * dB) / l;
    Y[i] = w * (g * dB - ab * dA) / l;
    W[i] = w;
  }
  // The products below are collected by exponent i + j, which is valid for power coefficients but
  // not for Bernstein ones, so the conversion must come first.
  for (auto* v : {&X, &Y, &W}) nu_get_pow_Bez(v->data(), m);
  std::vector<double> F(2 * static_cast<std::size_t>(m) + 1, 0.0);
  for (int i = 0; i <= m; ++i)
    for (int j = 0; j <= m; ++j) {
      const double ri = W[i] - X[i] - Y[i], rj = W[j] - X[j] - Y[j];
      F[i + j] += X[i] * Y[j] - p.shape * ri * rj;
    }
  // When all coefficients nearly vanish the Bezier runs along the conic and has no separate roots
  // to report; -1 makes the caller decline the pair.
  double sum = 0;
  for (double f : F) sum += std::fabs(f);
  if (sum <= NU_tol_dist) return -1;
  const int count = nu_ply_zero(F.data(), 2 * m, 0.0, 1, 1.0, 1, roots);
  if (count < 0) return -1;
  const double a = *bez->node0->t, b = *bez->noden->t;
  for (int i = 0; i < count; ++i) {
    // Roots come in 0..1 and are mapped to the knot range: 0.25 on [2, 6] becomes 3. Those within
    // NU_tol_knot of an end take the exact end knot.
    roots[i] = a * (1 - roots[i]) + b * roots[i];
    if (std::fabs(roots[i] - a) <= NU_tol_knot) roots[i] = a;
    if (std::fabs(roots[i] - b) <= NU_tol_knot) roots[i] = b;
  }
  return count;
}

}  // namespace

int nu_x_line_cir(nu_spline* segment, nu_spline* circle, nu_ccxh* header, int swap, int* status)
{
  Circle c;
  if (segment->dim != circle->dim || !circleOf(circle, c)) return 0;
  // The segment is cut with the sphere that has the circle as a great circle, hence at most two
  // roots. Points off the circle's plane or outside its arc are dropped by onSpline.
  double roots[2];
  const int count = nu_x_Bez_isph(segment, c.centre, c.radius, roots);
  for (int i = 0; i < count; ++i) {
    double X[3] = {0, 0, 0}, t;
    const double s = evalPoint(segment, roots[i], X);
    if (onSpline(circle, X, &t, status)) nu_ccxh_append(header, s, t, X, segment->dim, swap);
  }
  return 1;
}

int nu_x_cir_cir(nu_spline* A, nu_spline* B, nu_ccxh* header, int* status)
{
  Circle a, b;
  const int dim = A->dim;
  if (dim != B->dim || !circleOf(A, a) || !circleOf(B, b)) return 0;
  double P[3] = {0, 0, 0}, D[3] = {0, 0, 0};
  // Planes that cross confine the common points to their line of intersection; the other branch
  // handles normals taken as parallel.
  if (dim == 3 && std::fabs(nu_v_dot(a.normal, b.normal, 3)) <= NU_tol_parall) {
    if (!nu_x_pln_pln(a.centre, a.normal, b.centre, b.normal, P, D)) return 0;
  } else {
    double d[3] = {0, 0, 0};
    nu_V_AmB(b.centre, a.centre, d, dim);
    const double d2 = nu_v_dot(d, d, dim);
    // Parallel but separate planes, and concentric circles, are declined with 0. The second test
    // also keeps d2 away from zero in the division below.
    if (dim == 3 && std::fabs(nu_v_dot(d, a.normal, 3)) > NU_tol_dist) return 0;
    if (std::sqrt(d2) < NU_tol_dist) return 0;
    // The fraction of the way from a's centre to b's at which the common chord crosses. Radii 3
    // and 4 with centres 5 apart give (25 + 9 - 16) / 50 = 0.36, so P lies 1.8 from a's centre.
    const double f = (d2 + a.radius * a.radius - b.radius * b.radius) / (2 * d2);
    for (int i = 0; i < dim; ++i) P[i] = a.centre[i] + f * d[i];
    if (dim == 3) {
      D[0] = d[1] * a.normal[2] - d[2] * a.normal[1];
      D[1] = d[2] * a.normal[0] - d[0] * a.normal[2];
      D[2] = d[0] * a.normal[1] - d[1] * a.normal[0];
    } else {
      D[0] = -d[1];
      D[1] = d[0];
    }
  }
  double X[2][3] = {{0, 0, 0}, {0, 0, 0}};
  const int count = nu_x_ray_sph(P, D, a.centre, a.radius, X[0], X[1], dim);
  for (int i = 0; i < count; ++i) {
    double s, t;
    // The chord is cut with A's full circle only, so both splines must confirm the point and
    // supply their parameters.
    if (onSpline(A, X[i], &s, status) && onSpline(B, X[i], &t, status)) nu_ccxh_append(header, s, t, X[i], dim, 0);
  }
  return 1;
}

int nu_x_line_conic(nu_spline* segment, nu_spline* conic, nu_ccxh* header, int swap, int* status)
{
  const int dim = segment->dim;
  if (dim != conic->dim) return 0;
  nu_sp_pro pro;
  if (!isConic(conic, &pro)) {
    *status = 1;
    return 1;
  }
  double P0[3] = {0, 0, 0}, P1[3] = {0, 0, 0}, dA[3] = {0, 0, 0};
  evalPoint(segment, *segment->node0->t, P0);
  evalPoint(segment, *segment->noden->t, P1);
  nu_V_AmB(P1, P0, dA, dim);
  double roots[4];
  // The product measures how far the segment rises out of the conic's plane. Beyond the tolerance
  // it can meet the conic only where it pierces that plane.
  if (dim == 3 && std::fabs(nu_v_dot(dA, pro.nrm, 3)) > NU_tol_dist) {
    const int count = nu_x_Bez_ipl(segment, pro.cp[1], pro.nrm, roots);
    for (int i = 0; i < count; ++i) {
      double X[3] = {0, 0, 0}, t;
      const double s = evalPoint(segment, roots[i], X);
      if (onConic(conic, &pro, X, &t, status)) nu_ccxh_append(header, s, t, X, dim, swap);
    }
    return 1;
  }
  // N is perpendicular to the segment within the conic's plane, so the plane through P0 with
  // normal N contains the segment. Cutting the conic with it yields t directly.
  double N[3] = {dA[1], -dA[0], 0};
  if (dim == 3) {
    N[0] = dA[1] * pro.nrm[2] - dA[2] * pro.nrm[1];
    N[1] = dA[2] * pro.nrm[0] - dA[0] * pro.nrm[2];
    N[2] = dA[0] * pro.nrm[1] - dA[1] * pro.nrm[0];
  }
  const int count = onCurrentSpan(conic, [&] { return nu_x_Bez_ipl(conic, P0, N, roots); });
  for (int i = 0; i < count; ++i) {
    double X[3] = {0, 0, 0}, s;
    const double t = evalPoint(conic, roots[i], X);
    // A segment parallel to the conic's plane but away from it also reaches this branch, and this
    // distance test rejects its candidates.
    if (nu_pt_on_line(segment, X, &s, NU_tol_dist)) nu_ccxh_append(header, s, t, X, dim, swap);
  }
  return 1;
}

int nu_x_Bez_conic(nu_spline* bez, nu_spline* conic, nu_ccxh* header, int swap, int* status)
{
  const int dim = bez->dim;
  nu_sp_pro pro;
  // The order matters: the box test relies on equal dimensions, and pro is filled by the last
  // test. Boxes apart answer 0, not handled, rather than handled without points.
  if (dim != conic->dim || boxesApart(bez, conic) || !isConic(conic, &pro)) return 0;
  if (bez->m == 1) return nu_x_line_conic(bez, conic, header, swap, status);

  std::vector<double> roots(4 * static_cast<std::size_t>(bez->m) + 2);
  // Stays true in two dimensions, where the loop below does not run.
  bool inPlane = true;
  const nu_cnode* c = bez->node0;
  for (int i = 0; dim == 3 && i <= bez->m; ++i, c = c->next) {
    const double w = bez->rat ? c->Pw[3] : 1.0;
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = (bez->rat == -1 ? c->Pw[k] / w : c->Pw[k]) - pro.cp[1][k];
    if (std::fabs(nu_v_dot(d, pro.nrm, 3)) > NU_tol_dist) inPlane = false;
  }
  int count;
  if (!inPlane) {
    count = nu_x_Bez_ipl(bez, pro.cp[1], pro.nrm, roots.data());
  } else {
    count = planarCandidates(bez, pro, roots.data());
    // Nothing has been appended yet, so the header is unchanged when the pair is declined.
    if (count < 0) return 0;
  }
  for (int i = 0; i < count; ++i) {
    double X[3] = {0, 0, 0}, t;
    const double s = evalPoint(bez, roots[i], X);
    // A point within tolerance of a conic end is replaced by that end's control point, so the
    // conic test and the stored point both use the exact end.
    for (const double* end : {pro.cp[0], pro.cp[2]})
      if (nu_v_dist2(X, end, dim) <= NU_tol_dist2) std::copy(end, end + dim, X);
    if (onConic(conic, &pro, X, &t, status)) nu_ccxh_append(header, s, t, X, dim, swap);
  }
  return 1;
}
