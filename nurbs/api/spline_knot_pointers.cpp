#include "nurbs/api/spline_knot_pointers.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/startup.h"

#include <algorithm>
#include <cmath>

namespace {

// Gives the nodes from first on that share old a new double holding the
// same value (stopping at the first node that does not).
void newDoubleForRun(nu_cnode* first, const double* old)
{
  double* fresh = nu_bld_knot(*old);
  for (nu_cnode* c = first; c && c->t == old; c = c->next) c->t = fresh;
}

// The last node of the run that starts at c, and its length.
nu_cnode* runEnd(nu_cnode* c, int& length)
{
  length = 1;
  while (c->next && c->next->t == c->t) {
    c = c->next;
    ++length;
  }
  return c;
}

// One pass over the runs; true when it changed something.
bool multiplicityPass(nu_spline* bs)
{
  const int width = nu_bs_width(bs);
  for (nu_cnode* run = NUI_getFirstSplineNode(bs); run;) {
    int k = 0;
    nu_cnode* last = runEnd(run, k);
    nu_cnode* after = last->next;
    if (k > bs->m) {
      while (bs->n > 1 && k > bs->m && last != bs->node0 && last != bs->noden) {
        nu_cnode* doomed = last;
        last = last->prev;
        nu_db_cnd(&doomed, width);
        --bs->n;
        --k;
      }
      if (k > bs->m) {
        nu_cnode* extra = run;
        for (int i = 0; i < bs->m; ++i) extra = extra->next;
        double* raised = nu_bld_knot(*run->t + 1e-10);
        for (nu_cnode* c = extra; c != after; c = c->next) c->t = raised;
      }
      return true;
    }
    if (after && after->t && *after->t - *run->t < 1e-10) {
      const double diff = *after->t - *run->t;
      const double r = 0.5 * (std::fabs(*after->t) + std::fabs(*run->t)) * 1e-15;
      *after->t += (r > 1e-10 ? r : 2e-10) - diff;
      return true;
    }
    run = after;
  }
  return false;
}

}  // namespace

nu_cnode* NUI_getFirstSplineNode(const nu_spline* bs)
{
  if (!bs || !bs->node0) return nullptr;
  nu_cnode* c = bs->node0;
  while (c->prev) c = c->prev;
  return c;
}

nu_cnode* NUI_getLastSplineNode(const nu_spline* bs)
{
  if (!bs || !bs->noden) return nullptr;
  nu_cnode* c = bs->noden;
  while (c->next) c = c->next;
  return c;
}

double NUI_getLargestSplineKnot(const nu_spline* bs)
{
  if (!bs || !bs->node0 || !bs->noden || !bs->node0->t || !bs->noden->t) return 0.0;
  const nu_cnode* first = NUI_getFirstSplineNode(bs);
  const nu_cnode* last = NUI_getLastSplineNode(bs);
  if (!first->t || !last->t) return 0.0;
  return std::max({std::fabs(*first->t), std::fabs(*last->t), 1e-10});
}

void NUI_separateSplineKnotPointers(nu_spline* bs)
{
  // Compared with the double the node before held before it was given its
  // own.
  const double* before = nullptr;
  for (nu_cnode* c = NUI_getFirstSplineNode(bs); c && c->t; c = c->next) {
    const double* held = c->t;
    if (held == before) c->t = nu_bld_knot(*held);
    before = held;
  }
}

void NUI_joinSplineKnotPointers(nu_spline* bs)
{
  NUI_separateSplineKnotPointers(bs);
  nu_cnode* first = NUI_getFirstSplineNode(bs);
  if (!first || !bs->noden) return;
  const double tol = std::max(NU_tol_knot, 1e-10 * NUI_getLargestSplineKnot(bs));
  for (nu_cnode* c = first->next; c; c = c->next)
    if (c->t && c->prev->t && *c->t - *c->prev->t < tol) {
      nu_dal_dbl(&c->t, 1);
      c->t = c->prev->t;
    }
  if (bs->node0->next && bs->node0->next->t == bs->node0->t) newDoubleForRun(bs->node0->next, bs->node0->t);
  if (bs->noden->prev && bs->noden->prev->t == bs->noden->t) newDoubleForRun(bs->noden, bs->noden->t);
  while (multiplicityPass(bs)) {
  }
}
