#include "nurbs/surfaces/primitive_surfaces.h"

#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"

nu_surface* nu_srf_pln(const double* P0, const double* P1, const double* P2)
{
  if (!P0 || !P1 || !P2) return nullptr;
  nu_surface* srf = nu_bld_srf_Bez(3, NU_PLANE, 1, 1, 0, 0, 0, 0);
  if (!srf) return nullptr;
  nu_snode* n00 = srf->node0;
  nu_snode* n10 = n00->unext;
  nu_snode* n01 = n00->vnext;
  nu_snode* n11 = n10->vnext;
  nu_V_copy(P0, n00->Pw, 3);
  nu_V_copy(P1, n10->Pw, 3);
  nu_V_copy(P2, n01->Pw, 3);
  for (int k = 0; k < 3; ++k) n11->Pw[k] = P1[k] + P2[k] - P0[k];
  // Each distinct knot value is one stored double shared by its nodes.
  *n00->u = 0;
  *n10->u = nu_v_dist(P0, P1, 3);
  *n00->v = 0;
  *n01->v = nu_v_dist(P0, P2, 3);
  return srf;
}
