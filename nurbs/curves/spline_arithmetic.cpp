// Pointwise spline algebra. Products go span by span through Bezier form;
// sums of rational splines with different weight functions go through the
// common denominator (w_q p + w_p q) / (w_p w_q).

#include "nurbs/curves/spline_arithmetic.h"

#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/scalars.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/degree_change.h"
#include "nurbs/curves/knot_compatibility.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/curves/representation.h"
#include "nurbs/curves/spline_division.h"

#include <algorithm>
#include <vector>

namespace {

using Row = std::vector<double>;

// The pointer arrives by value, so only this local copy is handed to nu_db_bs and the caller's
// variable keeps its old value. Null is accepted, which lets the cleanup code below pass splines
// that may not have been built.
void destroy(nu_spline* bs)
{
  if (bs) nu_db_bs(&bs);
}

// A new spline with the knots of src and dim coordinates (rat as given),
// control points unset, in a ring of its own.
nu_spline* likeKnots(const nu_spline* src, int dim, int rat)
{
  return nu_bld_bskn(src, dim, nullptr, nullptr, 0, rat, -2, 0.0);
}

// Used once control points have been written directly: a box or form recorded earlier need not
// match them, so both are reset before the flags are set. Null passes through, so a failed build
// needs no extra branch in the callers.
void finish(nu_spline* bs)
{
  if (!bs) return;
  bs->form = -2;
  nu_boxdel(O(bs));
  nu_set_flags_bs(bs);
}

// Rebuilds src with each control point mapped by f (src point, new point),
// keeping the knots; the new spline has dim coordinates and rat.
template <class F>
nu_spline* mapPoints(nu_spline* src, int dim, int rat, F f)
{
  nu_spline* out = likeKnots(src, dim, rat);
  if (!out) return nullptr;
  // Both lists carry the same knots and are walked in step. The new points start unset, so f has
  // to write each stored coordinate of the new point, the weight included.
  for (nu_cnode *s = src->node0, *d = out->node0; s && d; s = s->next, d = d->next)
    if (s->Pw && d->Pw) f(s->Pw, d->Pw);
  finish(out);
  return out;
}

// The stored width of a span's Bezier points in homogeneous form: dim
// coordinates (weighted) and the weight (1 for a polynomial spline).
struct SpanPoints {
  std::vector<Row> P;
  // The parameter interval [a, b] of the span, read from the knots of its two bounding nodes.
  double a = 0, b = 0;
};

// The spans (non-zero length) of a spline in order, their Bezier points
// homogeneous; false when a span cannot be converted.
bool bezierSpans(nu_spline* bs, std::vector<SpanPoints>& out)
{
  const int m = bs->m, dim = bs->dim, width = nu_bs_width(bs);
  std::vector<double> flat(static_cast<std::size_t>((m + 1) * width));
  for (nu_cnode* c = bs->node0; c && c != bs->noden; c = c->next) {
    // A repeated knot gives neighbouring nodes that share storage or hold equal values, and such a
    // pair bounds no curve piece. Nodes with knots 0, 1, 1, 2 yield the two spans [0, 1] and [1,
    // 2].
    if (!c->next || c->next->t == c->t || *c->next->t == *c->t) continue;
    // The conversion call takes no span argument; the span is selected through bs->node, which is
    // put back to node0 after the loop.
    bs->node = c;
    if (nu_bs_sp_to_Bez_ary(bs, flat.data(), 0) != 0) return false;
    SpanPoints s;
    s.a = *c->t;
    s.b = *c->next->t;
    for (int i = 0; i <= m; ++i) {
      // The row starts filled with 1.0, so a polynomial point, which overwrites only the first dim
      // slots, ends up with weight 1. A rat 1 point (2, 3) of weight 0.5 becomes (1, 1.5, 0.5);
      // rat -1 points are already weighted and stay as copied.
      Row r(static_cast<std::size_t>(dim + 1), 1.0);
      const double* p = &flat[static_cast<std::size_t>(i * width)];
      for (int k = 0; k < width; ++k) r[static_cast<std::size_t>(k)] = p[k];
      if (bs->rat == 1)
        for (int k = 0; k < dim; ++k) r[static_cast<std::size_t>(k)] *= p[dim];
      s.P.push_back(std::move(r));
    }
    out.push_back(std::move(s));
  }
  bs->node = bs->node0;
  return !out.empty();
}

// The factor's operation on two homogeneous points into out (dimout).
void pairProduct(int type, nu_bs_op op, int arg, const Row& P, int dp, const Row& Q, int dq, double* out, int dimout)
{
  switch (type) {
    case 0: {
      // op takes non-const pointers, while each row takes part in several pairs; the copies keep
      // the rows intact. Cutting them at dp and dq also hides the weights from op.
      std::vector<double> a(P.begin(), P.begin() + dp), b(Q.begin(), Q.begin() + dq);
      op(a.data(), b.data(), arg, out);
      break;
    }
    case 1:
      for (int k = 0; k < dimout; ++k) out[k] = P[0] * Q[static_cast<std::size_t>(k)];
      break;
    case 2: {
      double s = 0;
      for (int k = 0; k < dp; ++k) s += P[static_cast<std::size_t>(k)] * Q[static_cast<std::size_t>(k)];
      out[0] = s;
      break;
    }
    case 3:
      out[0] = P[1] * Q[2] - P[2] * Q[1];
      out[1] = P[2] * Q[0] - P[0] * Q[2];
      out[2] = P[0] * Q[1] - P[1] * Q[0];
      break;
    default:
      for (int k = 0; k < dimout; ++k) out[k] = P[static_cast<std::size_t>(k)] * Q[static_cast<std::size_t>(k)];
  }
}

// The Bezier product of two spans: a + b + 1 homogeneous points of dimout
// coordinates and the weight.
std::vector<Row> bezierProduct(const SpanPoints& p, int dp, const SpanPoints& q, int dq, int type, nu_bs_op op,
                               int arg, int dimout)
{
  const int a = static_cast<int>(p.P.size()) - 1, b = static_cast<int>(q.P.size()) - 1;
  std::vector<Row> R(static_cast<std::size_t>(a + b + 1), Row(static_cast<std::size_t>(dimout + 1), 0.0));
  // One buffer serves all the pairs and is not cleared in between, so a caller's op must write all
  // dimout values on each call rather than add to what it finds.
  std::vector<double> work(static_cast<std::size_t>(dimout));
  for (int i = 0; i <= a + b; ++i) {
    Row& r = R[static_cast<std::size_t>(i)];
    // The bounds keep j within 0..a and i - j within 0..b, so neither point list is read outside
    // its range.
    for (int j = std::max(0, i - b); j <= std::min(a, i); ++j) {
      const Row& P = p.P[static_cast<std::size_t>(j)];
      const Row& Q = q.P[static_cast<std::size_t>(i - j)];
      // For two linear spans (a = b = 1) the middle point i = 1 has two pairs, each with factor 1
      // * 1 / 2 = 0.5, giving (P0 Q1 + P1 Q0) / 2; the end points are the plain products P0 Q0 and
      // P1 Q1.
      const double c = nu_binom(a, j) * nu_binom(b, i - j) / nu_binom(a + b, i);
      pairProduct(type, op, arg, P, dp, Q, dq, work.data(), dimout);
      for (int k = 0; k < dimout; ++k) r[static_cast<std::size_t>(k)] += c * work[static_cast<std::size_t>(k)];
      // Weights are multiplied with the same factors whatever the type, so numerator and
      // denominator stay consistent. With two polynomial factors the sum is 1 apart from rounding,
      // and chainSpans leaves it out.
      r[static_cast<std::size_t>(dimout)] += c * P[static_cast<std::size_t>(dp)] * Q[static_cast<std::size_t>(dq)];
    }
  }
  return R;
}

// Chains product spans into one spline in Bezier-span form: the shared end
// point of neighbouring spans is kept once.
nu_spline* chainSpans(const std::vector<std::vector<Row>>& spans, const std::vector<double>& bounds, int deg,
                      int dimout, bool rational)
{
  const int count = static_cast<int>(spans.size());
  // n counts the knot steps from node0 to noden, repeated knots included. Two spans of degree 2 on
  // bounds 0, 1, 2 give knots 0, 0, 1, 1, 2, 2, n = 3 and n + deg = 5 points: three from the first
  // span and two from the second.
  const int n = (count - 1) * deg + 1;
  std::vector<double> knots;
  for (int s = 0; s <= count; ++s)
    knots.insert(knots.end(), static_cast<std::size_t>(deg), bounds[static_cast<std::size_t>(s)]);
  const int width = dimout + (rational ? 1 : 0);
  std::vector<double> points;
  for (int s = 0; s < count; ++s)
    for (int i = s == 0 ? 0 : 1; i <= deg; ++i) {
      const Row& r = spans[static_cast<std::size_t>(s)][static_cast<std::size_t>(i)];
      points.insert(points.end(), r.begin(), r.begin() + width);
    }
  int status = 0;
  nu_spline* out = nu_bs_array(deg, n, knots.data(), 0, points.data(), dimout, rational ? 1 : 0, &status);
  // The rows hold coordinates already multiplied by their weights, so a rational result has to be
  // labelled -1; reading it as rat 1 would apply the weights twice.
  if (out) out->rat = rational ? -1 : 0;
  return out;
}

// The caller's dimout counts for type 0 alone; the other types derive the result from the factors.
// Unknown types are rejected here, so the default branch of pairProduct is reached only for type
// 4.
bool productDimensions(int type, int dp, int dq, int dimout, int& result)
{
  switch (type) {
    case 0: result = dimout; return dimout > 0;
    case 1: result = dq; return dp == 1;
    case 2: result = 1; return dp == dq;
    case 3: result = 3; return dp == 3 && dq == 3;
    case 4: result = dp; return dp == dq;
    default: return false;
  }
}

// The homogeneous coordinates of a rational spline as a polynomial spline
// of dim coordinates (rat 1 coordinates weighted first).
nu_spline* homogeneousCoordinates(nu_spline* bs)
{
  const int dim = bs->dim, rat = bs->rat;
  return mapPoints(bs, dim, 0, [dim, rat](const double* s, double* d) {
    for (int k = 0; k < dim; ++k) d[k] = rat == 1 ? s[k] * s[dim] : s[k];
  });
}

// Both copies brought to one degree, one set of distinct knots and one set
// of multiplicities; false when the degree or the knots cannot be matched.
bool matchStructure(nu_spline* p, nu_spline* q)
{
  // At most one of these two raises runs, because the degrees agree after it. Both splines are
  // altered in place, also when a later step fails, so callers pass copies.
  if (p->m < q->m && nu_set_deg_bs(p, q->m) != 0) return false;
  if (q->m < p->m && nu_set_deg_bs(q, p->m) != 0) return false;
  // The distinct knots are matched first and their multiplicities second; only then do equal n and
  // m let combinePoints pair the nodes one to one.
  if (nu_bs_kn_refine_eps(p, q, NU_tol_knot) != 0) return false;
  nu_bs_knmlt_compat_eps(p, q, NU_tol_knot);
  return p->n == q->n && p->m == q->m;
}

// p's control points combined with q's in step over count coordinates.
void combinePoints(nu_spline* p, nu_spline* q, int type, nu_bs_op op, int arg, int count)
{
  // The weight slot lies beyond count and keeps p's value. For type 0 the output is a's own point,
  // so op must not overwrite a coordinate it still has to read.
  for (nu_cnode *a = p->node0, *b = q->node0; a && b; a = a->next, b = b->next) {
    if (!a->Pw || !b->Pw) continue;
    if (type == 0)
      op(a->Pw, b->Pw, arg, a->Pw);
    else
      for (int k = 0; k < count; ++k) a->Pw[k] = type == 1 ? a->Pw[k] + b->Pw[k] : a->Pw[k] - b->Pw[k];
  }
}

}  // namespace

nu_spline* nu_bs_linear_comb(double a, nu_spline* p, double b, nu_spline* q)
{
  if (!p || !q) return nullptr;
  nu_spline* out = nu_bs_copy(p, nullptr, nullptr);
  if (!out) return nullptr;
  // Only the dim coordinates are combined; a rational result keeps p's weights, and q's weights
  // are not read.
  for (nu_cnode *c = out->node0, *d = q->node0; c && d; c = c->next, d = d->next)
    if (c->Pw && d->Pw)
      for (int k = 0; k < out->dim; ++k) c->Pw[k] = a * c->Pw[k] + b * d->Pw[k];
  out->form = -2;
  nu_boxdel(O(out));
  return out;
}

nu_spline* nu_bs_w(nu_spline* bs)
{
  if (!bs || !bs->rat) return nullptr;
  const int dim = bs->dim;
  return mapPoints(bs, 1, 0, [dim](const double* s, double* d) { d[0] = s[dim]; });
}

nu_spline* nu_bs_times_c(nu_spline* bs, double c)
{
  if (!bs) return nullptr;
  const int dim = bs->dim, width = nu_bs_width(bs);
  // Leaving the weight alone is right for both storage forms: (x, w) becomes (cx, w), and (xw, w)
  // becomes (cxw, w), whose quotient is again cx.
  return mapPoints(bs, dim, bs->rat, [=](const double* s, double* d) {
    for (int k = 0; k < width; ++k) d[k] = k < dim ? c * s[k] : s[k];
  });
}

nu_spline* nu_bs_dot_C(nu_spline* bs, const double* C)
{
  if (!bs || !C) return nullptr;
  const int dim = bs->dim, rat = bs->rat;
  return mapPoints(bs, 1, rat, [=](const double* s, double* d) {
    double v = 0;
    for (int k = 0; k < dim; ++k) v += s[k] * C[k];
    d[0] = v;
    if (rat) d[1] = s[dim];
  });
}

nu_spline* nu_bs_invert(nu_spline* bs)
{
  if (!bs || bs->dim != 1) return nullptr;
  const int rat = bs->rat;
  // The homogeneous pair is swapped. A rat 1 value 4 with weight 0.5 is the pair (2, 0.5) and
  // becomes (0.5, 2), which reads as 0.25; a polynomial value v becomes (1, v).
  return mapPoints(bs, 1, -1, [rat](const double* s, double* d) {
    const double w = rat ? s[1] : 1.0;
    d[0] = w;
    d[1] = rat == 1 ? s[0] * w : s[0];
  });
}

nu_spline* nu_bs_plus_C(nu_spline* bs, const double* C)
{
  if (!bs || !C) return nullptr;
  const int dim = bs->dim, width = nu_bs_width(bs);
  return mapPoints(bs, dim, bs->rat, [=](const double* s, double* d) {
    for (int k = 0; k < width; ++k) d[k] = k < dim ? s[k] + C[k] : s[k];
  });
}

nu_spline* nu_bs_minus_C(nu_spline* bs, double* C)
{
  if (!bs || !C) return nullptr;
  // The caller's array is negated, used and negated back, so it must be writable and must not be
  // read elsewhere during the call.
  for (int k = 0; k < bs->dim; ++k) C[k] = -C[k];
  nu_spline* out = nu_bs_plus_C(bs, C);
  for (int k = 0; k < bs->dim; ++k) C[k] = -C[k];
  return out;
}

nu_spline* nu_bs_mult_bs(nu_spline* p, nu_spline* q, int type, nu_bs_op op, int arg, int dimout)
{
  if (!p || !q || (type == 0 && !op)) return nullptr;
  // pairProduct reads the scalar from the first factor for type 1, so a 1-D second factor is moved
  // to the front. Only the local pointers change places, and the dimensions used below follow
  // them.
  if (type == 1 && p->dim != 1 && q->dim == 1) std::swap(p, q);
  int dim = 0;
  if (!productDimensions(type, p->dim, q->dim, dimout, dim)) return nullptr;
  const int deg = p->m + q->m;
  // Checked before any copy exists, so there is nothing to release. Degrees 40 and 20 pass with
  // 60; 40 and 24 give 64 and are refused.
  if (deg > 63 || p->m > 50 || q->m > 50) return nullptr;

  nu_spline* pc = nu_bs_copy(p, nullptr, nullptr);
  nu_spline* qc = nu_bs_copy(q, nullptr, nullptr);
  nu_spline* out = nullptr;
  std::vector<SpanPoints> ps, qs;
  if (pc && qc) {
    nu_boxdel(O(pc));
    nu_boxdel(O(qc));
    if (pc->ctype == NU_BEZIER01 || qc->ctype == NU_BEZIER01) {
      nu_bs_chv_ln01(pc);
      nu_bs_chv_ln01(qc);
    }
    // After the refinement both copies have the same distinct knots, so span s of one covers the
    // same interval as span s of the other. The size test guards that pairing, and the bounds can
    // then be taken from ps alone.
    if (nu_bs_kn_refine_eps(pc, qc, NU_tol_knot) == 0 && bezierSpans(pc, ps) && bezierSpans(qc, qs) &&
        ps.size() == qs.size()) {
      std::vector<std::vector<Row>> spans;
      std::vector<double> bounds{ps.front().a};
      for (std::size_t s = 0; s < ps.size(); ++s) {
        spans.push_back(bezierProduct(ps[s], p->dim, qs[s], q->dim, type, op, arg, dim));
        bounds.push_back(ps[s].b);
      }
      out = chainSpans(spans, bounds, deg, dim, p->rat || q->rat);
    }
  }
  destroy(pc);
  destroy(qc);
  finish(out);
  return out;
}

nu_spline* nu_bs_times_bs(nu_spline* p, nu_spline* q) { return nu_bs_mult_bs(p, q, 1, nullptr, 0, 0); }

nu_spline* nu_bs_dot_bs(nu_spline* p, nu_spline* q) { return nu_bs_mult_bs(p, q, 2, nullptr, 0, 0); }

nu_spline* nu_bs_add_bs(nu_spline* p, nu_spline* q, int type, nu_bs_op op, int arg)
{
  if (!p || !q || p->dim != q->dim || type < 0 || type > 2 || (type == 0 && !op)) return nullptr;
  nu_spline* pc = nu_bs_copy(p, nullptr, nullptr);
  nu_spline* qc = nu_bs_copy(q, nullptr, nullptr);
  nu_spline* out = nullptr;
  if (pc && qc && matchStructure(pc, qc)) {
    if (!pc->rat && !qc->rat) {
      combinePoints(pc, qc, type, op, arg, pc->dim);
      // The swap hands the finished copy over as the result and leaves pc null, so the common
      // cleanup at the end does not destroy it.
      std::swap(out, pc);
    } else {
      // Both operands are brought to one form: weights added where there are none, coordinates
      // weighted, and the knots in Bezier-span form. The weight functions can then be compared and
      // the points combined directly.
      for (nu_spline* s : {pc, qc}) {
        if (!s->rat) nu_bs_make_rat(s);
        if (s->rat == 1) nu_bs_to_hom(s);
        nu_bs_Bez_spans(s);
      }
      nu_spline* w1 = nu_bs_w(pc);
      nu_spline* w2 = nu_bs_w(qc);
      int direction = 0;
      // Equal weight functions mean one common denominator, so adding the weighted coordinates is
      // enough and the degree does not grow.
      if (pc->n == qc->n && nu_q_bs_same(w1, w2, 0.0, &direction) == 1) {
        combinePoints(pc, qc, type, op, arg, pc->dim);
        std::swap(out, pc);
      } else {
        // With p = 2, w_p = 1 and q = 3, w_q = 2 the weighted values are 2 and 6; f = 2 * 2 = 4, g
        // = 1 * 6 = 6, h = 10 and ww = 2, so the result is 5.
        nu_spline* hp = homogeneousCoordinates(pc);
        nu_spline* hq = homogeneousCoordinates(qc);
        nu_spline* f = nu_bs_times_bs(w2, hp);
        nu_spline* g = nu_bs_times_bs(w1, hq);
        // f and g are products of polynomial splines, so this recursive call takes the branch
        // without weights and goes no deeper.
        nu_spline* h = nu_bs_add_bs(f, g, type, op, arg);
        nu_spline* ww = nu_bs_times_bs(w1, w2);
        nu_spline* inv = nu_bs_invert(ww);
        // inv holds 1 over ww as a homogeneous pair, so this product puts h in the coordinates and
        // ww in the weight. Each product adds degrees: operands of degree 2 give h and inv degree
        // 4 and a result of degree 8.
        out = nu_bs_times_bs(inv, h);
        for (nu_spline* s : {hp, hq, f, g, h, ww, inv}) destroy(s);
      }
      destroy(w1);
      destroy(w2);
    }
  }
  destroy(pc);
  destroy(qc);
  finish(out);
  return out;
}

nu_spline* nu_bs_plus_bs(nu_spline* p, nu_spline* q) { return nu_bs_add_bs(p, q, 1, nullptr, 0); }

nu_spline* nu_bs_minus_bs(nu_spline* p, nu_spline* q) { return nu_bs_add_bs(p, q, 2, nullptr, 0); }
