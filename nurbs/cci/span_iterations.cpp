/*
 * Refines a pair of parameters on two splines by Newton steps from a caller's start, for three
 * conditions: the curves cross, they touch with parallel tangents, or one line is tangent to both.
 * The first two share one clamped loop and differ only in the 2x2 system handed to it, and they
 * return 1 only when the two points end within tolerance of each other. The third fills a record
 * with step and measure callbacks and leaves the looping to nu_gen_iter_crv.
 */
#include "nurbs/cci/span_iterations.h"

#include "nurbs/core/form_flags.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/solvers.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/iteration_drivers.h"

#include <algorithm>
#include <cmath>

namespace {

struct Sample {
  double P[4] = {0, 0, 0, 0};
  double D1[4] = {0, 0, 0, 0};
  double D2[4] = {0, 0, 0, 0};
};

// The chain's links point into s, so the evaluator writes straight into the sample. With
// derivatives below 2, D2 is not linked and stays zero.
Sample evalSpan(nu_spline* pow, double t, int derivatives)
{
  Sample s;
  nu_cpoint chain[3];
  if (derivatives >= 2)
    nu_set_cp2(&chain[0], &chain[1], &chain[2], s.P, s.D1, s.D2);
  else
    nu_set_cp1(&chain[0], &chain[1], s.P, s.D1);
  nu_eval_pow(t, derivatives, pow, chain);
  return s;
}

// The shared loop: solve(F, G, du, dv) gives the Newton step or false for a
// singular system; singularStops decides whether that ends with 0 at once.
template <class Solve>
int iterate(nu_spline* F, nu_spline* G, int n, int derivatives, double f0, double f1, double g0, double g1,
            double u, double v, double* uo, double* vo, bool singularFails, Solve solve)
{
  const int dim = F->dim;
  Sample a, b, previousA, previousB;
  double previousStep = 0, lastStep = 0;
  bool evaluated = false;
  // The stop test needs both points to have moved less than half the tolerance and the step to
  // have stopped shrinking fourfold. Steps 1e-3 then 1e-5 therefore go on, since 1e-5 < 0.25e-3. A
  // pair pinned at its range ends passes once two successive steps are 0.
  for (int k = 0; k < n; ++k) {
    a = evalSpan(F, u, derivatives);
    b = evalSpan(G, v, derivatives);
    evaluated = true;
    if (k >= 1 && nu_v_dist2(a.P, previousA.P, dim) < 0.25 * NU_tol_dist2 &&
        nu_v_dist2(b.P, previousB.P, dim) < 0.25 * NU_tol_dist2 && lastStep >= 0.25 * previousStep)
      break;
    previousA = a;
    previousB = b;
    double du = 0, dv = 0;
    if (!solve(a, b, &du, &dv)) {
      if (singularFails) {
        *uo = u, *vo = v;
        return 0;
      }
      break;
    }
    // Clamping keeps each evaluation inside the spans' ranges; the step length is taken after it,
    // so it measures the real movement.
    const double nu = std::clamp(u + du, f0, f1), nv = std::clamp(v + dv, g0, g1);
    previousStep = lastStep;
    lastStep = std::fabs(nu - u) + std::fabs(nv - v);
    u = nu, v = nv;
    evaluated = false;
  }
  // When the count runs out, a and b still belong to the parameters before the last step. With n =
  // 0 this evaluates the start itself.
  if (!evaluated) {
    a = evalSpan(F, u, derivatives);
    b = evalSpan(G, v, derivatives);
  }
  *uo = u, *vo = v;
  return nu_v_dist2(a.P, b.P, dim) <= NU_tol_dist2 ? 1 : 0;
}

// A unit normal of the plane the spans share near the start.
void contactNormal(const Sample& a, const Sample& b, double* N)
{
  double d[3];
  nu_V_AmB(b.P, a.P, d, 3);
  const double* candidates[3][2] = {{a.D1, b.D1}, {a.D1, d}, {a.D1, a.D2}};
  for (auto& pair : candidates) {
    double c[3];
    nu_V_AxB(pair[0], pair[1], c);
    if (nu_V_unit_eps(c, N, 3, NU_tol_mach10)) return;
  }
  double e1[3], e2[3];
  if (!nu_V_basis_3d(a.D1, e1, e2, N)) nu_V_set3(N, 0, 0, 1);
}

// Cross product of x and y measured along N (the plain wedge in 2-D).
double crossAlong(const double* x, const double* y, const double* N, int dim)
{
  if (dim == 2) return nu_v_wedge(x, y);
  double c[3];
  nu_V_AxB(x, y, c);
  return nu_v_dot(c, N, 3);
}

}  // namespace

int nu_x_ply_it(nu_spline* F, nu_spline* G, int n, double f0, double f1, double g0, double g1, double u,
                double v, double* uo, double* vo)
{
  const int dim = F->dim;
  // Least-squares step for F + F' du = G + G' dv, so it also works in 3-D where the tangent lines
  // miss each other. With F = (0, 0), F' = (1, 0), G = (2, -3), G' = (0, 1): mf = -2, mg = 3, det
  // = 1, giving du = 2, dv = 3, and both land on (2, 0).
  auto solve = [dim](const Sample& a, const Sample& b, double* du, double* dv) {
    double M[4];
    nu_V_AmB(a.P, b.P, M, dim);
    const double ff = nu_v_dot(a.D1, a.D1, dim), fg = nu_v_dot(a.D1, b.D1, dim), gg = nu_v_dot(b.D1, b.D1, dim);
    const double mf = nu_v_dot(M, a.D1, dim), mg = nu_v_dot(M, b.D1, dim);
    const double det = ff * gg - fg * fg;
    // The bound is relative to the products, so it does not depend on parameter scale; "<=" also
    // catches a zero derivative, where both sides are 0.
    if (std::fabs(det) <= NU_tol_mach * (fg * fg + std::fabs(ff * gg))) return false;
    // ff du - fg dv = -mf; -fg du + gg dv = mg.
    *du = (-mf * gg + fg * mg) / det;
    *dv = (ff * mg - fg * mf) / det;
    return true;
  };
  return iterate(F, G, n, 1, f0, f1, g0, g1, u, v, uo, vo, true, solve);
}

int nu_ext_ply_it(nu_spline* F, nu_spline* G, int n, double f0, double f1, double g0, double g1, double u,
                  double v, double* uo, double* vo)
{
  const int dim = F->dim;
  double N[3] = {0, 0, 1};
  // N is fixed at the start and held through the iteration; the Jacobian below treats it as
  // constant.
  if (dim == 3) contactNormal(evalSpan(F, u, 2), evalSpan(G, v, 2), N);
  auto solve = [dim, &N](const Sample& a, const Sample& b, double* du, double* dv) {
    double d[4];
    nu_V_AmB(b.P, a.P, d, dim);
    // f1 = G'.(G - F); f2 = (F' x G') along N.
    const double f1 = nu_v_dot(b.D1, d, dim);
    const double f2 = crossAlong(a.D1, b.D1, N, dim);
    // Partial derivatives of f1 and f2 by u and v; the second derivatives enter here, hence the 2
    // passed to iterate.
    const double j11 = -nu_v_dot(b.D1, a.D1, dim);
    const double j12 = nu_v_dot(b.D2, d, dim) + nu_v_dot(b.D1, b.D1, dim);
    const double j21 = crossAlong(a.D2, b.D1, N, dim);
    const double j22 = crossAlong(a.D1, b.D2, N, dim);
    const double det = j11 * j22 - j12 * j21;
    if (std::fabs(det) <= NU_tol_mach * (std::fabs(j11 * j22) + std::fabs(j12 * j21))) return false;
    *du = (-f1 * j22 + f2 * j12) / det;
    *dv = (-f2 * j11 + f1 * j21) / det;
    return true;
  };
  // A singular system only ends the loop here. Two overlapping straight spans give det = 0 at
  // once, yet still return 1 if the start points coincide.
  return iterate(F, G, n, 2, f0, f1, g0, g1, u, v, uo, vo, false, solve);
}

namespace {

struct Tangent {
  const double* N;
  double* P1;
  double* P2;
  int dim;
};

// X x N in 3-D; the perpendicular X x z in 2-D.
void crossN(const double* X, const double* N, int dim, double* out)
{
  if (dim == 2) {
    out[0] = X[1], out[1] = -X[0], out[2] = 0;
    return;
  }
  nu_V_AxB(X, N, out);
}

// The two conditions, their Jacobian and the scaled error at the record's
// parameters; false when they cannot be formed.
bool tangentSystem(nu_gen_iter_crv_rec* rec, double* delta, double* measure)
{
  auto* d = static_cast<Tangent*>(rec->data);
  const int dim = d->dim;
  double T1[3] = {0, 0, 0}, A1[3] = {0, 0, 0}, T2[3] = {0, 0, 0}, A2[3] = {0, 0, 0};
  if (nu_eval_bs_2(rec->bs_t[0], rec->bs[0], d->P1, T1, A1) < 0) return false;
  if (nu_eval_bs_2(rec->bs_t[1], rec->bs[1], d->P2, T2, A2) < 0) return false;
  double D[3] = {0, 0, 0}, DN[3], T1N[3], T2N[3];
  nu_V_AmB(d->P2, d->P1, D, dim);
  crossN(D, d->N, dim, DN);
  crossN(T1, d->N, dim, T1N);
  crossN(T2, d->N, dim, T2N);
  const double t1 = nu_v_len2(T1, dim), t2 = nu_v_len2(T2, dim), dd = nu_v_len2(D, dim);
  // Coincident points or a zero tangent leave no direction to compare, and the measure would
  // divide by zero; the negated test rejects NaN as well.
  if (!(dd * t1 * t2 > 0)) return false;
  const double F1 = nu_v_dot(T1, DN, dim), F2 = nu_v_dot(T2, DN, dim);
  *measure = (F1 * F1 / t1 + F2 * F2 / t2) / NU_tol_machsqrt / dd;
  if (!delta) return true;
  // The diagonal has only the A terms because T1 . (T1 x N) and T2 . (T2 x N) are 0.
  return nu_slv_2x2(delta, nu_v_dot(A1, DN, dim), nu_v_dot(T1, T2N, dim), -F1, -nu_v_dot(T2, T1N, dim),
                    nu_v_dot(A2, DN, dim), -F2) != 0;
}

void tangentStep(nu_gen_iter_crv_rec* rec)
{
  double delta[2], measure = 0;
  if (!tangentSystem(rec, delta, &measure)) {
    rec->error = 1;
    return;
  }
  // Only the targets are set; the current parameters are left to the driver.
  rec->bs_target[0] = rec->bs_t[0] + delta[0];
  rec->bs_target[1] = rec->bs_t[1] + delta[1];
}

void tangentMeasure(nu_gen_iter_crv_rec* rec)
{
  if (!tangentSystem(rec, nullptr, &rec->measure)) rec->error = 1;
}

}  // namespace

// Both splines must share S1's dimension, and N matters only in 3-D. A null pointer other than N
// gives -1 with nothing written; otherwise u and v receive the driver's last parameters whatever
// the result.
int nu_tan_bs2_it(nu_spline* S1, double* u, nu_spline* S2, double* v, const double* N, double* P1, double* P2)
{
  if (!S1 || !S2 || !u || !v || !P1 || !P2) return -1;
  const double z[3] = {0, 0, 1};
  Tangent data{N ? N : z, P1, P2, S1->dim};
  nu_gen_iter_crv_rec rec{};
  rec.nbs = 2;
  rec.bs[0] = S1;
  rec.bs[1] = S2;
  rec.bs_wrap[0] = nu_get_form_bs(S1) > 0 ? 1 : 0;
  rec.bs_wrap[1] = nu_get_form_bs(S2) > 0 ? 1 : 0;
  rec.bs_t[0] = *u;
  rec.bs_t[1] = *v;
  rec.step = tangentStep;
  rec.measure_fn = tangentMeasure;
  rec.data = &data;
  rec.max_steps = 20;
  rec.extra_steps = 2;
  const int result = nu_gen_iter_crv(&rec);
  *u = rec.bs_t[0];
  *v = rec.bs_t[1];
  return result;
}
