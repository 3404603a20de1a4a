/*
 * Replaces both surfaces by their tangent planes at the current (u, v), cuts the planes' common
 * line with the given plane at X, and turns X into a parameter step on each surface. The records
 * carry the state between passes. The caller therefore sets a starting (u, v) in both.
 */
#include "nurbs/project/two_surface_plane_point.h"

#include "nurbs/core/solvers.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/parameter_step.h"
#include "nurbs/surfaces/surface_eval.h"

#include <cmath>

namespace {

void evalData(nu_srfdat* d)
{
  nu_surface* s = d->srf;
  if (s->stype == NU_POWER || s->stype == NU_POWER01)
    nu_eval_bipow(d->uv[0], d->uv[1], 1, 1, s, d->node);
  else
    nu_eval_srf_1(d->uv[0], d->uv[1], s, d->P, d->Pu, d->Pv);
}

}  // namespace

int nu_x_sspl_it(nu_srfdat* A, nu_srfdat* B, const double* Q, const double* M, double* X, double tol)
{
  for (int k = 1; k <= 17; ++k) {
    evalData(A);
    evalData(B);
    double n[3];
    nu_V_AxB(A->Pu, A->Pv, n);
    if (!nu_V_unit_eps(n, A->N, 3, NU_tol_mach10)) return 0;
    nu_V_AxB(B->Pu, B->Pv, n);
    if (!nu_V_unit_eps(n, B->N, 3, NU_tol_mach10)) return 0;
    double L[3], W[3], c3[3];
    nu_V_AxB(B->N, A->N, c3);
    if (!nu_V_unit_eps(c3, L, 3, NU_tol_mach10)) return 0;
    nu_V_AxB(L, A->N, c3);
    if (!nu_V_unit_eps(c3, W, 3, NU_tol_mach10)) return 0;
    const double c = nu_v_dot(W, B->N, 3);
    if (std::fabs(c) < NU_tol_machsqrt) return -1;
    double Y[3];
    // W lies in A's tangent plane, across L, so this step from A's point also ends on B's tangent
    // plane: Y is on the common line.
    nu_V_ApbB(A->P, nu_v_difdot(B->P, A->P, B->N, 3) / c, W, Y, 3);
    const double c2 = nu_v_dot(L, M, 3);
    if (std::fabs(c2) < NU_tol_machsqrt) return -2;
    nu_V_ApbB(Y, nu_v_difdot(Q, Y, M, 3) / c2, L, X, 3);
    double duvA[2], duvB[2];
    if (!nu_tanpl_duv(X, A->P, A->Pu, A->Pv, duvA) || !nu_tanpl_duv(X, B->P, B->Pu, B->Pv, duvB)) return -3;
    // Judged on the points evaluated in this pass; the (u, v) still take the step below, so on
    // success they are one step past P.
    const bool converged = nu_v_dist2(X, A->P, 3) <= tol * tol && nu_v_dist2(X, B->P, 3) <= tol * tol;
    nu_set_duv(A->uv, duvA, static_cast<const double* const*>(A->extra), A->srf);
    nu_set_duv(B->uv, duvB, static_cast<const double* const*>(B->extra), B->srf);
    if (converged) return k;
  }
  return 0;
}
