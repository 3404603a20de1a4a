#include "nurbs/cci/collapsed_edges.h"

#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"

#include <cmath>

namespace {

// Whether x lies on an edge marked by pole (1 the low end, 2 the high end, 3
// both) of the range [lo, hi].
bool onMarkedEdge(int pole, double x, double lo, double hi)
{
  return ((pole & 1) && std::fabs(x - lo) <= NU_tol_knot) || ((pole & 2) && std::fabs(x - hi) <= NU_tol_knot);
}

}  // namespace

int nu_srf_sing_uv(const nu_surface* srf, double* uv)
{
  if (!srf || !uv || !srf->node0 || !srf->noden) return 0;
  const double u0 = *srf->node0->u, u1 = *srf->noden->u, v0 = *srf->node0->v, v1 = *srf->noden->v;
  if (onMarkedEdge(srf->polev, uv[1], v0, v1)) {
    uv[0] = 0.5 * (u0 + u1);
    return 1;
  }
  if (onMarkedEdge(srf->poleu, uv[0], u0, u1)) {
    uv[1] = 0.5 * (v0 + v1);
    return 1;
  }
  return 0;
}
