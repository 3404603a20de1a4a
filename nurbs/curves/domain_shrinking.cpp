// Control polygon length and knot-aligned widening of a parameter box.

#include "nurbs/curves/domain_shrinking.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/surface_lookup.h"

#include <algorithm>
#include <cmath>

namespace {

// The span [a, b] of the current node in one direction, stepping past a
// value that lies on the span's end knot.
void spanOf(nu_surface* srf, bool u, double x, double* a, double* b)
{
  nu_snode* c = srf->node;
  nu_snode* next = u ? c->unext : c->vnext;
  // The match is exact. With x on the end knot, the span starting at x is taken, so x equals a and
  // the bound stays put; on a last knot with no node behind it, x equals b, with the same outcome.
  if (next && *(u ? next->u : next->v) == x) {
    nu_snode* after = u ? next->unext : next->vnext;
    if (after) c = next, next = after;
  }
  *a = *(u ? c->u : c->v);
  *b = next ? *(u ? next->u : next->v) : *a;
}

// A lower bound inside its span moved to the span's start, to 3/4, or back
// by 1/8 of the span.
double lowerBound(double x, double a, double b, double tol)
{
  // On a span from 0 to 8, x = 1.5 gives 0, x = 4 gives 3 and x = 7.5 gives 6.
  const double w = b - a;
  if (!(a < x && x < b)) return x;
  if (w <= tol || x <= a + w / 4) return a;
  if (x >= a + 7 * w / 8) return a + 3 * w / 4;
  return x - w / 8;
}

// Mirror of lowerBound: on a span from 0 to 8, x = 6.5 gives 8, x = 0.5 gives 2 and x = 4 gives 5.
double upperBound(double x, double a, double b, double tol)
{
  const double w = b - a;
  if (!(a < x && x < b)) return x;
  if (w <= tol || x >= a + 3 * w / 4) return b;
  if (x <= a + w / 8) return a + w / 4;
  return x + w / 8;
}

}  // namespace

double jxw_length_polygon(const nu_spline* spline)
{
  if (!spline || !spline->node0 || spline->dim <= 0) return 0.0;
  double length = 0.0;
  for (const nu_cnode* c = spline->node0; c->next; c = c->next) {
    // A node without a point ends the sum, and the length so far is returned.
    if (!c->Pw || !c->next->Pw) break;
    double d2 = 0.0;
    for (int k = 0; k < spline->dim; ++k) d2 += (c->next->Pw[k] - c->Pw[k]) * (c->next->Pw[k] - c->Pw[k]);
    length += std::sqrt(d2);
  }
  return length;
}

int jxw_shrink_srf_domain(nu_surface* surface, double* u_lo, double* u_hi, double* v_lo, double* v_hi)
{
  if (!surface || !surface->node0 || !surface->noden) return -1;
  const double umin = *surface->node0->u, vmin = *surface->node0->v;
  const double umax = *surface->noden->u, vmax = *surface->noden->v;
  // The floor of 1 keeps the tolerance from dropping below NU_tol_knot on narrow domains.
  const double tolU = NU_tol_knot * std::max(umax - umin, 1.0), tolV = NU_tol_knot * std::max(vmax - vmin, 1.0);
  *u_lo = std::max(*u_lo, umin);
  *u_hi = std::min(*u_hi, umax);
  if (*u_hi - *u_lo <= tolU) return -1;
  *v_lo = std::max(*v_lo, vmin);
  *v_hi = std::min(*v_hi, vmax);
  if (*v_hi - *v_lo <= tolV) return -1;

  double a = 0.0, b = 0.0;
  surface->node = surface->node0;
  nu_find_snode(*u_lo, *v_lo, surface);
  // One lookup at the lower corner serves both directions, since spanOf reads the u and v
  // neighbours of the same node. Without a node the bounds stay merely clamped.
  if (surface->node) {
    spanOf(surface, true, *u_lo, &a, &b);
    const double lo = lowerBound(*u_lo, a, b, tolU);
    spanOf(surface, false, *v_lo, &a, &b);
    *v_lo = lowerBound(*v_lo, a, b, tolV);
    *u_lo = lo;
  }

  // noden is the domain's far corner, so the search for the upper corner starts one node back in
  // each direction where there is one.
  nu_snode* last = surface->noden->uprev ? surface->noden->uprev : surface->noden;
  surface->node = last->vprev ? last->vprev : last;
  nu_find_snode(*u_hi, *v_hi, surface);
  if (surface->node) {
    spanOf(surface, true, *u_hi, &a, &b);
    const double hi = upperBound(*u_hi, a, b, tolU);
    spanOf(surface, false, *v_hi, &a, &b);
    *v_hi = upperBound(*v_hi, a, b, tolV);
    *u_hi = hi;
  }
  return 0;
}
