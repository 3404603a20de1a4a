#include "nurbs/ssi/span_pair_placement.h"

#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/ssi/intersection_directions.h"
#include "nurbs/ssi/point_data.h"
#include "nurbs/surfaces/surface_eval.h"

#include <cmath>

namespace {

// Moves the parameters of one point datum onto the patch point closest to
// V when that point lies within tol of V. Returns 1 when moved.
int moveOntoPatch(nu_surface* patch, const double* V, double tol, nu_xss_pdat* d, int* status)
{
  double uv[2] = {d->pV[0], d->pV[1]};
  int st = 0;
  if (!nu_cls_pt_srf(patch, V, uv, &st)) {
    if (st && status) *status = st;
    return 0;
  }
  double P[3];
  if (nu_eval_srf_0(uv[0], uv[1], patch, P) < 0) return 0;
  const double d2 = (P[0] - V[0]) * (P[0] - V[0]) + (P[1] - V[1]) * (P[1] - V[1]) + (P[2] - V[2]) * (P[2] - V[2]);
  if (d2 > tol * tol) return 0;
  d->pV[0] = uv[0], d->pV[1] = uv[1];
  return 1;
}

// The intersection direction from the patches' normals, then the parameter
// directions on both patches. 0 when a parameter direction fails.
int redoDirections(nu_surface* patchA, nu_surface* patchB, nu_xssd* x, int* status)
{
  double NA[3], NB[3];
  if (nu_eval_srf_n(x->pdA.pV[0], x->pdA.pV[1], patchA, NA) >= 0 &&
      nu_eval_srf_n(x->pdB.pV[0], x->pdB.pV[1], patchB, NB) >= 0) {
    const double T[3] = {NB[1] * NA[2] - NB[2] * NA[1], NB[2] * NA[0] - NB[0] * NA[2], NB[0] * NA[1] - NB[1] * NA[0]};
    const double l = std::sqrt(T[0] * T[0] + T[1] * T[1] + T[2] * T[2]);
    if (l > NU_tol_machsqrt)
      for (int i = 0; i < 3; ++i) x->dV[i] = T[i] / l;
  }
  nu_surface* patch[2] = {patchA, patchB};
  nu_xss_pdat* d[2] = {&x->pdA, &x->pdB};
  for (int s = 0; s < 2; ++s) {
    double P[3], Su[3], Sv[3];
    if (nu_eval_srf_1(d[s]->pV[0], d[s]->pV[1], patch[s], P, Su, Sv) < 0) return 0;
    int st = 0;
    nu_set_ssx_pdir(x->dV, Su, Sv, d[s]->dpV, &st);
    if (st) {
      if (status) *status = st;
      return 0;
    }
  }
  return 1;
}

}  // namespace

int nu_xssd_adj_to_spsp(nu_surface* srfA, nu_surface* srfB, nu_surface* patchA, nu_surface* patchB, nu_xssd* x,
                        nu_spAspB* pair, double tol, int* status)
{
  (void)srfA, (void)srfB;  // the whole surfaces serve the singular branches only
  if (!x || !patchA || !patchB) return 0;
  x->spAspB = pair;
  const int inA = nu_q_uv_in_span(patchA->node0, x->pdA.pV[0], x->pdA.pV[1], NU_tol_knot);
  const int inB = nu_q_uv_in_span(patchB->node0, x->pdB.pV[0], x->pdB.pV[1], NU_tol_knot);
  // A singular point is placed by the branches of the intersection there,
  // which this does not build: it stays where it is.
  if (!inA && (x->pdA.sing || !moveOntoPatch(patchA, x->V, tol, &x->pdA, status))) return 0;
  if (!inB && (x->pdB.sing || !moveOntoPatch(patchB, x->V, tol, &x->pdB, status))) return 0;
  if (x->pdA.sing || x->pdB.sing || x->ss_tan) return 1;
  return redoDirections(patchA, patchB, x, status);
}
