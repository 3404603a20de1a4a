// Bi-span lookup on surfaces: hinted linear walks along a row (u) and then a
// column (v). Columns share one u double and rows one v double, so a walk in
// u may run along any row and a walk in v along any column.

#include "nurbs/curves/surface_lookup.h"

#include "nurbs/core/scalars.h"
#include "nurbs/core/startup.h"

#include <cmath>

namespace {

bool hasDomain(const nu_surface* srf)
{
  return srf && srf->node0 && srf->noden && srf->node0->u && srf->node0->v && srf->noden->u &&
         srf->noden->v && srf->node0->unext && srf->node0->vnext && srf->noden->uprev &&
         srf->noden->vprev;
}

double knot(const nu_snode* n, bool u) { return *nu_snode_knot(n, u); }

// The start node h of Algorithms "find": the current node when it starts a
// proper bi-span, else node0.
nu_snode* startNode(nu_surface* srf)
{
  nu_snode* h = srf->node ? srf->node : srf->node0;
  bool usable = h->unext && h->vnext && h->u && h->v && h->u != srf->noden->u &&
                h->u != h->unext->u && h->v != srf->noden->v && h->v != h->vnext->v &&
                h->unext->u && h->vnext->v;
  return usable ? h : srf->node0;
}

// One direction of nu_find_snode from h; *found receives the flag.
nu_snode* findAlong(nu_surface* srf, nu_snode* h, double x, bool u, int* found)
{
  const double lo = knot(srf->node0, u), hi = knot(srf->noden, u);
  nu_snode* next = nu_snode_next(h, u);
  if (x > knot(next, u)) {
    nu_snode* p = next;
    *found = 0;
    while (knot(p, u) < hi && nu_snode_next(p, u) && nu_snode_knot(nu_snode_next(p, u), u)) {
      p = nu_snode_next(p, u);
      if (x <= knot(p, u)) {
        *found = 1;
        break;
      }
    }
    return nu_snode_prev(p, u);
  }
  if (x >= knot(h, u)) {
    *found = 1;
    return h;
  }
  nu_snode* c = h;
  *found = 0;
  while (knot(c, u) > lo && nu_snode_prev(c, u) && nu_snode_knot(nu_snode_prev(c, u), u)) {
    c = nu_snode_prev(c, u);
    if (x >= knot(c, u)) {
      *found = 1;
      break;
    }
  }
  return c;
}

// Moves c along its row (u) or column to the last node of the run of knots
// holding the value `target` (a stored knot value of the direction).
nu_snode* toRunOf(nu_snode* c, double target, bool u)
{
  while (knot(c, u) > target && nu_snode_prev(c, u)) c = nu_snode_prev(c, u);
  while (knot(c, u) < target && nu_snode_next(c, u)) c = nu_snode_next(c, u);
  while (nu_snode_next(c, u) && nu_snode_knot(nu_snode_next(c, u), u) == nu_snode_knot(c, u))
    c = nu_snode_next(c, u);
  return c;
}

// One direction of nu_snd_srf_uv_mod: the span [k, k+1) holding x, the
// first span for anything below, the last for anything at or above its
// start.
nu_snode* modAlong(nu_surface* srf, nu_snode* c, double x, bool u)
{
  nu_snode* lastStart = nu_snode_prev(srf->noden, u);
  if (x < knot(nu_snode_next(srf->node0, u), u)) return toRunOf(c, knot(srf->node0, u), u);
  if (x >= knot(lastStart, u)) return toRunOf(c, knot(lastStart, u), u);
  c = toRunOf(c, knot(c, u), u);
  while (x < knot(c, u) && nu_snode_prev(c, u)) c = nu_snode_prev(c, u);
  while (nu_snode_next(c, u) && x >= knot(nu_snode_next(c, u), u)) c = nu_snode_next(c, u);
  return toRunOf(c, knot(c, u), u);
}

// Wraps x into [lo, hi) by the floating remainder.
void wrap(double lo, double hi, double* x)
{
  double period = hi - lo;
  if (!(period > 0.0) || (*x >= lo && *x < hi)) return;
  double r = std::fmod(*x - lo, period);
  if (r < 0.0) r += period;
  *x = lo + r;
  if (*x >= hi) *x = lo;
}

}  // namespace

int nu_find_snode(double u, double v, nu_surface* srf)
{
  if (!hasDomain(srf) || !std::isfinite(u) || !std::isfinite(v)) return 0;
  nu_snode* h = startNode(srf);
  int foundU = 0, foundV = 0;
  h = findAlong(srf, h, u, true, &foundU);
  h = findAlong(srf, h, v, false, &foundV);
  srf->node = h;
  return foundU && foundV ? 1 : 0;
}

int nu_find_snode_dir(double u, double v, double du, double dv, nu_surface* srf)
{
  if (!hasDomain(srf) || !std::isfinite(du) || !std::isfinite(dv)) return 0;
  int result = nu_find_snode(u, v, srf);
  if (!srf->node) return 0;
  nu_snode* c = srf->node;
  const double tol = NU_tol_knot;
  for (int pass = 0; pass < 2; ++pass) {
    const bool inU = pass == 0;
    const double x = inU ? u : v, dx = inU ? du : dv;
    if (x < knot(c, inU) + tol && dx < -tol) {
      if (nu_snode_knot(c, inU) == nu_snode_knot(srf->node0, inU)) {
        if (!inU) {
          srf->node = c;
          return 0;
        }
        result = 0;
      } else {
        double* k = nu_snode_knot(c, inU);
        while (nu_snode_prev(c, inU) && nu_snode_knot(c, inU) == k) c = nu_snode_prev(c, inU);
      }
    } else if (x > knot(nu_snode_next(c, inU), inU) - tol && dx > tol) {
      nu_snode* n = nu_snode_next(c, inU);
      if (nu_snode_knot(n, inU) == nu_snode_knot(srf->noden, inU)) {
        if (!inU) {
          srf->node = c;
          return 0;
        }
        result = 0;
      } else {
        c = n;
        while (nu_snode_next(c, inU) && nu_snode_knot(nu_snode_next(c, inU), inU) == nu_snode_knot(c, inU))
          c = nu_snode_next(c, inU);
      }
    }
  }
  srf->node = c;
  return result;
}

nu_snode* nu_snd_srf_uv_mod(nu_surface* srf, double* u, double* v)
{
  if (!hasDomain(srf) || !u || !v || !std::isfinite(*u) || !std::isfinite(*v)) return nullptr;
  if (srf->formu != 0) wrap(*srf->node0->u, *srf->noden->u, u);
  if (srf->formv != 0) wrap(*srf->node0->v, *srf->noden->v, v);
  nu_snode* c = srf->node ? srf->node : srf->node0;
  if (!c->u || !c->v) c = srf->node0;
  c = modAlong(srf, c, *u, true);
  return modAlong(srf, c, *v, false);
}

nu_snode* nu_snd_srf_uv(nu_surface* srf, double u, double v)
{
  if (!hasDomain(srf) || !std::isfinite(u) || !std::isfinite(v)) return nullptr;
  nu_snode* c = srf->node ? srf->node : srf->node0;
  if (!c->u || !c->v) c = srf->node0;
  c = modAlong(srf, c, u, true);
  return modAlong(srf, c, v, false);
}

int nu_set_srf_uv(nu_surface* srf, double* u, double* v)
{
  if (!hasDomain(srf) || !u || !v || !std::isfinite(*u) || !std::isfinite(*v)) return 0;
  if (srf->formu > 0) nu_period_shift(*srf->node0->u, *srf->noden->u, u);
  if (srf->formv > 0) nu_period_shift(*srf->node0->v, *srf->noden->v, v);
  return nu_find_snode(*u, *v, srf);
}
