#include "nurbs/api/surface_knot_pointers.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/startup.h"
#include "nurbs/api/tolerances.h"
#include "nurbs/surfaces/surface_knots.h"
#include "nurbs/surfaces/surface_parameters.h"

#include <algorithm>
#include <cmath>

namespace {

// The u functions walk columns along the first row, the v functions rows
// down the first column: "line" is that walk, "cross line" the column
// (row) a line node stands for.
double*& knotOf(nu_snode* n, bool u) { return u ? n->u : n->v; }

nu_snode* lineStart(nu_snode* n, bool u)
{
  while (n && nu_snode_prev(n, u)) n = nu_snode_prev(n, u);
  return n;
}

nu_snode* lineEnd(nu_snode* n, bool u)
{
  while (n && nu_snode_next(n, u)) n = nu_snode_next(n, u);
  return n;
}

// Stores the knot double in every node of the cross line through n.
void setCross(nu_snode* n, bool u, double* knot)
{
  for (nu_snode* c = lineStart(n, !u); c; c = nu_snode_next(c, !u)) knotOf(c, u) = knot;
}

// Gives the lines from first on that share old a new double holding the
// same value (stopping at the first line that does not).
void newDoubleForRun(nu_snode* first, const double* old, bool u)
{
  double* fresh = nu_bld_knot(*old);
  for (nu_snode* c = first; c && knotOf(c, u) == old;) {
    nu_snode* next = nu_snode_next(c, u);
    setCross(c, u, fresh);
    c = next;
  }
}

// The last line of the run that starts at c, and its length.
nu_snode* runEnd(nu_snode* c, bool u, int& length)
{
  length = 1;
  while (nu_snode_next(c, u) && knotOf(nu_snode_next(c, u), u) == knotOf(c, u)) {
    c = nu_snode_next(c, u);
    ++length;
  }
  return c;
}

// One multiplicity and spacing pass along node0's line; true when it
// changed something.
bool multiplicityPass(nu_surface* srf, bool u)
{
  const int m = u ? srf->mu : srf->mv;
  for (nu_snode* run = lineStart(srf->node0, u); run;) {
    int k = 0;
    nu_snode* last = runEnd(run, u, k);
    nu_snode* after = nu_snode_next(last, u);
    if (k > m) {
      nu_snode* extra = run;
      for (int i = 0; i < m; ++i) extra = nu_snode_next(extra, u);
      double* raised = nu_bld_knot(*knotOf(run, u) + 1e-10);
      for (nu_snode* c = extra; c != after; c = nu_snode_next(c, u)) setCross(c, u, raised);
      return true;
    }
    if (after && knotOf(after, u) && *knotOf(after, u) - *knotOf(run, u) < 1e-10) {
      double& next = *knotOf(after, u);
      const double diff = next - *knotOf(run, u);
      const double r = 0.5 * (std::fabs(next) + std::fabs(*knotOf(run, u))) * 1e-15;
      next += (r > 1e-10 ? r : 2e-10) - diff;
      return true;
    }
    run = after;
  }
  return false;
}

double largestKnot(const nu_surface* srf, bool u)
{
  if (!srf || !srf->node0 || !srf->noden || !knotOf(srf->node0, u) || !knotOf(srf->noden, u)) return 0.0;
  const nu_snode* first = lineStart(srf->node0, u);
  const nu_snode* last = lineEnd(srf->noden, u);
  const double* a = u ? first->u : first->v;
  const double* b = u ? last->u : last->v;
  if (!a || !b) return 0.0;
  return std::max({std::fabs(*a), std::fabs(*b), 1e-10});
}

void separate(nu_surface* srf, bool u)
{
  // Compared with the double the line before held before it was given its
  // own.
  const double* before = nullptr;
  for (nu_snode* c = NUI_getFirstSurfaceNode(srf); c && knotOf(c, u); c = nu_snode_next(c, u)) {
    double* held = knotOf(c, u);
    if (held == before) setCross(c, u, nu_bld_knot(*held));
    before = held;
  }
}

// Along the line from start (stepping forwards or backwards), every line
// after start that still holds start's double gets a double of its own.
void separateEndRun(nu_snode* start, bool u, bool forwards)
{
  if (!start || !knotOf(start, u)) return;
  const double* shared = knotOf(start, u);
  for (nu_snode* c = forwards ? nu_snode_next(start, u) : nu_snode_prev(start, u); c && knotOf(c, u) == shared;
       c = forwards ? nu_snode_next(c, u) : nu_snode_prev(c, u))
    setCross(c, u, nu_bld_knot(*shared));
}

void separateEnds(nu_surface* srf, bool u)
{
  separateEndRun(NUI_getFirstSurfaceNode(srf), u, true);
  separateEndRun(NUI_getLastSurfaceNode(srf), u, false);
}

// The lines after node0, over at most the span count of the direction,
// that share the double the line before them held get one of their own.
void splitDomainRuns(nu_surface* srf, bool u)
{
  const int spans = u ? srf->nu : srf->nv;
  const double* before = knotOf(srf->node0, u);
  nu_snode* c = nu_snode_next(srf->node0, u);
  for (int i = 0; i < spans && c && knotOf(c, u); ++i, c = nu_snode_next(c, u)) {
    double* held = knotOf(c, u);
    if (held == before) setCross(c, u, nu_bld_knot(*held));
    before = held;
  }
}

// Moves distinct knots closer than the step apart, shifting every later
// knot by the accumulated amount so the order is kept.
void spreadCloseKnots(nu_surface* srf, bool u)
{
  double knotTolerance = 0.0;
  NUI_getKnotTolerance(&knotTolerance);
  const double first = *knotOf(lineStart(srf->node0, u), u);
  const double last = *knotOf(lineEnd(srf->noden, u), u);
  const double step = std::max(knotTolerance * (last - first), 1e-10);
  nu_snode* c = lineStart(srf->node0, u);
  double previousValue = *knotOf(c, u);
  double shift = 0.0;
  for (c = nu_snode_next(c, u); c && knotOf(c, u); c = nu_snode_next(c, u)) {
    if (knotOf(c, u) == knotOf(nu_snode_prev(c, u), u)) continue;
    const double value = *knotOf(c, u);
    if (std::fabs(value - previousValue) < step) shift += step;
    *knotOf(c, u) = value + shift;
    previousValue = value;
  }
}

void join(nu_surface* srf, bool u)
{
  separate(srf, u);
  nu_snode* first = NUI_getFirstSurfaceNode(srf);
  if (!first || !srf->noden) return;
  const double tol = std::max(NU_tol_knot, 1e-10 * largestKnot(srf, u));
  for (nu_snode* c = nu_snode_next(first, u); c; c = nu_snode_next(c, u)) {
    nu_snode* prev = nu_snode_prev(c, u);
    if (knotOf(c, u) && knotOf(prev, u) && *knotOf(c, u) - *knotOf(prev, u) < tol) {
      double* own = knotOf(c, u);
      nu_dal_dbl(&own, 1);
      setCross(c, u, knotOf(prev, u));
    }
  }
  nu_snode* a = srf->node0;
  if (nu_snode_next(a, u) && knotOf(nu_snode_next(a, u), u) == knotOf(a, u))
    newDoubleForRun(nu_snode_next(a, u), knotOf(a, u), u);
  nu_snode* e = srf->noden;
  if (nu_snode_prev(e, u) && knotOf(nu_snode_prev(e, u), u) == knotOf(e, u)) newDoubleForRun(e, knotOf(e, u), u);
  while (multiplicityPass(srf, u)) {
  }
}

int removeOverMultiple(nu_surface* srf, bool u)
{
  nu_snode* q = NUI_getFirstSurfaceNode(srf);
  if (!q) return 0;
  const int m = u ? srf->mu : srf->mv;
  while (q) {
    const double* cell = knotOf(q, u);
    int k = 0;
    runEnd(q, u, k);
    for (; k > m && q; --k) {
      srf->node = q;
      q = nu_snode_next(q, u);
      int status = 0;
      nu_srf_rem_kn(srf, u ? 0 : 1, -1, 0, &status);
    }
    while (q && knotOf(q, u) == cell) q = nu_snode_next(q, u);
  }
  srf->node = srf->node0;
  return 0;
}

}  // namespace

nu_snode* NUI_getFirstSurfaceNode(const nu_surface* srf)
{
  if (!srf || !srf->node0) return nullptr;
  return lineStart(lineStart(srf->node0, true), false);
}

nu_snode* NUI_getLastSurfaceNode(const nu_surface* srf)
{
  if (!srf || !srf->noden) return nullptr;
  return lineEnd(lineEnd(srf->noden, true), false);
}

nu_snode* NUI_getFirstSurfaceNodeU(nu_snode* node) { return lineStart(node, true); }
nu_snode* NUI_getLastSurfaceNodeU(nu_snode* node) { return lineEnd(node, true); }
nu_snode* NUI_getFirstSurfaceNodeV(nu_snode* node) { return lineStart(node, false); }
nu_snode* NUI_getLastSurfaceNodeV(nu_snode* node) { return lineEnd(node, false); }

double NUI_getLargestKnotU(const nu_surface* srf) { return largestKnot(srf, true); }
double NUI_getLargestKnotV(const nu_surface* srf) { return largestKnot(srf, false); }
void NUI_separateKnotPointersInU(nu_surface* srf) { separate(srf, true); }
void NUI_separateKnotPointersInV(nu_surface* srf) { separate(srf, false); }
void NUI_separateEndKnotPointersInU(nu_surface* srf) { separateEnds(srf, true); }
void NUI_separateEndKnotPointersInV(nu_surface* srf) { separateEnds(srf, false); }
void NUI_joinKnotPointersInU(nu_surface* srf) { join(srf, true); }
void NUI_joinKnotPointersInV(nu_surface* srf) { join(srf, false); }
int NUI_removeOverMultipleKnotsInU(nu_surface* srf) { return removeOverMultiple(srf, true); }
int NUI_removeOverMultipleKnotsInV(nu_surface* srf) { return removeOverMultiple(srf, false); }

void NUI_separateSurfaceKnots(nu_surface* srf, int split)
{
  if (!srf || !srf->node0 || !srf->noden) return;
  if (split) {
    splitDomainRuns(srf, true);
    splitDomainRuns(srf, false);
  }
  spreadCloseKnots(srf, true);
  spreadCloseKnots(srf, false);
}

void NUI_scaleSurfaceKnots(nu_surface* srf, int force)
{
  if (!srf || !srf->node0 || !srf->noden) return;
  if (force || *srf->noden->u - *srf->node0->u < srf->nu) nu_srf_chv_lnu(srf, 0.0, srf->nu);
  if (force || *srf->noden->v - *srf->node0->v < srf->nv) nu_srf_chv_lnv(srf, 0.0, srf->nv);
  NUI_separateSurfaceKnots(srf, 0);
}
