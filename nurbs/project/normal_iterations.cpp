/*
 * Finds the foot of a point on a surface by Newton's method on the squared distance, with each
 * step clamped to a parameter box, then measures how far the point lies from the normal line
 * there. The shorter form works on the caller's u and v, takes the surface's knot range as the box
 * and drops the normal and the error.
 */
#include "nurbs/project/normal_iterations.h"

#include "nurbs/core/solvers.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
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
    // Stops once the point rests and the steps no longer shrink more than fourfold: after 1e-3 a
    // step of 1e-6 goes on, one of 5e-4 stops. Leaving before the update keeps u, v, X and the
    // partials at one point.
    if (steps >= 2 && nu_v_dist2(X, previous, 3) <= NU_tol_dist2 && 4 * s >= sPrevious) {
      stopped = true;
      break;
    }
    const double a11 = nu_v_dot(Su, Su, 3) + nu_v_dot(f, Suu, 3);
    const double a12 = nu_v_dot(Su, Sv, 3) + nu_v_dot(f, Suv, 3);
    const double a22 = nu_v_dot(Sv, Sv, 3) + nu_v_dot(f, Svv, 3);
    const double gu = -nu_v_dot(f, Su, 3), gv = -nu_v_dot(f, Sv, 3);
    double d[2] = {0, 0};
    if (nu_slv_2x2(d, a11, a12, gu, a12, a22, gv)) {
      // A step longer than the last is halved once: with s = 1, (3, 1) becomes (1.5, 0.5).
      if (std::fabs(d[0]) + std::fabs(d[1]) > s) d[0] *= 0.5, d[1] *= 0.5;
      u = std::clamp(u + d[0], lo[0], hi[0]);
      v = std::clamp(v + d[1], lo[1], hi[1]);
    } else if (srf->poleu && a11 != 0) {
      d[0] = gu / a11;
      u = std::clamp(u + d[0], lo[0], hi[0]);
    } else if (srf->polev && a22 != 0) {
      d[1] = gv / a22;
      v = std::clamp(v + d[1], lo[1], hi[1]);
    } else {
      // No solvable equation is left; N is not written and e stays 0.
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
  // Parallel or vanishing partials give no usable cross product, so the evaluator supplies the
  // normal.
  if (nu_v_len(N, 3) < NU_tol_dist) {
    double Y[3];
    nu_eval_srf_0_n(u, v, srf, Y, N);
  } else {
    nu_V_norm(N, 3);
  }
  double c[3];
  nu_V_AxB(f, N, c);
  *e = nu_v_len(c, 3);
  // A foot that meets P is accepted whatever the normal.
  return nu_v_len1(f, 3) < NU_tol_dist || *e < NU_tol_dist ? 0 : 1;
}

int nu_pt_nrm_srf_it2(nu_surface* srf, const double* P, double* u, double* v, double* S)
{
  const double start[2] = {*u, *v};
  double uv[2], N[3], e = 0;
  const int r = nu_pt_nrm_srf_it3(srf, P, start, nullptr, nullptr, uv, S, N, &e);
  *u = uv[0];
  *v = uv[1];
  return r;
}
