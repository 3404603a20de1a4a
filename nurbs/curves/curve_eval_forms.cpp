// The chain-carrier forms of span evaluation, Bezier and power-form spans,
// tangents, curvature and Frenet frames.

#include "nurbs/core/curve.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/scalars.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/span_lookup.h"

#include <cmath>
#include <vector>

namespace {

// The coordinate pointers of the chain's first n + 1 records.
std::vector<double*> outputs(nu_cpoint* chain, int n)
{
  // A negative n counts as 0, so there is at least one slot. A chain shorter than n + 1 leaves its
  // last slots null, which nu_eval_pow tests before it writes.
  std::vector<double*> out(static_cast<std::size_t>(n < 0 ? 0 : n) + 1, nullptr);
  for (std::size_t k = 0; k < out.size() && chain; ++k, chain = chain->next) out[k] = chain->P;
  return out;
}

// The Frenet frame from the first three derivatives that evaluate (a chain
// evaluator of order 3) writes; the point is not wanted.
template <class Evaluate>
int frenetFrame(Evaluate evaluate, double* T, double* kappa, double* N, double* B, double* tau)
{
  double d[3][3];
  nu_cpoint records[4];
  // The point record gets a null pointer, so only the three derivatives have somewhere to go.
  nu_set_cp3(&records[0], &records[1], &records[2], &records[3], nullptr, d[0], d[1], d[2]);
  if (evaluate(records) < 0) return -1;
  // Vanishing curvature (2) becomes 1, with the tangent still valid. Zero velocity (1) and a
  // failed tangent step (-1) both become -1.
  switch (nu_frenet_3der(d[0], d[1], d[2], NU_tol_mach10, T, N, B, kappa, tau)) {
  case 0:
    return 0;
  case 2:
    return 1;
  default:
    return -1;
  }
}

}  // namespace

int nu_eval_span(double t, int n, nu_spline* bs, nu_cpoint* chain)
{
  // The temporary vector lives until the end of this full expression, so its pointers stay valid
  // during the call.
  return nu_eval_span_n(t, n, bs, outputs(chain, n).data());
}

int nu_eval_bs(double t, int n, nu_spline* bs, nu_cpoint* chain)
{
  return nu_eval_bs_n(t, n, bs, outputs(chain, n).data());
}

int nu_eval_hspan(double t, int n, nu_spline* bs, nu_cpoint* chain)
{
  return nu_eval_hspan_n(t, n, bs, outputs(chain, n).data());
}

int nu_eval_Bez(double t, int n, nu_spline* bs, nu_cpoint* chain)
{
  if (!bs) return -2;
  // Without a current span the first one is used.
  nu_cnode* c = bs->node ? bs->node : bs->node0;
  if (!c || !c->next || !c->t || !c->next->t) return -1;
  double a = *c->t, b = *c->next->t;
  bool unit = bs->ctype == NU_BEZIER01;
  // The knots are overwritten through their pointers, so every node sharing one sees 0 and 1 until
  // they are put back below.
  if (unit) {
    *c->t = 0.0;
    *c->next->t = 1.0;
  }
  int r = nu_eval_span(t, n, bs, chain);
  // This must be asked before the knots are restored. With stored knots 2 and 5, t = 0.5 is inside
  // the unit span but outside 2..5.
  bool inside = *c->t <= t && t <= *c->next->t;
  if (unit) {
    *c->t = a;
    *c->next->t = b;
  }
  if (r != 0) return -1;
  // A parameter outside the span is still evaluated; 0 only reports that the result is an
  // extrapolation.
  return inside ? 1 : 0;
}

int nu_eval_pow(double t, int n, nu_spline* bs, nu_cpoint* chain)
{
  if (!bs || !bs->node0 || !bs->noden) return -1;
  int m = bs->m, d = bs->dim, h = nu_bs_width(bs);
  if (n < 0) n = 0;
  double s, scale;
  if (bs->ctype == NU_POWER01) {
    s = t;
    scale = 1.0;
  } else {
    // t becomes local to the first span: with knots 2 and 4, t = 3 gives s = 0.5 and scale = 0.5.
    // The scale is also ds/dt, needed for the derivatives at the end.
    double width = *bs->node0->next->t - *bs->node0->t;
    scale = 1.0 / width;
    s = (t - *bs->node0->t) * scale;
  }
  // The coefficients are the m + 1 control points ending m - 1 nodes after
  // noden (node0 .. node0 + m for one span).
  const nu_cnode* last = bs->noden;
  for (int i = 1; i < m && last->next; ++i) last = last->next;
  std::vector<const double*> a(static_cast<std::size_t>(m) + 1);
  const nu_cnode* c = last;
  for (int i = m; i >= 0; --i, c = c->prev) a[static_cast<std::size_t>(i)] = c->Pw;
  int top = std::max(m, n);
  // One row per coefficient or derivative, whichever are more, so orders above the degree have a
  // row too.
  std::vector<double> W(static_cast<std::size_t>(top + 1) * h, 0.0);
  auto w = [&](int k) { return &W[static_cast<std::size_t>(k) * h]; };
  nu_V_copy(a[static_cast<std::size_t>(m)], w(m), h);
  // Horner's scheme keeping every partial sum, which the next passes need. For 1 + 2s + 3s² at s =
  // 2 the rows 2, 1, 0 become 3, 8, 17, and 17 is the value.
  for (int k = m - 1; k >= 0; --k) {
    nu_V_copy(a[static_cast<std::size_t>(k)], w(k), h);
    nu_V_peq(s, w(k + 1), w(k), h);
  }
  // Each further pass divides by (x - s) once more, leaving the Taylor coefficient in row j. In
  // the example row 1 becomes 8 + 2 * 3 = 14, the first derivative at 2.
  for (int j = 1; j <= std::min(m, n); ++j)
    for (int k = m - 1; k >= j; --k) nu_V_peq(s, w(k + 1), w(k), h);
  std::vector<double*> out = outputs(chain, n);
  double factorial = 1.0;
  // Derivative j is j! times its Taylor coefficient: row 2 of the example, 3, becomes 6.
  for (int j = 1; j <= std::min(m, n); ++j) {
    factorial *= j;
    nu_V_aA(factorial, w(j), w(j), h);
  }
  // Homogeneous derivatives above the degree vanish, but the quotient step below can still give
  // nonzero ones for a rational spline.
  for (int k = m + 1; k <= n; ++k) nu_V_zero(w(k), h);
  if (bs->rat) {
    double wt = w(0)[d];
    // A weight below the tolerance, negative ones included, is taken as 1 instead of being divided
    // by.
    double g = wt < NU_tol_mach ? 1.0 : 1.0 / wt;
    nu_V_aA(g, w(0), w(0), d);
    // Quotient rule, in rising order because each derivative uses the finished lower ones. For M =
    // 2 it is (A'' - w'' C - 2 w' C') / w. Only the first d entries are scaled, so the weight
    // derivatives in entry d stay intact for later orders.
    for (int M = 1; M <= n; ++M) {
      nu_V_meq(w(M)[d], w(0), w(M), d);
      for (int o = M - 1; o >= 1; --o) nu_V_meq(nu_binom(M, o) * w(M - o)[d], w(o), w(M), d);
      nu_V_aA(g, w(M), w(M), d);
    }
  }
  // Chain rule from s back to t: derivative k takes scale to the power k, so on a span of length 2
  // the second derivative is multiplied by 0.25.
  double power = 1.0;
  for (int k = 0; k <= n; ++k) {
    if (out[static_cast<std::size_t>(k)]) nu_V_aA(power, w(k), out[static_cast<std::size_t>(k)], d);
    power *= scale;
  }
  return 0;
}

int nu_eval_pow_dP(double t, nu_spline* bs, double* D)
{
  if (!bs) return -1;
  // The point is computed but thrown away; up to dimension 15 it needs no heap memory.
  double scratch[16];
  std::vector<double> wide;
  double* P = scratch;
  if (bs->dim + 1 > 16) {
    wide.resize(static_cast<std::size_t>(bs->dim) + 1);
    P = wide.data();
  }
  nu_cpoint records[2];
  nu_set_cp1(&records[0], &records[1], P, D);
  return nu_eval_pow(t, 1, bs, records);
}

int nu_eval_bs_0_tk(double t, nu_spline* bs, double* P, double* T, double* K)
{
  return nu_eval1_0tk(t, O(bs), 1, P, T, K);
}

int nu_eval_bs_0_t(double t, nu_spline* bs, double* P, double* T)
{
  return nu_eval1_0tk(t, O(bs), 1, P, T, nullptr);
}

int nu_curva_V_bs(double t, nu_spline* bs, int left, double* kappa, double* K)
{
  if (!bs || bs->dim <= 0) return -1;
  const int dim = bs->dim;
  std::vector<double> local;
  // With no K wanted the vector still needs a place, since kappa is its length.
  if (!K) {
    local.resize(static_cast<std::size_t>(dim));
    K = local.data();
  }
  const int r = nu_eval1_0tk(t, O(bs), left ? -1 : 1, nullptr, nullptr, K);
  // A failed evaluation gives a zero vector and kappa 0, and the negative code is still returned.
  if (r < 0) nu_V_zero(K, dim);
  if (kappa) *kappa = nu_v_len(K, dim);
  return r;
}

int nu_eval_bs_frenet(double t, nu_spline* bs, double* T, double* kappa, double* N, double* B,
                      double* tau)
{
  // The frame code keeps derivatives in rows of three doubles, so another dimension must be turned
  // away before evaluating.
  if (!bs || bs->dim != 3) return -1;
  return frenetFrame([&](nu_cpoint* chain) { return nu_eval_bs(t, 3, bs, chain); }, T, kappa, N, B,
                     tau);
}

int nu_frenet_3der(const double* D1, const double* D2, const double* D3, double eps, double* T,
                   double* N, double* B, double* kappa, double* tau)
{
  double t[3], nn[3], b[3], k = 0.0, w = 0.0;
  double* Tp = T ? T : t;
  double* Np = N ? N : nn;
  double* Bp = B ? B : b;
  double* kp = kappa ? kappa : &k;
  double* tp = tau ? tau : &w;
  // The inputs are copied before anything is written, so T, N or B may be the same arrays as D1,
  // D2 or D3.
  double d1[3] = {D1[0], D1[1], D1[2]}, d2[3] = {D2[0], D2[1], D2[2]}, d3[3] = {D3[0], D3[1], D3[2]};
  auto clear = [&] {
    nu_V_zero(Tp, 3);
    nu_V_zero(Np, 3);
    nu_V_zero(Bp, 3);
    *kp = *tp = 0.0;
  };
  // No tangent exists at zero velocity: all outputs are cleared and 1 is returned.
  if (nu_v_len2(d1, 3) <= eps * eps) {
    clear();
    return 1;
  }
  if (nu_tk_2der(d1, d2, eps, 3, Tp, Np) != 0) {
    clear();
    return -1;
  }
  *kp = nu_v_len(Np, 3);
  // Np holds the curvature vector here, not yet a unit normal; its length is the curvature and
  // must be read before it is normalised.
  if (*kp > 0.0) {
    nu_V_aA(1.0 / *kp, Np, Np, 3);
    // Torsion is det(T, N, D3) / (|D1|³ kappa). For the helix (cos t, sin t, t) at 0, |D1|³ is
    // 2√2, kappa 0.5 and the determinant 1/√2, giving 0.5.
    double l1 = nu_v_len(d1, 3);
    *tp = nu_v_trip(Tp, Np, d3) / (l1 * l1 * l1 * *kp);
    nu_V_AxB(Tp, Np, Bp);
    return 0;
  }
  // On a straight stretch the normal plane has no preferred direction: T is kept, while N, B,
  // kappa and tau are zero.
  nu_V_zero(Bp, 3);
  *tp = 0.0;
  return 2;
}

double nu_curva_sgn(const double* D1, const double* D2, const double* normal, int flip)
{
  // Without a normal the curve is taken as planar and only two coordinates are read.
  int dim = normal ? 3 : 2;
  double a = nu_v_len(D1, dim);
  // The marker for zero velocity ignores flip, so callers can test for one value.
  if (a < NU_tol_mach) return -1e10;
  double k;
  if (normal) {
    double c[3];
    nu_V_AxB(D1, D2, c);
    // The normal is used as given, so it must have unit length for the result to be a curvature.
    k = nu_v_dot(normal, c, 3) / (a * a * a);
  } else {
    // Positive for a left turn: a counterclockwise circle of radius 2 with D1 = (0, 2) and D2 =
    // (-2, 0) gives 4 / 8 = 0.5.
    k = (D1[0] * D2[1] - D1[1] * D2[0]) / (a * a * a);
  }
  return flip ? -k : k;
}

int nu_eval_crv(double t, int n, nu_curve* crv, nu_cpoint* chain)
{
  // This must come first: the spline evaluated below is whatever crv->bs then holds, at t as this
  // call leaves it. Its non-negative code is passed on to the caller.
  const int found = nu_set_crv_t(crv, &t);
  if (found < 0) return -1;
  return nu_eval_span(t, n, crv->bs, chain) != 0 ? -1 : found;
}

int nu_eval_crv_0(double t, nu_curve* crv, double* P) { return nu_eval1_0(t, O(crv), P); }

int nu_eval_crv_1(double t, nu_curve* crv, double* P, double* D1)
{
  return nu_eval1_1(t, O(crv), P, D1);
}

int nu_eval_crv_t(double t, nu_curve* crv, double* T) { return nu_eval1_t(t, O(crv), T); }

int nu_eval_crv_0_t(double t, nu_curve* crv, double* P, double* T)
{
  return nu_eval1_0tk(t, O(crv), 1, P, T, nullptr);
}

int nu_edge_dE(int reverse, double t, nu_curve* crv, double* D)
{
  const int r = nu_eval_crv_1(t, crv, nullptr, D);
  // The direction is turned only after a successful evaluation, so D is not touched again on
  // failure.
  if (r >= 0 && reverse) nu_V_neg(D, D, crv->dim);
  return r;
}

int nu_eval_crv_frenet(double t, nu_curve* crv, double* T, double* kappa, double* N, double* B,
                       double* tau)
{
  if (!crv || crv->dim != 3) return -1;
  return frenetFrame([&](nu_cpoint* chain) { return nu_eval_crv(t, 3, crv, chain); }, T, kappa, N,
                     B, tau);
}
