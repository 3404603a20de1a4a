/*
 * Grows a surface past one edge, working on a copy so that the input keeps its shape. The entry by
 * object turns the two boxes into a distance and calls the entry by distance, which picks the
 * linear or the extrapolating builder. The extrapolating one lengthens the whole copy and, when
 * only the strip is wanted, cuts it at the old edge afterwards.
 */
#include "nurbs/api/surface_edge_extension.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/arc_length.h"
#include "nurbs/surfaces/iso_curves.h"
#include "nurbs/surfaces/surface_extension.h"

#include <cmath>

namespace {

constexpr int kLinear = 0;
constexpr int kExtrapolation = 2;
// Strips are kept polynomial of degree 1 across the edge.
constexpr int kLinearStrip = -1;

bool acrossV(int edge) { return edge == 0 || edge == 2; }

nu_surface* copyOf(nu_surface* S) { return reinterpret_cast<nu_surface*>(nu_copy(O(S))); }

// The distance d as a parameter step across the edge: d per unit length of
// the iso-curve along that direction at the domain's start.
double parameterStep(nu_surface* S, double d, int edge)
{
  const double ua = *S->node0->u, ub = *S->noden->u, va = *S->node0->v, vb = *S->noden->v;
  // Across a v edge the curve at constant u is measured, because it runs in v.
  nu_spline* iso = acrossV(edge) ? nu_bs_srf_u(ua, S, nullptr) : nu_bs_srf_v(va, S, nullptr);
  if (!iso) return d;
  int unconverged = 0;
  const double L = nu_len_bs(iso, NU_tol_dist, &unconverged);
  nu_db_bs(&iso);
  const double range = acrossV(edge) ? vb - va : ub - ua;
  // With a v range of 1 and a length of 4, d = 2 becomes a step of 0.5. A curve too short to
  // divide by leaves d itself as the step.
  return L > NU_tol_dist ? d * range / L : d;
}

// Moves the edge of the copy out by the parameter step e.
bool extendEdge(nu_surface* copy, int edge, double e)
{
  const double ua = *copy->node0->u, ub = *copy->noden->u, va = *copy->node0->v, vb = *copy->noden->v;
  switch (edge) {
    case 0: return nu_srf_xtd_v_down(copy, va - e) != 0;
    case 1: return nu_srf_xtd_u_right(copy, ub + e) != 0;
    case 2: return nu_srf_xtd_v_up(copy, vb + e) != 0;
    default: return nu_srf_xtd_u_left(copy, ua - e) != 0;
  }
}

// Cuts the extended copy at the old edge and keeps the added part; the
// rest is deleted. Null when the division fails.
nu_surface* addedPart(nu_surface* extended, int edge, double old_edge)
{
  // Takes over the extended surface: it ends up deleted or divided, so the caller must not use its
  // pointer again.
  nu_surface* lower = extended;
  nu_surface* upper = nullptr;
  const int direction = acrossV(edge) ? 2 : 1;
  if (nu_srf_div(old_edge, direction, &lower, &upper) != 0) {
    nu_db_srf(&lower);
    nu_db_srf(&upper);
    return nullptr;
  }
  // Extending v from [0, 1] to [0, 1.5] and cutting at 1 puts the new part in the upper piece;
  // growing down to -0.5 and cutting at 0 puts it in the lower.
  const bool beyondEnd = edge == 1 || edge == 2;
  nu_surface* kept = beyondEnd ? upper : lower;
  nu_surface* dropped = beyondEnd ? lower : upper;
  nu_db_srf(&dropped);
  return kept;
}

}  // namespace

int NUI_extendSurfaceLinear(nu_surface* S, double w, int edge, int merge, nu_surface** out)
{
  if (!out) return -2;
  *out = nullptr;
  if (!S) return -2;
  if (!merge) {
    *out = nu_srf_edge_strip(S, edge, kLinearStrip, w);
    return *out ? 0 : -2;
  }
  nu_surface* copy = copyOf(S);
  if (!copy) return -1;
  if (nu_srf_lin_raise_ext_e(&copy, edge, kLinearStrip, w) != 0) {
    nu_db_srf(&copy);
    return -1;
  }
  *out = copy;
  return 0;
}

int NUI_extendSurfaceExtrapolate(nu_surface* S, double d, int edge, int merge, nu_surface** out)
{
  if (!out) return -1;
  *out = nullptr;
  if (!S || !S->node0 || !S->noden) return -1;
  nu_surface* copy = copyOf(S);
  if (!copy) return -1;
  // Read from S, whose domain stays put while the copy's edge moves. Values other than 0, 1 and 2
  // count as edge 3 here and in extendEdge.
  const double oldEdge = edge == 0   ? *S->node0->v
                         : edge == 1 ? *S->noden->u
                         : edge == 2 ? *S->noden->v
                                     : *S->node0->u;
  if (!extendEdge(copy, edge, parameterStep(copy, d, edge))) {
    nu_db_srf(&copy);
    return -1;
  }
  if (merge) {
    *out = copy;
    return 0;
  }
  *out = addedPart(copy, edge, oldEdge);
  return *out ? 0 : -2;
}

int NUI_extendSurfaceByDistance(nu_surface* S, int kind, double d, int edge, int merge, nu_surface** out)
{
  if (!out) return -3;
  *out = nullptr;
  // Written as a negation so that a NaN distance is refused too.
  if (!(d > NU_tol_knot)) return -1;
  if (kind == kLinear) NUI_extendSurfaceLinear(S, d, edge, merge, out);
  if (kind == kExtrapolation) NUI_extendSurfaceExtrapolate(S, d, edge, merge, out);
  // The builders' own codes are dropped; both clear *out first, so a null there covers failure as
  // well as an unknown kind.
  return *out ? 0 : -3;
}

int NUI_extendSurfaceToObject(nu_surface* S, nu_ob* X, int kind, int edge, int merge, nu_surface** out)
{
  if (!out) return -2;
  *out = nullptr;
  if (!S || !X || nu_dim(X) != S->dim) return -4;
  const nu_mmbox* a = nu_box(O(S));
  const nu_mmbox* b = nu_box(X);
  if (!a || !b || !nu_q_box_valid(b)) return -4;
  // The box function yields a squared distance. Unit boxes at (0,0,0) and (2,2,2) have farthest
  // corners 3 apart on each axis, so d = sqrt(27), about 5.2.
  const double d = std::sqrt(nu_box_Xgd2(a, b, S->dim));
  return NUI_extendSurfaceByDistance(S, kind, d, edge, merge, out) == 0 ? 0 : -2;
}
