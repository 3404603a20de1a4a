/*
 * Maps a point to plane parameters through the normal equations of the two direction vectors, with
 * input and output passed through the caller's record.
 */
#include "nurbs/project/planar_parameters.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/solvers.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/surface_eval.h"

void nu_pVofV_pl(nu_srfdat* r, int* status)
{
  if (!r || !r->srf || !r->srf->node0 || !r->uv || !r->P || !r->Pu || !r->Pv) return;
  const nu_snode* n0 = r->srf->node0;
  double toP[3] = {};
  // A 2-D surface leaves the third entry 0, so the 3-component dot products still hold.
  const int d = r->srf->dim < 3 ? r->srf->dim : 3;
  for (int k = 0; k < d; ++k) toP[k] = r->P[k] - n0->Pw[k];
  const double* A = r->Pu;
  const double* B = r->Pv;
  const double ab = nu_v_dot(A, B, 3);
  double duv[2];
  if (!nu_slv_2x2(duv, nu_v_dot(A, A, 3), ab, nu_v_dot(toP, A, 3), ab, nu_v_dot(B, B, 3), nu_v_dot(toP, B, 3))) {
    nu_error(6095, 1, 904, 2, status);
    return;
  }
  r->uv[0] = *n0->u + duv[0];
  r->uv[1] = *n0->v + duv[1];
}
