#include "nurbs/brep/seam_end_parameters.h"

#include "nurbs/core/surface.h"

namespace {

// Moves x across the domain [lo, hi] when it sits on the edge it leaves:
// dir is the direction in which the piece leaves the domain at this end
// (the tangent at the start, its opposite at the end).
void crossSeam(double lo, double hi, double dir, double* x)
{
  if (*x == lo && dir < 0)
    *x = hi;
  else if (*x == hi && dir > 0)
    *x = lo;
}

}  // namespace

void nu_srf_uv_fix(const nu_surface* srf, double* uv0, const double* duv0, double* uv1, const double* duv1)
{
  if (!srf || !srf->node0 || !srf->noden || !srf->node0->u || !srf->node0->v || !srf->noden->u ||
      !srf->noden->v)
    return;
  const double lo[2] = {*srf->node0->u, *srf->node0->v};
  const double hi[2] = {*srf->noden->u, *srf->noden->v};
  for (int d = 0; d < 2; ++d) {
    crossSeam(lo[d], hi[d], duv0[d], &uv0[d]);
    crossSeam(lo[d], hi[d], -duv1[d], &uv1[d]);
  }
}
