// Division of a surface at a parameter: the knot goes in with full
// multiplicity, the surface is copied, and the original and the copy are
// trimmed in place to the parts below and above the knot; the pole flag of
// the divided direction splits between them.

#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/sub_surfaces.h"
#include "nurbs/surfaces/surface_copy.h"
#include "nurbs/surfaces/surface_knots.h"

#include <cmath>

namespace {

// The stored knot of the direction within e of t (the one insertion
// snapped to), else t.
double insertedKnot(const nu_surface* s, bool u, double t, double e)
{
  const nu_snode* n = s->node0;
  while (nu_snode_prev(n, u)) n = nu_snode_prev(n, u);
  for (; n; n = nu_snode_next(n, u))
    if (nu_snode_knot(n, u) && std::fabs(*nu_snode_knot(n, u) - t) <= e) return *nu_snode_knot(n, u);
  return t;
}

}  // namespace

int nu_srf_div(double t, int direction, nu_surface** surface, nu_surface** upper)
{
  if (!surface || !upper) return -2;
  nu_surface* s = *surface;
  if (!s || s->id != NU_SURFACE_ID) return -3;
  double domain[4];
  if ((direction != 1 && direction != 2) || nu_domain(O(s), domain) != 0 ||
      !std::isfinite(t))
    return -1;
  const bool inU = direction == 1;
  const double a = inU ? domain[0] : domain[1], b = inU ? domain[2] : domain[3];
  const double e = b - a >= 1.0 ? (b - a) * NU_tol_knot : NU_tol_knot;
  if (t <= a + e) {
    *upper = s;
    *surface = nullptr;
    return 0;
  }
  if (t >= b - e) {
    *upper = nullptr;
    return 0;
  }
  nu_srf_add_kn(t, inU ? s->mu : s->mv, s, inU ? 0 : 1, e);
  t = insertedKnot(s, inU, t, e);
  nu_surface* high = nu_srf_copy(s, nullptr);
  if (!high) return -1;
  const int pole = inU ? s->poleu : s->polev, otherPole = inU ? s->polev : s->poleu;
  const double lowMin[2] = {domain[0], domain[1]}, lowMax[2] = {inU ? t : domain[2], inU ? domain[3] : t};
  const double highMin[2] = {inU ? t : domain[0], inU ? domain[1] : t}, highMax[2] = {domain[2], domain[3]};
  nu_srf_sub_trim(lowMin, lowMax, s);
  nu_srf_sub_trim(highMin, highMax, high);
  // The parts keep the edges of the whole: the divided direction's pole
  // flag splits, the other direction's stays.
  (inU ? s->poleu : s->polev) = pole == 1 || pole == 3 ? 1 : 0;
  (inU ? high->poleu : high->polev) = pole == 2 || pole == 3 ? 2 : 0;
  (inU ? s->polev : s->poleu) = otherPole;
  (inU ? high->polev : high->poleu) = otherPole;
  *upper = high;
  return 0;
}
