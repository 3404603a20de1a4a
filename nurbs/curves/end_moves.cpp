// End moves on splines: the end-span insertion, clamping, extension to a
// point and joining two ends.

#include "nurbs/curves/end_moves.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/knot_insertion.h"

#include <cmath>
#include <set>
#include <vector>

namespace {

// Signed walk along the node list; null when the list runs out before k steps.
nu_cnode* step(nu_cnode* c, int k)
{
  for (; k > 0 && c; --k) c = c->next;
  for (; k < 0 && c; ++k) c = c->prev;
  return c;
}

// Rational points with real coordinates (x, w) to (w x, w) and back.
void toHomogeneous(const nu_spline* bs, double* p, bool forward)
{
  // Only rat 1 stores real coordinates beside the weight; other points pass through unchanged.
  if (bs->rat != 1) return;
  const int d = bs->dim;
  const double w = p[d];
  for (int i = 0; i < d; ++i) p[i] = forward ? p[i] * w : (w != 0.0 ? p[i] / w : p[i]);
}

// Every node from `from` along `dir` (1 after, -1 before) shares end's
// cell; end gets its own cell when a node on the other side shared it, and
// takes the value x.
void clampAt(nu_cnode* end, int dir, double x)
{
  // Repeated knots share one cell, so the set makes sure a replaced cell is released only once.
  std::set<double*> freed;
  nu_cnode* other = dir > 0 ? end->prev : end->next;
  // Writing x through a cell shared with the neighbour inside the curve would move that knot as
  // well.
  if (other && other->t == end->t) end->t = nu_bld_knot(x);
  for (nu_cnode* c = dir > 0 ? end->next : end->prev; c; c = dir > 0 ? c->next : c->prev) {
    if (c->t != end->t && freed.insert(c->t).second) {
      double* t = c->t;
      nu_dal_dbl(&t, 1);
    }
    c->t = end->t;
  }
  *end->t = x;
}

// The end move at noden (dir 1) or node0 (dir -1): the span's points and
// knots gathered in the order the computation expects.
int moveEnd(nu_spline* bs, double x, int dir)
{
  if (!bs || !bs->node0 || !bs->noden) return 0;
  const int m = bs->m;
  nu_cnode* end = dir > 0 ? bs->noden : bs->node0;
  nu_cnode* inner = step(end, -dir);
  if (!inner) return 0;
  // Written as negated comparisons so that a NaN x is refused too.
  if (dir > 0 ? !(x > *inner->t + NU_tol_knot) : !(x < *inner->t - NU_tol_knot)) return 0;
  std::vector<double> K(static_cast<std::size_t>(2 * m));
  // K[m] is the end itself. For dir -1 the walk is mirrored and the knots come out descending,
  // which lets one computation serve both ends.
  for (int j = -m; j < m; ++j) {
    nu_cnode* c = step(end, dir * j);
    if (!c || !c->t) return 0;
    K[static_cast<std::size_t>(j + m)] = *c->t;
  }
  std::vector<double*> P(static_cast<std::size_t>(m + 1));
  // The end being moved has its control point last: for dir 1 the points run from inner to m nodes
  // after it, for dir -1 from m nodes after node0 back to node0. All lookups finish before
  // anything is written, so a 0 leaves the spline unchanged.
  for (int j = -1; j < m; ++j) {
    nu_cnode* c = dir > 0 ? step(inner, j + 1) : step(end, m - 1 - j);
    if (!c || !c->Pw) return 0;
    P[static_cast<std::size_t>(j + 1)] = c->Pw;
  }
  // The blends are linear only in homogeneous coordinates, hence the conversion around the call.
  for (double* p : P) toHomogeneous(bs, p, true);
  nu_xtd_bs_comp(P.data() + 1, K.data() + m, x, m, nu_bs_width(bs));
  for (double* p : P) toHomogeneous(bs, p, false);
  clampAt(end, dir, x);
  nu_set_form_bs_invalid(bs);
  nu_boxdel(O(bs));
  return 1;
}

// Multiplicity of the end's cell counted outwards (dir 1 after noden).
int runOutwards(const nu_cnode* end, int dir)
{
  int c = 0;
  // Compares cells, not values: equal knots held in separate cells do not count together. The end
  // itself makes the count at least 1.
  for (const nu_cnode* n = end; n && n->t == end->t; n = dir > 0 ? n->next : n->prev) ++c;
  return c;
}

}  // namespace

int nu_xtd_bs_comp(double* const* P, double* K, double x, int m, int ncoords)
{
  // Each pass inserts x once. For m = 2, knots 0 0 1 1, points 0 0 1 (the parabola t²) and x = 2,
  // the first pass gives 0 0 2 and the second 0 0 4, the same parabola on 0 to 2.
  for (int pass = 0; pass < m; ++pass) {
    // Downwards, because P[j - 1] and K[j - 1] must still hold the values from before this pass.
    for (int j = m - 1; j >= 0; --j) {
      const double span = K[j] - K[j - m];
      const double r = span != 0.0 ? (x - K[j - m]) / span : 0.0;
      for (int i = 0; i < ncoords; ++i) P[j][i] = r * P[j][i] + (1 - r) * P[j - 1][i];
      K[j] = K[j - 1];
    }
    K[0] = x;
  }
  return m;
}

int nu_bs_xtd_right(nu_spline* bs, double x) { return moveEnd(bs, x, 1); }
int nu_bs_xtd_left(nu_spline* bs, double x) { return moveEnd(bs, x, -1); }

int nu_bs_end_trim(double a, double b, nu_spline* bs)
{
  // On a single span the second move already measures b against the new start a.
  nu_bs_xtd_left(bs, a);
  return nu_bs_xtd_right(bs, b);
}

int nu_bs_mek(nu_spline* bs, int side)
{
  if (side < -1 || side > 1 || !bs || bs->m < 1) return 1;
  const int m = bs->m;
  // A side that is not asked for counts as clamped already.
  int c = m, e = m;
  if (side <= 0) {
    if (!bs->node0 || !bs->node0->next) return 2;
    c = runOutwards(bs->node0, -1);
    // A short span is refused here because the end move below would refuse it; both sides are
    // tested before either changes.
    if (c > m || (c < m && *bs->node0->next->t - NU_tol_knot <= *bs->node0->t)) return 2;
  }
  if (side >= 0) {
    if (!bs->noden || !bs->noden->prev) return 3;
    e = runOutwards(bs->noden, 1);
    if (e > m || (e < m && *bs->noden->prev->t + NU_tol_knot >= *bs->noden->t)) return 3;
  }
  // Read before the end moves, which reset the form.
  const bool periodic = bs->form == 2;
  if (side <= 0 && c < m) nu_bs_xtd_left(bs, *bs->node0->t);
  if (side >= 0 && e < m) nu_bs_xtd_right(bs, *bs->noden->t);
  if (periodic) bs->form = 1;
  return 0;
}

int nu_bs_xtd_to_pt(nu_spline* bs, const double* P, int end)
{
  if (!bs || !bs->node0 || !P) return 0;
  const int d = bs->dim;
  const double t = end ? *bs->noden->t : *bs->node0->t;
  std::vector<double> E(static_cast<std::size_t>(d)), D(static_cast<std::size_t>(d));
  if (nu_eval_bs_1(t, bs, E.data(), D.data()) < 0) return 0;
  const double speed = nu_v_len(D.data(), d);
  if (speed <= NU_tol_mach) return 0;
  // Distance over speed gives a parameter step: a distance of 6 at speed 2 moves the end by 3.
  const double reach = nu_v_dist(P, E.data(), d) / speed;
  if (!(end ? nu_bs_xtd_right(bs, t + reach) : nu_bs_xtd_left(bs, t - reach))) return 0;
  // With the old end back as a knot, the last control point acts only on the new span, so moving
  // it leaves the old part alone.
  nu_bs_add_kn(t, 1, bs);
  nu_cnode* c = end ? bs->noden : bs->node0;
  while (end && c->next) c = c->next;
  const double w = bs->rat ? c->Pw[d] : 1.0;
  // For rat -1 the stored coordinates are multiplied by the weight, so P is too; the weight itself
  // stays.
  for (int i = 0; i < d; ++i) c->Pw[i] = bs->rat == -1 ? P[i] * w : P[i];
  nu_set_form_bs_invalid(bs);
  nu_boxdel(O(bs));
  return 1;
}

int nu_bs_align(nu_spline* p, nu_spline* q)
{
  if (!p || !q || !p->node0 || !q->node0) return 0;
  // The last control point sits at the end of the list, beyond noden when the degree exceeds 1.
  nu_cnode* last = p->noden;
  while (last->next) last = last->next;
  for (int i = 0; i < p->dim && i < q->dim; ++i)
    last->Pw[i] = q->node0->Pw[i] = 0.5 * (last->Pw[i] + q->node0->Pw[i]);
  nu_boxdel(O(p));
  return nu_boxdel(O(q));
}

int nu_bs_join_ends(nu_spline* p, nu_spline* q)
{
  if (!p || !q || !p->node0 || !q->node0 || p->dim != q->dim) return -1;
  const int d = p->dim;
  // Kept so that both splines get their old end parameters back after the move.
  const double t1 = *p->noden->t, t0 = *q->node0->t;
  nu_bs_mek(p, 1);
  nu_bs_mek(q, -1);
  std::vector<double> P1(d), D1(d), P0(d), D0(d), M(d);
  nu_eval_bs_1(t1, p, P1.data(), D1.data());
  nu_eval_bs_1(t0, q, P0.data(), D0.data());
  for (int i = 0; i < d; ++i) M[i] = 0.5 * (P1[i] + P0[i]);
  int result = 0;
  double s1 = 0, s0 = 0;
  const double l1 = nu_v_len2(D1.data(), d), l0 = nu_v_len2(D0.data(), d);
  if (l1 < NU_tol_dist2) {
    result = 1;
  } else {
    // Projects the way to the midpoint onto the tangent, as a parameter step: an offset of 1 along
    // a tangent of length 4 gives 4 / 16 = 0.25.
    for (int i = 0; i < d; ++i) s1 += (M[i] - P1[i]) * D1[i];
    s1 /= l1;
    // A step may be negative and cut the span, but beyond a quarter of the span in either
    // direction the ends are not extended.
    if (std::fabs(s1) > (t1 - *p->noden->prev->t) / 4) result = 2;
  }
  if (result == 0) {
    if (l0 < NU_tol_dist2) {
      result = 1;
    } else {
      for (int i = 0; i < d; ++i) s0 += (M[i] - P0[i]) * D0[i];
      s0 /= l0;
      if (std::fabs(s0) > (*q->node0->next->t - t0) / 4) result = 2;
    }
  }
  if (result == 0) {
    // Reached only when both ends passed their tests, so neither spline is extended alone.
    nu_bs_xtd_right(p, t1 + s1);
    nu_bs_xtd_left(q, t0 + s0);
    *p->noden->t = t1;
    *q->node0->t = t0;
    nu_set_form_bs_invalid(p);
    nu_set_form_bs_invalid(q);
    std::vector<double> E1(d), E0(d);
    nu_eval_bs_0(t1, p, E1.data());
    nu_eval_bs_0(t0, q, E0.data());
    const double e1 = nu_v_dist(E1.data(), M.data(), d), e0 = nu_v_dist(E0.data(), M.data(), d);
    const double f = e0 + e1;
    // The end nearer the midpoint weighs more: with e1 = 1 and e0 = 3 the joint is 0.75 E1 + 0.25
    // E0. Two ends already on the midpoint would divide by zero, hence the plain mean.
    for (int i = 0; i < d; ++i)
      M[i] = f > NU_tol_mach10 ? (e0 / f) * E1[i] + (e1 / f) * E0[i] : 0.5 * (E1[i] + E0[i]);
  }
  // For results 1 and 2, M is still the midpoint of the original ends.
  nu_cnode* last = p->noden;
  while (last->next) last = last->next;
  nu_V_copy(M.data(), last->Pw, d);
  nu_V_copy(M.data(), q->node0->Pw, d);
  nu_boxdel(O(p));
  nu_boxdel(O(q));
  return result;
}
