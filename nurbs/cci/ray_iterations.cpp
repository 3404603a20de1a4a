/*
 * Refines a guessed (u, v) until the surface point and the ray's hit on the tangent plane there
 * agree. Both iterations first evaluate S, Su, Sv and N into the caller's record, where
 * tangentPlanePoint reads S and N, and then turn the hit into a parameter step. They differ in the
 * evaluator, in how a step is limited and in whether closeness is tested before or after the step.
 */
#include "nurbs/cci/ray_iterations.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/scalars.h"
#include "nurbs/core/solvers.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/parameter_step.h"
#include "nurbs/surfaces/surface_eval.h"

#include <cmath>

namespace {

// Where the ray meets the plane through S with normal N: 0, or 1 when the
// ray runs parallel to it.
int tangentPlanePoint(const nu_srf_ray_dat* d, const double* P, const double* D, double* X)
{
  const double dn = nu_v_dot(D, d->N, 3);
  // The hit is P + s D with s = (S - P).N / D.N. The bound is absolute, so a very short
  // unnormalised N of a span patch also ends here as parallel.
  if (std::fabs(dn) < NU_tol_machsqrt) return 1;
  nu_V_ApbB(P, nu_v_difdot(d->S, P, d->N, 3) / dn, D, X, 3);
  return 0;
}

// S, Su and Sv of the span patch at the state's parameters, N = Su x Sv.
void evaluateSpan(nu_srf_ray_dat* d)
{
  nu_snode* table = nu_init_spts1(&d->eval);
  const int type = d->srf->stype;
  if (type == NU_POWER || type == NU_POWER01)
    nu_eval_bipow(d->uv[0], d->uv[1], 1, 1, d->srf, table);
  else
    nu_eval_spsp(d->uv[0], d->uv[1], 1, 1, d->srf, table);
  nu_V_copy(d->eval.P[0], d->S, 3);
  nu_V_copy(d->eval.P[1], d->Su, 3);
  nu_V_copy(d->eval.P[2], d->Sv, 3);
  nu_V_AxB(d->Su, d->Sv, d->N);
}

}  // namespace

int nu_x_srf_ray_it(nu_srf_ray_dat* d, const double* P, const double* D, double e)
{
  int hits = 0;
  for (int count = 1;; ++count) {
    if (nu_eval2_1normal(d->uv[0], d->uv[1], O(d->srf), 1, d->S, d->Su, d->Sv, d->N) < 0)
      return -2;
    double X[3], duv[2];
    if (tangentPlanePoint(d, P, D, X)) return -1;
    // A miss does not reset hits, so the two close evaluations need not be consecutive. Returning
    // before the step leaves uv at the parameters of S.
    if (nu_q_dist2(d->S, X, e * e, 3) && ++hits == 2) return count;
    if (!nu_tanpl_duv(X, d->S, d->Su, d->Sv, duv)) return -2;
    for (int k = 0; k < 2; ++k) {
      d->uv[k] += duv[k];
      if (d->limits) d->uv[k] = nu_fn_rlimit(d->uv[k], d->limits[0][k], d->limits[1][k]);
    }
    if (count == 16) return 0;
  }
}

int nu_x_spsp_ray_it(nu_srf_ray_dat* d, const double* P, const double* D, double e)
{
  int hits = 0;
  for (int pass = 1; pass <= 17; ++pass) {
    evaluateSpan(d);
    double X[3], duv[2];
    if (tangentPlanePoint(d, P, D, X) || !nu_tanpl_duv(X, d->S, d->Su, d->Sv, duv)) return 0;
    nu_set_duv(d->uv, duv, d->limits, d->srf);
    // uv has already moved, so on return it lies one step beyond S.
    if (nu_q_dist2(d->S, X, e * e, 3) && ++hits == 2) return pass;
  }
  return 0;
}
