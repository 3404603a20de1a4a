#include "nurbs/api/spline_knot_helpers.h"

#include "nurbs/api/spline_knot_pointers.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/hooks.h"

#include <algorithm>
#include <cmath>

double NUI_getLargestKnot(const nu_spline* bs)
{
  if (!bs || !bs->node0 || !bs->noden) return 1e-10;
  const nu_cnode* first = NUI_getFirstSplineNode(bs);
  const nu_cnode* last = NUI_getLastSplineNode(bs);
  double largest = 1e-10;
  if (first->t) largest = std::max(largest, std::fabs(*first->t));
  if (last->t) largest = std::max(largest, std::fabs(*last->t));
  return largest;
}

void NUI_knotPointersSeparate(nu_spline* bs)
{
  // Compared with the double the previous node held before it got its own,
  // so a third node of a run is separated too.
  const double* before = nullptr;
  for (nu_cnode* c = NUI_getFirstSplineNode(bs); c && c->t; c = c->next) {
    double* held = c->t;
    if (held == before) {
      double* fresh = nu_bld_knot(*held);
      if (!fresh) return;
      c->t = fresh;
    }
    before = held;
  }
}

void NUI_knotPointersJoinTol(nu_spline* bs, double tol)
{
  NUI_knotPointersSeparate(bs);
  nu_cnode* first = NUI_getFirstSplineNode(bs);
  if (!first) return;
  for (nu_cnode* c = first->next; c; c = c->next) {
    if (!c->t || !c->prev->t || c == bs->noden || c->t == c->prev->t) continue;
    if (*c->t - *c->prev->t <= tol) {
      nu_dal_dbl(&c->t, 1);
      c->t = c->prev->t;
    }
  }
}

void NUI_knotPointersJoin(nu_spline* bs) { NUI_knotPointersJoinTol(bs, NUI_getLargestKnot(bs) * 1e-10); }

double* NUI_knotValuesSeparate(nu_spline* bs, double factor, int separate)
{
  nu_cnode* first = NUI_getFirstSplineNode(bs);
  nu_cnode* last = NUI_getLastSplineNode(bs);
  double gap = (*last->t - *first->t) * factor;
  if (gap < 1e-10) gap = 1e-10;
  if (separate) {
    nu_cnode* c = bs->node0;
    for (int i = 0; i < bs->n && c && c->next; ++i, c = c->next)
      if (c->next->t == c->t) c->next->t = nu_bld_knot(*c->t);
  }
  double offset = 0.0;
  double previous = *first->t;
  for (nu_cnode* c = first->next; c; c = c->next) {
    if (c->t == c->prev->t) continue;
    const double value = *c->t;
    if (std::fabs(value - previous) < gap) offset += gap;
    previous = value;
    *c->t = value + offset;
  }
  return last->t;
}

int NUI_knotsScale(nu_spline* bs, double s)
{
  nu_cnode* first = NUI_getFirstSplineNode(bs);
  const double a = *first->t;
  for (nu_cnode* c = first->next; c && c != first && c->t; c = c->next)
    if (c->t != c->prev->t) *c->t = a + s * (*c->t - a);
  return 1;
}
