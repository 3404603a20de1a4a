/*
 * Generates sample parameters over a surface's cells or domain edges and uses them to submit a
 * smoothing term to a least-squares system. Initialisation fills one level with its first spans
 * and sample counts; each later call either moves within the current span, steps to the next
 * non-empty one, or passes to the next level. The position lives entirely in the sampler record,
 * so a walk can be interrupted and resumed. The smoothing routine runs a single cell level and
 * submits three second-derivative conditions at each sample.
 */
#include "nurbs/surfaces/lsq_surface_smoothing.h"

#include "nurbs/core/surface.h"
#include "nurbs/curves/lsq_conditions.h"

#include <algorithm>

namespace {

// Along u (or v) from node: the last node of the run sharing its knot.
nu_snode* endOfRun(nu_snode* node, bool alongU)
{
  // Compares knot pointers, not values: nodes of a multiple knot must share one knot object to be
  // recognised as a run.
  for (;;) {
    nu_snode* next = alongU ? node->unext : node->vnext;
    if (!next || (alongU ? next->u != node->u : next->v != node->v)) return node;
    node = next;
  }
}

// Expects node to be the last of its run and to lie before the end of the domain, since the
// following node is used without a null test.
nu_snode* stepNode(nu_snode* node, bool alongU) { return endOfRun(alongU ? node->unext : node->vnext, alongU); }
double knot(const nu_snode* node, bool alongU) { return alongU ? *node->u : *node->v; }

int nonEmptySpans(nu_snode* start, bool alongU, double end)
{
  int count = 0;
  for (nu_snode* n = endOfRun(start, alongU); knot(n, alongU) < end; n = stepNode(n, alongU)) ++count;
  return count;
}

int samplesPerSpan(int a, int deg, int spans, int distinct)
{
  // The default spreads roughly one sample per control point over the non-empty spans, rounded
  // down, plus one: 4 spans of degree 3, all non-empty, give 6 / 4 + 1 = 2.
  if (a == 0) return (spans + deg - 1) / std::max(1, distinct) + 1;
  return a < 0 ? deg - a : a;
}

// The span starting at node: its start and sub-step.
void setSpan(nu_snode* node, bool alongU, int count, double* start, double* step)
{
  *start = knot(node, alongU);
  *step = (knot(stepNode(node, alongU), alongU) - *start) / count;
}

bool usesU(int mode) { return mode == 1 || mode == 10 || mode == 12; }
bool usesV(int mode) { return mode == 1 || mode == 11 || mode == 13; }

// Samples sit in the middle of the sub-steps, so they stay off the knots: two samples on [0, 1]
// fall at 0.25 and 0.75. An edge level pins the other parameter to the matching end of the domain.
void placeSample(nu_haze_srf_sampler* hz, const nu_haze_srf_level& L)
{
  hz->u = usesU(L.mode) ? L.u0 + L.du / 2 + L.i * L.du : (L.mode == 11 ? L.uend : *L.srf->node0->u);
  hz->v = usesV(L.mode) ? L.v0 + L.dv / 2 + L.j * L.dv : (L.mode == 12 ? L.vend : *L.srf->node0->v);
}

// Moves to the level's next sample: 1 in the same cell, -1 a new cell or
// span, 0 when the level is done.
int advanceLevel(nu_haze_srf_level& L)
{
  if (usesV(L.mode) && L.mode == 1 && L.j + 1 < L.b) return ++L.j, 1;
  if (usesU(L.mode) && L.i + 1 < L.a) {
    L.j = 0;
    return ++L.i, 1;
  }
  if (!usesU(L.mode) && L.j + 1 < L.b) return ++L.j, 1;
  L.i = L.j = 0;
  if (usesU(L.mode)) {
    nu_snode* next = stepNode(L.cell, true);
    if (knot(next, true) < L.uend) {
      L.cell = next;
      setSpan(L.cell, true, L.a, &L.u0, &L.du);
      return -1;
    }
    if (L.mode != 1) return 0;
    // The row of cells is finished: u returns to its first non-empty span before v moves on.
    // Levels along a v edge reach the v step directly.
    L.cell = endOfRun(L.srf->node0, true);
    setSpan(L.cell, true, L.a, &L.u0, &L.du);
  }
  nu_snode* next = stepNode(L.row, false);
  if (knot(next, false) >= L.vend) return 0;
  L.row = next;
  setSpan(L.row, false, L.b, &L.v0, &L.dv);
  return -1;
}

}  // namespace

int nu_haze_srf_init(nu_surface* srf, int a, int b, nu_haze_srf_sampler* hz, int mode)
{
  int m = mode < 0 ? -mode : mode;
  if (m != 1 && (m < 10 || m > 13)) return -1;
  // Only appending reads the old contents of hz, so a positive mode may be used on an
  // uninitialised sampler, while a negative one needs an earlier positive call.
  if (mode < 0 && hz->last >= 9) return -1;
  int index = mode > 0 ? 0 : hz->last + 1;
  nu_haze_srf_level& L = hz->levels[index];
  L.mode = m;
  L.first = 1;
  L.srf = srf;
  L.uend = *srf->noden->u;
  L.vend = *srf->noden->v;
  L.a = samplesPerSpan(a, srf->mu, srf->nu, nonEmptySpans(srf->node0, true, L.uend));
  L.b = samplesPerSpan(b, srf->mv, srf->nv, nonEmptySpans(srf->node0, false, L.vend));
  L.i = L.j = 0;
  L.cell = endOfRun(srf->node0, true);
  L.row = endOfRun(srf->node0, false);
  setSpan(L.cell, true, L.a, &L.u0, &L.du);
  setSpan(L.row, false, L.b, &L.v0, &L.dv);
  hz->last = index;
  // Appending leaves state and level alone, so a level has to be added before the walk has
  // finished to be visited.
  if (mode > 0) {
    hz->state = -1;
    hz->level = 0;
  }
  return index;
}

int nu_haze_srf(nu_haze_srf_sampler* hz)
{
  if (hz->state == -1) hz->state = 0;
  while (hz->state == 0) {
    nu_haze_srf_level& L = hz->levels[hz->level];
    if (L.first) {
      L.first = 0;
      placeSample(hz, L);
      return -2;
    }
    int r = advanceLevel(L);
    if (r != 0) {
      placeSample(hz, L);
      return r;
    }
    // The loop then reports the new level's first sample as -2. Once state is 1, further calls
    // keep returning 0.
    if (hz->level < hz->last) ++hz->level;
    else hz->state = 1;
  }
  return 0;
}

void nu_haze_srf_smooth(nu_mvls* ls, int k, double x, int* status)
{
  nu_ob* ob = ls->mvs[k]->ob;
  if (!ob || ob->id != NU_SURFACE_ID) {
    *status = 1;
    return;
  }
  *status = 0;
  auto* srf = reinterpret_cast<nu_surface*>(ob);
  double w = x / (srf->mu * srf->mv);
  nu_haze_srf_sampler hz;
  nu_haze_srf_init(srf, 0, 0, &hz, 1);
  const int orders[3][2] = {{2, 0}, {1, 1}, {0, 2}};
  const double weights[3] = {w, 2 * w, w};
  while (nu_haze_srf(&hz) != 0) {
    double uv[2] = {hz.u, hz.v};
    for (int o = 0; o < 3; ++o) {
      int st;
      // The largest status is kept, so a later success does not hide an earlier problem.
      nu_mvls_sc_dp(ls, 1.0, nullptr, k, uv, orders[o], weights[o], &st);
      *status = std::max(*status, st);
      if (st == 911) return;
    }
  }
}
