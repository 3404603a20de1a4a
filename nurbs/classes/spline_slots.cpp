// Box and parametric slots of NU_SPLINE: box, domain, activity, evaluation
// with one-sided limits at knots, span counts and break values.

#include "nurbs/core/boxes.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/curves/procedural_splines.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/scalars.h"
#include "nurbs/classes/spline_class.h"
#include "nurbs/core/span_index.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/core/form_flags.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Answers box, domain, activity, evaluation and break queries on a spline held as a linked list of
// nodes. Nodes with the same knot share one double, so runs and zero-length spans are found by
// comparing t pointers, not values. Evaluation takes its range from nu__spline_domain, searches
// from the span cached in bs->node, steps to a neighbour when a one-sided limit asks for it and
// stores the span back, so it writes to the spline. The box is likewise kept on the spline and
// returned again while it is valid.
void markEmpty(nu_mmbox* box)
{
  box->min[0] = 1.0;
  box->max[0] = -1.0;
}

// Joins x / w to the box. While first is true the bounds are overwritten, so earlier contents do
// not count; one flag is shared by all points of a curve. w must not be zero.
void joinPoint(nu_mmbox* box, const double* x, double w, int d, bool& first)
{
  for (int i = 0; i < d; ++i) {
    double v = x[i] / w;
    if (first || v < box->min[i]) box->min[i] = v;
    if (first || v > box->max[i]) box->max[i] = v;
  }
  first = false;
}

// Box of a homogeneous rational Bezier piece (count points of d + 1
// doubles): the points themselves when every weight has the first one's
// sign, else both halves of a de Casteljau split, at most 64 levels deep.
bool rationalBezierBox(std::vector<double> points, int count, int d, int depth, nu_mmbox* box,
                       bool& first)
{
  int h = d + 1;
  auto w = [&](int i) { return points[static_cast<std::size_t>(i) * h + d]; };
  double w0 = w(0), wn = w(count - 1);
  // End weights that are zero or differ in sign mean the denominator vanishes on the piece, so it
  // is given up. Weights 1, -1, 1 split into 1, 0, 0 on the left, whose last weight ends the
  // search.
  if (w0 == 0.0 || wn == 0.0 || (w0 > 0.0) != (wn > 0.0) || depth > 64) return false;
  bool sameSign = true;
  for (int i = 0; i < count && sameSign; ++i) sameSign = w(i) != 0.0 && (w(i) > 0.0) == (w0 > 0.0);
  if (sameSign) {
    for (int i = 0; i < count; ++i) joinPoint(box, &points[static_cast<std::size_t>(i) * h], w(i), d, first);
    return true;
  }
  std::vector<double> left(points.size()), right(points.size());
  std::vector<double> work = points;
  // Each level saves the first remaining point for the left half and the last for the right, then
  // averages neighbours. Weights 1, -0.5, 1 give 0.25, 0.25 and then 0.25, so the halves hold 1,
  // 0.25, 0.25 and 0.25, 0.25, 1, and both pass the sign test.
  for (int level = 0; level < count; ++level) {
    std::copy_n(&work[0], h, &left[static_cast<std::size_t>(level) * h]);
    std::copy_n(&work[static_cast<std::size_t>(count - 1 - level) * h], h,
                &right[static_cast<std::size_t>(count - 1 - level) * h]);
    for (int i = 0; i < count - 1 - level; ++i)
      for (int k = 0; k < h; ++k)
        work[static_cast<std::size_t>(i) * h + k] =
            0.5 * (work[static_cast<std::size_t>(i) * h + k] + work[static_cast<std::size_t>(i + 1) * h + k]);
  }
  return rationalBezierBox(left, count, d, depth + 1, box, first) &&
         rationalBezierBox(right, count, d, depth + 1, box, first);
}

bool hasNonPositiveWeight(const nu_spline* bs)
{
  const nu_cnode* c = bs->node0;
  for (int i = 0; i < bs->n + bs->m && c; ++i, c = c->next)
    if (c->Pw && c->Pw[bs->dim] <= 0.0) return true;
  return false;
}

}  // namespace

nu_mmbox* nu__spline_box(nu_ob* ob)
{
  nu_spline* bs = as<nu_spline>(ob);
  int d = bs->dim;
  if (d < 1) return nullptr;
  if (nu_q_box_valid(bs->box)) return bs->box;
  if (!bs->box) bs->box = nu_bld_mmbox(d);
  // Power basis coefficients do not enclose the curve as control points do.
  if (bs->ctype == NU_POWER || bs->ctype == NU_POWER01 || bs->ctype == NU_POWER_STD) return nullptr;
  if (!bs->node0) return nullptr;
  if (nu_q_bs_prc(bs)) return nu_bs_box_prc(bs, 0, bs->box) == 0 ? bs->box : nullptr;

  bool first = true;
  if (bs->rat == -1 && hasNonPositiveWeight(bs)) {
    // Pieces that are not single clamped spans are split by the curve
    // algebra's division, which is not part of the kernel yet: no box.
    if (bs->n != 1 || !nu_q_Bez(bs)) {
      markEmpty(bs->box);
      return nullptr;
    }
    int count = bs->m + 1, h = d + 1;
    std::vector<double> points(static_cast<std::size_t>(count) * h);
    const nu_cnode* c = bs->node0;
    for (int i = 0; i < count; ++i, c = c->next) std::copy_n(c->Pw, h, &points[static_cast<std::size_t>(i) * h]);
    if (!rationalBezierBox(points, count, d, 0, bs->box, first)) {
      markEmpty(bs->box);
      return nullptr;
    }
    return bs->box;
  }
  const nu_cnode* c = bs->node0;
  for (int i = 0; i < bs->n + bs->m; ++i, c = c->next) {
    if (!c || !c->Pw) {
      // Some points may be joined already, so the partial box is inverted rather than left looking
      // complete.
      markEmpty(bs->box);
      return nullptr;
    }
    joinPoint(bs->box, c->Pw, bs->rat == -1 ? c->Pw[d] : 1.0, d, first);
  }
  return bs->box;
}

int nu__spline_domain(nu_ob* ob, double* domain)
{
  nu_spline* bs = as<nu_spline>(ob);
  // These two types are parametrized over 0 to 1 whatever their knots say.
  if (bs->ctype == NU_POWER01 || bs->ctype == NU_BEZIER01) {
    domain[0] = 0.0;
    domain[1] = 1.0;
    return 0;
  }
  if (!bs->node0 || !bs->noden || !bs->node0->t || !bs->noden->t) {
    domain[0] = domain[1] = 0.0;
    return -1;
  }
  domain[0] = *bs->node0->t;
  domain[1] = *bs->noden->t;
  return 0;
}

// Returns -1 without a domain, 0 outside, 1 inside, 2 at an end within the tolerance and 3 just
// beyond an end. For the domain 0 to 2 and e = 0.001, t = -0.0005 gives 3, 0.0005 gives 2 and 1
// gives 1. A closed form is active at every t.
int nu__spline_active(nu_ob* ob, double t)
{
  nu_spline* bs = as<nu_spline>(ob);
  double dom[2];
  if (nu__spline_domain(ob, dom) != 0) return -1;
  if (nu_get_form_bs(bs) > 0) return 1;
  double t0 = dom[0], t1 = dom[1], e = std::fabs((t1 - t0) * NU_tol_knot);
  if (t < t0 - e || t > t1 + e) return 0;
  if (t < t0) return 3;
  if (t <= t0 + e) return 2;
  if (t < t1 - e) return 1;
  if (t <= t1) return 2;
  return 3;
}

namespace {

nu_cnode* lastOfRun(nu_cnode* c)
{
  while (c->next && c->next->t == c->t) c = c->next;
  return c;
}

// The span search of the evaluation slot.
nu_cnode* evaluationSpan(nu_spline* bs, double t)
{
  if (bs->n < 2) return bs->node0;
  nu_cnode* lastStart = bs->noden->prev;
  // Values before the first inner knot, even outside the domain, take the first span, and values
  // from the last span's start onward take the last.
  if (t < *bs->node0->next->t) return bs->node0;
  if (t >= *lastStart->t) return lastStart;
  nu_cnode* c = bs->node;
  // The cached span is only a starting guess; one that is unset or outside the inner range is
  // replaced by the nearer end.
  if (!c || !c->t || *c->t < *bs->node0->next->t)
    c = bs->node0;
  else if (*c->t >= *lastStart->t)
    c = lastStart;
  nu_cnode* after = nullptr;
  if (nu__span_jump_is_long(bs, c, t)) nu__span_bisect(bs, t, true, &c, &after);
  while (c != bs->node0 && c->prev && t < *c->t) c = c->prev;
  while (c != lastStart && c->next && t >= *c->next->t) c = c->next;
  // Of several nodes on one knot only the last starts a span of non-zero length.
  return lastOfRun(c);
}

// The neighbouring spans of non-zero length, or null.
nu_cnode* previousSpan(nu_spline* bs, nu_cnode* c)
{
  if (c == bs->node0) return nullptr;
  nu_cnode* first = c;
  while (first->prev && first->prev->t == c->t) first = first->prev;
  // The node before the run is itself the last of its own run, so it starts a non-empty span.
  return first->prev;
}

nu_cnode* nextSpan(nu_spline* bs, nu_cnode* c)
{
  nu_cnode* n = c->next;
  if (!n || n == bs->noden) return nullptr;
  return lastOfRun(n);
}

int runLengthEndingAt(const nu_cnode* c)
{
  int mu = 1;
  for (const nu_cnode* p = c->prev; p && p->t == c->t; p = p->prev) ++mu;
  return mu;
}

int runLengthStartingAt(const nu_cnode* c)
{
  int mu = 1;
  for (const nu_cnode* p = c->next; p && p->t == c->t; p = p->next) ++mu;
  return mu;
}

}  // namespace

int nu__spline_eval(double t, nu_ob* ob, int side, int n, double** derivs)
{
  nu_spline* bs = as<nu_spline>(ob);
  double dom[2];
  if (!std::isfinite(t) || nu__spline_domain(ob, dom) != 0 || !bs->node0->next || !bs->noden->prev)
    return -1;
  double t0 = dom[0], t1 = dom[1];
  bool closed = nu_get_form_bs(bs) > 0;
  // Past the period a closed curve repeats, so t is shifted before the span search.
  if (closed) nu_period_shift(t0, t1, &t);

  nu_cnode* c = evaluationSpan(bs, t);
  bool firstSpan = c == bs->node0, lastSpan = c->next == bs->noden;
  double e = (t1 - t0) * NU_tol_mach;
  // The ends of an open curve do not count as knots here, since there is no span beyond them to
  // take a limit from.
  bool onStart = std::fabs(t - *c->t) <= e && (!firstSpan || closed);
  bool onEnd = std::fabs(t - *c->next->t) <= e && (!lastSpan || closed);

  if (side < 0 && onStart) {
    if (firstSpan) {
      // The left limit at the seam of a closed curve lies at the far end of its last span, so both
      // t and the span change.
      t = t1;
      c = bs->noden->prev;
    } else if (nu_cnode* p = previousSpan(bs, c)) {
      c = p;
    }
    onStart = false;
    onEnd = true;
  } else if (side >= 0 && onEnd) {
    if (lastSpan) {
      t = t0;
      c = bs->node0;
    } else if (nu_cnode* s = nextSpan(bs, c)) {
      c = s;
    }
    onEnd = false;
    onStart = true;
  }

  // The span must be stored before the call, which is given no span of its own; it also seeds the
  // next search.
  bs->node = c;
  if (nu_eval_span_n(t, n, bs, derivs) != 0) return -1;
  if (!onStart && !onEnd) return 0;
  // A knot of multiplicity mu leaves m - mu continuous derivatives. For a cubic at a simple knot,
  // n = 2 returns 0 and n = 3 returns 1, meaning the two sides may differ.
  int mu = onStart ? runLengthEndingAt(c) : runLengthStartingAt(c->next);
  return bs->m - mu < n ? 1 : 0;
}

int nu__spline_span_count(nu_ob* ob)
{
  nu_spline* bs = as<nu_spline>(ob);
  if (bs->n <= 2) return bs->n;
  int count = bs->n;
  const nu_cnode* c = bs->node0;
  for (int k = 1; k <= bs->n && c && c->next; ++k, c = c->next)
    if (k >= 2 && k <= bs->n - 1 && c->next->t == c->t) --count;
  return count;
}

// Writes each distinct break once and returns how many. Knots 0, 1, 1, 2, 3 with n = 4 give 0, 1,
// 2, 3, one more than the span count of 3. The array needs room for up to n + 1 values.
int nu__spline_span_vector(nu_ob* ob, double* values)
{
  nu_spline* bs = as<nu_spline>(ob);
  if (!bs->node0 || !bs->noden) return -1;
  int written = 0;
  const nu_cnode* c = bs->node0;
  for (int k = 0; k < bs->n && c && c->next; ++k, c = c->next)
    if (c->next->t != c->t) values[written++] = *c->t;
  values[written++] = *bs->noden->t;
  return written;
}
