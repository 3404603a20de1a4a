// Knot vectors: parametrisation, uniform and averaged knots, re-spacing,
// chord length.

#include "nurbs/curves/knot_vectors.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/curve_form.h"

#include <cmath>
#include <vector>

namespace {

nu_cnode* firstNode(nu_cnode* c)
{
  while (c && c->prev) c = c->prev;
  return c;
}

// The m - 1 nodes before node0 share node0's double, those after noden
// share noden's.
void clampEnds(nu_spline* bs)
{
  // Only pointers are reassigned here, so the old outer knots must already be released.
  // Afterwards, changing the end double moves the whole clamped run.
  for (nu_cnode* c = bs->node0->prev; c; c = c->prev) c->t = bs->node0->t;
  for (nu_cnode* c = bs->noden->next; c; c = c->next) c->t = bs->noden->t;
}

// At least one span is required, so the callers can step from node0 to its successor without a
// test.
bool ready(const nu_spline* bs) { return bs && bs->node0 && bs->noden && bs->n >= 1; }

}  // namespace

// Type 0 spaces knots by chord length, 1 by unit steps, 2 by square roots of the chords, and 3
// takes the parameter stored behind each point's coordinates. Type 3 falls back to 1 unless every
// parameter exceeds its predecessor by at least NU_tol_knot.
void nu_set_bs_kn(nu_spline* bs, nu_cpoint* pts, unsigned type)
{
  if (!ready(bs) || !pts || type > 3) return;
  const int d = bs->dim;
  if (type == 3) {
    bool increasing = true;
    for (nu_cpoint* p = pts; p->next && increasing; p = p->next)
      increasing = p->next->P[d] - p->P[d] >= NU_tol_knot;
    if (increasing) {
      nu__bs_release_knots(bs);
      nu_cpoint* p = pts;
      for (nu_cnode* c = bs->node0; p; c = c->next, p = p->next) {
        c->t = nu_bld_knot(p->P[d]);
        if (c == bs->noden) break;
      }
      clampEnds(bs);
      return;
    }
    type = 1;
  }
  if (type == 2 && bs->n == 1) type = 0;
  nu__bs_release_knots(bs);
  bs->node0->t = nu_bld_knot(0.0);
  double total = 0;
  nu_cpoint* p = pts;
  nu_cnode* c = bs->node0;
  for (int i = 0; i < bs->n; ++i, c = c->next) {
    double step = 1.0;
    if (type != 1) {
      double dist = p && p->next ? nu_v_dist(p->P, p->next->P, d) : NU_tol_dist;
      // Coincident or missing points still get a step above zero, so no interior span collapses.
      if (dist < NU_tol_dist) dist = NU_tol_dist;
      total += dist;
      step = type == 2 ? std::sqrt(dist) : dist;
    }
    c->next->t = nu_bld_knot(*c->t + step);
    if (p) p = p->next;
  }
  if (type == 2) {
    // Square-root steps are stretched to the total chord length. Chords 1 and 4 give knots 0, 1,
    // 3, which become 0, 5/3, 5; the last is set directly, free of rounding.
    const double last = *bs->noden->t;
    const double scale = last != 0.0 ? total / last : 1.0;
    for (nu_cnode* k = bs->node0->next; k != bs->noden; k = k->next) *k->t *= scale;
    *bs->noden->t = total;
  }
  clampEnds(bs);
}

void nu_set_bs_unif_kn(double a, double b, nu_spline* bs)
{
  if (!ready(bs)) return;
  nu__bs_release_knots(bs);
  const double h = bs->n > 0 ? (b - a) / bs->n : 0.0;
  double value = a;
  for (nu_cnode* c = bs->node0;; c = c->next) {
    // The last knot is b itself, not the accumulated sum, so rounding cannot shift the domain end.
    c->t = nu_bld_knot(c == bs->noden ? b : value);
    if (c == bs->noden) break;
    value = *c->t + h;
  }
  // A periodic spline continues the spacing outside the domain: for [0, 1] with four spans the
  // neighbours are -0.25 and 1.25.
  if (nu_get_form_bs(bs) == 2) {
    for (nu_cnode* c = bs->node0; c->prev; c = c->prev) c->prev->t = nu_bld_knot(*c->t - h);
    for (nu_cnode* c = bs->noden; c->next; c = c->next) c->next->t = nu_bld_knot(*c->t + h);
  } else {
    clampEnds(bs);
  }
}

// Each span becomes the mean of the corresponding spans of up to count splines; spans 1 and 3 give
// 2. The first node of the whole list gets 0, not node0.
void nu_set_bs_ave_kn(int count, nu_spline* first, nu_spline* dst)
{
  if (!ready(dst) || !first || count < 1) return;
  std::vector<nu_cnode*> walkers;
  nu_spline* s = first;
  for (int k = 0; k < count && s; ++k, s = s->next) {
    if (!s->node0) return;
    walkers.push_back(firstNode(s->node0));
  }
  nu__bs_release_knots(dst);
  nu_cnode* c = firstNode(dst->node0);
  c->t = nu_bld_knot(0.0);
  for (c = c->next; c; c = c->next) {
    // Multiplicity follows the first spline alone and is recognised by a shared double, so the
    // splines should already be compatible.
    if (walkers[0]->next && walkers[0]->next->t == walkers[0]->t) {
      c->t = c->prev->t;
    } else {
      double sum = 0;
      for (nu_cnode* w : walkers)
        if (w->next) sum += *w->next->t - *w->t;
      c->t = nu_bld_knot(*c->prev->t + sum / static_cast<double>(walkers.size()));
    }
    for (nu_cnode*& w : walkers)
      if (w->next) w = w->next;
  }
  for (s = first; count-- > 0 && s; s = s->next) s->node = s->node0;
}

// Each span of dst is the mean distance between corresponding control points of two successive
// splines, so dst with n spans expects n + 1 of them.
void nu_set_cnd_ave_kn(nu_spline* first, nu_spline* dst)
{
  if (!ready(dst) || !first || !first->node0) return;
  nu__bs_release_knots(dst);
  dst->node0->t = nu_bld_knot(0.0);
  const int points = first->n + first->m, d = first->dim;
  nu_spline* a = first;
  nu_cnode* c = dst->node0;
  for (int i = 1; i <= dst->n; ++i, c = c->next, a = a->next) {
    nu_spline* b = a ? a->next : nullptr;
    double sum = 0;
    const nu_cnode* p = a ? a->node0 : nullptr;
    const nu_cnode* q = b ? b->node0 : nullptr;
    for (int k = 0; k < points && p && q; ++k, p = p->next, q = q->next) sum += nu_v_dist(p->Pw, q->Pw, d);
    c->next->t = nu_bld_knot(*c->t + sum / points);
    if (!b) break;
  }
  clampEnds(dst);
}

// Moves the k knots after the current node, spacing them by the chords through pts between two
// fixed knots.
void nu_set_bs_new_kn(nu_spline* bs, int k, nu_cpoint* pts)
{
  if (!ready(bs) || k < 1) return;
  nu_cnode* B = bs->node ? bs->node : bs->node0;
  nu_cnode* C = B;
  for (int i = 0; i <= k && C; ++i) C = C->next;
  if (!C) return;
  const double b = *B->t, c = *C->t;
  const int d = bs->dim;
  std::vector<double> X0(d), X1(d);
  // Both end points are evaluated before any knot is overwritten, while the curve still has its
  // old shape.
  nu_eval_bs_0(b, bs, X0.data());
  nu_eval_bs_0(c, bs, X1.data());
  std::vector<double> chords;
  const double* previous = X0.data();
  double total = 0;
  nu_cpoint* p = pts;
  for (int i = 0; i < k && p; ++i, p = p->next) {
    total += nu_v_dist(previous, p->P, d);
    chords.push_back(total);
    previous = p->P;
  }
  total += nu_v_dist(previous, X1.data(), d);
  // All points on one spot: the run is spaced evenly.
  nu_cnode* n = B->next;
  // With b = 0, c = 2 and chords 1, 2, 1 the knots become 0.5 and 1.5. Writing through the pointer
  // also moves any node sharing that double.
  for (std::size_t i = 0; i < chords.size() && n; ++i, n = n->next)
    *n->t = total > 0 ? b + (c - b) * chords[i] / total : b + (c - b) * static_cast<double>(i + 1) / (k + 1);
  bs->node = B;
}

double nu_d_chd_bs(nu_spline* bs)
{
  if (!ready(bs)) return 0.0;
  const int d = bs->dim;
  std::vector<double> P(d), M(d), Q(d);
  nu_set_pt_soe_bs(bs, 0, P.data());
  double length = 0;
  for (nu_cnode* c = bs->node0->next;; c = c->next) {
    const double t0 = *c->prev->t, t1 = *c->t;
    // Repeated knots enclose no curve and are skipped; other spans contribute two chords through
    // their parameter midpoint.
    if (t1 != t0) {
      nu_eval_bs_0(t0, bs, P.data());
      nu_eval_bs_0(0.5 * (t0 + t1), bs, M.data());
      nu_eval_bs_0(t1, bs, Q.data());
      length += nu_v_dist(M.data(), P.data(), d) + nu_v_dist(Q.data(), M.data(), d);
    }
    if (c == bs->noden) break;
  }
  return length;
}

void nu_kn_bs_to_ary(const nu_spline* bs, double* out)
{
  if (!ready(bs) || !out) return;
  // out addresses node0's knot, so the caller must provide m - 1 doubles before it: for m = 4
  // writing starts at out[-3].
  double* o = out - (bs->m - 1);
  for (const nu_cnode* c = firstNode(bs->node0); c; c = c->next) *o++ = c->t ? *c->t : 0.0;
}

// Copies count only when they share one double; equal values stored separately do not. Any node of
// the run gives the same result.
int nu_mlt_kn_bs(const nu_cnode* node)
{
  if (!node || !node->t) return 0;
  const nu_cnode* c = node;
  while (c->prev && c->prev->t == node->t) c = c->prev;
  int k = 0;
  for (; c && c->t == node->t; c = c->next) ++k;
  return k;
}
