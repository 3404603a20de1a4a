// Signed areas of pedges and the orientation of boundaries.

#include "nurbs/brep/boundary_orientation.h"

#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/scalars.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/project/brep_navigation.h"

#include <algorithm>
#include <vector>

namespace {

// Running signed area over the points added so far; the first point only sets the start. For the
// square (0,0), (1,0), (1,1), (0,1), (0,0) only the top side counts, (1 - 0) * (1 + 1) = 2, so
// twice is 2 and the area +1.
struct Polygon {
  bool started = false;
  double x = 0, y = 0, twice = 0;
  void add(double nx, double ny)
  {
    if (started) twice += (x - nx) * (y + ny);
    started = true;
    x = nx;
    y = ny;
  }
};

bool addAt(nu_spline* bs, double t, bool fromBelow, Polygon& poly)
{
  double P[3] = {};
  const int r = fromBelow ? nu_evalb1_0(t, O(bs), P) : nu_eval1_0(t, O(bs), P);
  if (r < 0) return false;
  poly.add(P[0], P[1]);
  return true;
}

bool controlPolygon(nu_spline* bs, Polygon& poly)
{
  if (!addAt(bs, *bs->node0->t, false, poly)) return false;
  // Nodes can follow noden, so the walk goes on to the real end of the chain. The first and last
  // control points are left out because the evaluated curve ends stand in for them.
  nu_cnode* last = bs->noden;
  while (last->next) last = last->next;
  for (nu_cnode* c = bs->node0->next; c && c != last; c = c->next) {
    if (!c->Pw) continue;
    double w = bs->rat == -1 ? c->Pw[bs->dim] : 1.0;
    // Written as a negation so that a NaN weight is rejected too.
    if (!(w > 0)) return false;
    poly.add(c->Pw[0] / w, c->Pw[1] / w);
  }
  return addAt(bs, *bs->noden->t, true, poly);
}

bool sampledSpans(nu_spline* bs, int k, Polygon& poly)
{
  if (!addAt(bs, *bs->node0->t, false, poly)) return false;
  for (nu_cnode* c = bs->node0; c && c != bs->noden; c = c->next) {
    const double a = *c->t, b = *c->next->t;
    // Repeated knots give spans of no length, which would only add the same point again.
    if (a == b) continue;
    // j starts at 1 because the previous span already added the point at a. The point at b is
    // evaluated from below, so it still belongs to this span.
    for (int j = 1; j <= k; ++j)
      if (!addAt(bs, a + j * (b - a) / k, j == k, poly)) return false;
  }
  bs->node = bs->noden;
  return true;
}

}  // namespace

int nu_get_te_delta_area(nu_ob* pedge, double* area, int samples)
{
  std::vector<nu_spline*> splines = nu__splines_of(pedge);
  if (splines.empty()) return -1;
  int spans = 0;
  for (nu_spline* bs : splines) {
    if (!bs->node0 || !bs->noden) return -1;
    spans += bs->n;
  }
  // With 2 samples, a single span gets min(2, 2 / 1 + 1) = 2 points, while five spans get min(2, 2
  // / 5 + 1) = 1 each.
  const int k = samples > 0 ? std::min(samples, samples / std::max(spans, 1) + 1) : 0;
  Polygon poly;
  for (nu_spline* bs : splines) {
    // Evaluation moves the spline's current node, so it is put back before the result is looked
    // at, also on failure.
    nu_cnode* saved = bs->node;
    const bool ok = samples > 0 ? sampledSpans(bs, k, poly) : controlPolygon(bs, poly);
    bs->node = saved;
    if (!ok) return -1;
  }
  *area = 0.5 * poly.twice;
  return 0;
}

int nu_get_bnd_dir_n(nu_boundary* bnd, int samples)
{
  if (!bnd) return 0;
  // Each pedge starts a polygon of its own, so a gap between neighbouring pedges is not bridged.
  // The sum is the area of the loop when their ends meet.
  double sum = 0;
  for (nu_tedge* te : nu_ring::members(bnd->te0)) {
    double a = 0;
    if (nu_get_te_delta_area(te->pedge, &a, samples) != 0) return 0;
    sum += a;
  }
  return sum > NU_tol_knot ? 1 : sum < -NU_tol_knot ? -1 : 0;
}

int nu_get_bnd_dir(nu_boundary* bnd) { return nu_get_bnd_dir_n(bnd, 2); }
