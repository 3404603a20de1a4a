/*
 * Adds a step to a parameter pair one direction at a time, wrapping first and clamping second, so
 * that a periodic step leaving the domain re-enters at the other side instead of stopping at the
 * edge.
 */
#include "nurbs/project/parameter_step.h"

#include "nurbs/core/startup.h"

#include <algorithm>
#include <cmath>

namespace {

// x wrapped into [lo, hi] by whole periods hi - lo.
double wrapPeriodic(double x, double lo, double hi)
{
  const double period = hi - lo;
  if (!(period > 0)) return x;
  // In [0, 1], -0.25 becomes 0.75 and 2.5 becomes 0.5; x equal to hi stays there.
  if (x < lo) x += std::ceil((lo - x) / period) * period;
  if (x > hi) x -= std::ceil((x - hi) / period) * period;
  return x;
}

}  // namespace

void nu_set_duv(double* uv, const double* duv, const double* const* box, const nu_surface* srf)
{
  const double lo[2] = {*srf->node0->u, *srf->node0->v};
  const double hi[2] = {*srf->noden->u, *srf->noden->v};
  const int form[2] = {srf->formu, srf->formv};
  for (int k = 0; k < 2; ++k) {
    double x = uv[k] + duv[k];
    if (form[k] == 2) x = wrapPeriodic(x, lo[k], hi[k]);
    if (box)
      x = std::clamp(x, std::min(box[0][k], box[1][k]), std::max(box[0][k], box[1][k]));
    else
      x = std::clamp(x, lo[k] - NU_tol_knot, hi[k] + NU_tol_knot);
    uv[k] = x;
  }
}
