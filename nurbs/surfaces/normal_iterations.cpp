/*
 * Searches for parameters where P - S is perpendicular to both partials, by Newton steps on the
 * squared distance. One route runs its own loop with clamping and its own stopping test, and
 * nu_pt_nrm_srf_it2 wraps it with the surface's full domain. The other hands two callbacks to
 * nu_gen_iter, which exchange the current parameters, targets, measure and error flag through the
 * iteration record, while NormalStep carries P and the last step between them.
 */
#include "nurbs/surfaces/normal_iterations.h"

#include "nurbs/core/solvers.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/iteration_drivers.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>

int nu_pt_nrm_srf_it3(nu_surface* srf, const double* P, const double* start, const double* lower,
                      const double* upper, double* uv, double* S, double* N, double* e)
{
  const double lo[2] = {lower ? lower[0] : *srf->node0->u, lower ? lower[1] : *srf->node0->v};
  const double hi[2] = {upper ? upper[0] : *srf->noden->u, upper ? upper[1] : *srf->noden->v};
  double u = start[0], v = start[1];
  double X[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3], f[3], previous[3] = {0, 0, 0};
  double s = 1, sPrevious = 1;
  *e = 0;
  int steps = 0;
  bool stopped = false;
  for (; steps < 10; ++steps) {
    nu_eval_srf_2(u, v, srf, X, Su, Sv, Suu, Suv, Svv);
    nu_V_AmB(X, P, f, 3);
    // Stops once the point has settled and the latest step is at least a quarter of the one
    // before. A step that shrank faster, say from 1e-3 to 1e-6, shows the iteration is still
    // gaining, so it goes on.
    if (steps >= 2 && nu_v_dist2(X, previous, 3) <= NU_tol_dist2 && 4 * s >= sPrevious) {
      stopped = true;
      break;
    }
    // The second-derivative terms weighted by f = S - P make this the full Hessian; the right-hand
    // side is the negated gradient.
    const double a11 = nu_v_dot(Su, Su, 3) + nu_v_dot(f, Suu, 3);
    const double a12 = nu_v_dot(Su, Sv, 3) + nu_v_dot(f, Suv, 3);
    const double a22 = nu_v_dot(Sv, Sv, 3) + nu_v_dot(f, Svv, 3);
    const double gu = -nu_v_dot(f, Su, 3), gv = -nu_v_dot(f, Sv, 3);
    double d[2] = {0, 0};
    if (nu_slv_2x2(d, a11, a12, gu, a12, a22, gv)) {
      // One halving limits a growing step. The limit starts at 1, so a first step (1.5, 0.5)
      // becomes (0.75, 0.25).
      if (std::fabs(d[0]) + std::fabs(d[1]) > s) d[0] *= 0.5, d[1] *= 0.5;
      u = std::clamp(u + d[0], lo[0], hi[0]);
      v = std::clamp(v + d[1], lo[1], hi[1]);
    } else if (srf->poleu && a11 != 0) {
      // With the 2 x 2 system unsolvable, the first equation alone moves u and v stays put; the
      // polev branch does the reverse.
      d[0] = gu / a11;
      u = std::clamp(u + d[0], lo[0], hi[0]);
    } else if (srf->polev && a22 != 0) {
      d[1] = gv / a22;
      v = std::clamp(v + d[1], lo[1], hi[1]);
    } else {
      // The parameters have not moved since the evaluation, so X belongs to them. N is not written
      // and *e keeps its 0.
      uv[0] = u, uv[1] = v;
      if (S) nu_V_copy(X, S, 3);
      return 1;
    }
    sPrevious = s;
    // The proposed step: pinned against the box it keeps its size, so the
    // free parameter still converges at Newton's rate.
    s = std::fabs(d[0]) + std::fabs(d[1]);
    nu_V_copy(X, previous, 3);
    uv[0] = u, uv[1] = v;
  }
  uv[0] = u, uv[1] = v;
  if (S) nu_V_copy(X, S, 3);
  if (!stopped) return -1;
  nu_V_AxB(Su, Sv, N);
  // Where the partials collapse or are parallel their cross product has no usable direction, so
  // the evaluator supplies the normal. Y only receives the point.
  if (nu_v_len(N, 3) < NU_tol_dist) {
    double Y[3];
    nu_eval_srf_0_n(u, v, srf, Y, N);
  } else {
    nu_V_norm(N, 3);
  }
  double c[3];
  // With N of unit length, |f x N| is the distance from P to the normal line: f = (3, 0, 4) and N
  // = (0, 0, 1) give 3.
  nu_V_AxB(f, N, c);
  *e = nu_v_len(c, 3);
  return nu_v_len1(f, 3) < NU_tol_dist || *e < NU_tol_dist ? 0 : 1;
}

int nu_pt_nrm_srf_it2(nu_surface* srf, const double* P, double* u, double* v, double* S)
{
  // Null limits select the whole domain. The parameters are written back whatever the status.
  const double start[2] = {*u, *v};
  double uv[2], N[3], e = 0;
  const int r = nu_pt_nrm_srf_it3(srf, P, start, nullptr, nullptr, uv, S, N, &e);
  *u = uv[0];
  *v = uv[1];
  return r;
}

namespace {

// Shared by both callbacks; P is borrowed, and du, dv hold the last Newton step solved.
struct NormalStep {
  const double* P;
  double du, dv;
};

void normalMeasure(nu_gen_iter_rec* rec)
{
  auto* d = static_cast<NormalStep*>(rec->data);
  nu_spts2 table;
  nu_snode* node = nu_init_spts2(&table);
  if (nu_eval_spsp(rec->srf_u[0], rec->srf_v[0], 2, 2, rec->srf[0], node) != 1) {
    rec->error = 1;
    return;
  }
  const double *S = table.P[0], *Su = table.P[1], *Sv = table.P[2];
  double D[3];
  // D is P - S, the opposite sign of f in the routine above, hence the minus signs in the matrix.
  // Table vectors 3, 4 and 5 are Suu, Suv and Svv.
  nu_V_AmB(d->P, S, D, 3);
  const double a11 = nu_v_dot(Su, Su, 3) - nu_v_dot(D, table.P[3], 3);
  const double a12 = nu_v_dot(Su, Sv, 3) - nu_v_dot(D, table.P[4], 3);
  const double a22 = nu_v_dot(Sv, Sv, 3) - nu_v_dot(D, table.P[5], 3);
  const double det = a11 * a22 - a12 * a12;
  const double su2 = nu_v_len2(Su, 3), sv2 = nu_v_len2(Sv, 3);
  // The negated comparisons also reject NaN lengths.
  if (det == 0 || !(su2 > 0) || !(sv2 > 0)) {
    rec->error = 1;
    return;
  }
  const double du = nu_v_dot(D, Su, 3), dv = nu_v_dot(D, Sv, 3);
  d->du = (a22 * du - a12 * dv) / det;
  d->dv = (a11 * dv - a12 * du) / det;
  // Before scaling, D = (3, 0, 4) with Su = (2, 0, 0) and Sv = (0, 5, 0) gives 9 / 25 = 0.36. The
  // added tolerance keeps the quotient finite when P lies on the surface.
  rec->measure = (dv * dv / sv2 + du * du / su2) / NU_tol_machsqrt / (nu_v_len2(D, 3) + NU_tol_dist2);
}

void normalStep(nu_gen_iter_rec* rec)
{
  // Measuring first refreshes du and dv for the current parameters. After an error the targets
  // come from the older step, and rec->error reports the failure.
  normalMeasure(rec);
  auto* d = static_cast<NormalStep*>(rec->data);
  rec->srf_target_u[0] = rec->srf_u[0] + d->du;
  rec->srf_target_v[0] = rec->srf_v[0] + d->dv;
}

}  // namespace

int nu_pt_nrm_srf_it(nu_surface* srf, const double* P, double* u, double* v, double* S)
{
  if (!srf || !P || !u || !v) return -1;
  NormalStep data{P, 0, 0};
  nu_gen_iter_rec rec{};
  rec.nsrf = 1;
  rec.srf[0] = srf;
  rec.srf_u[0] = *u;
  rec.srf_v[0] = *v;
  rec.step = normalStep;
  rec.measure_fn = normalMeasure;
  rec.data = &data;
  rec.max_steps = 20;
  rec.extra_steps = 2;
  const int r = nu_gen_iter(&rec);
  // A driver failure leaves the caller's u, v and S untouched.
  if (r == -1) return -1;
  *u = rec.srf_u[0];
  *v = rec.srf_v[0];
  if (S) nu_eval_srf_0(*u, *v, srf, S);
  return r;
}
