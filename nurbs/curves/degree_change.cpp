// Degree elevation by blossoming: the degree-(m+1) blossom is the mean of
// the degree-m blossoms with one argument left out, so each new control
// point is that mean over its knot window, taken on a span in its support.
#include "nurbs/curves/degree_change.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/scratch_block.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/representation.h"
#include "nurbs/curves/span_blossom.h"
#include "nurbs/curves/spline_division.h"

#include <vector>

namespace {

// The highest degree that can be raised, so 33 is the highest that can be reached.
constexpr int kMaxDegree = 32;
constexpr int kMaxWidth = 24;

// The chain can hold knot nodes before node0, which is only where the control points start.
const nu_cnode* firstNode(const nu_spline* bs)
{
  const nu_cnode* c = bs->node0;
  while (c->prev) c = c->prev;
  return c;
}

// One knot value with the number of consecutive nodes that carry it.
struct Run {
  double value;
  int length;
};

// Runs of equal knot values over the whole chain.
std::vector<Run> knotRuns(const nu_spline* bs)
{
  std::vector<Run> runs;
  // Values are compared, not pointers, so equal knots stored separately still form one run.
  for (const nu_cnode* c = firstNode(bs); c; c = c->next) {
    if (!runs.empty() && runs.back().value == *c->t)
      ++runs.back().length;
    else
      runs.push_back({*c->t, 1});
  }
  return runs;
}

bool hasKnots(const nu_spline* bs)
{
  for (const nu_cnode* c = firstNode(bs); c; c = c->next)
    if (!c->t) return false;
  return true;
}

// Gives the chain from its first node the runs: one shared new knot each.
void writeRuns(nu_spline* bs, const std::vector<Run>& runs)
{
  nu_cnode* c = const_cast<nu_cnode*>(firstNode(bs));
  for (const Run& r : runs) {
    // Sharing one pointer within a run matters: supportSpan, for one, takes equal pointers as an
    // empty span.
    double* knot = nu_bld_knot(r.value);
    for (int i = 0; i < r.length && c; ++i, c = c->next) c->t = knot;
  }
}

// The span used for the window starting at v: the first non-empty span
// ending after v, else the last non-empty one (from the hint on).
const nu_cnode* supportSpan(const nu_spline* bs, const nu_cnode* hint, double v)
{
  const nu_cnode* last = nullptr;
  // Window starts never decrease, so the search can go on from the span found last.
  for (const nu_cnode* k = hint; k && k != bs->noden; k = k->next) {
    if (k->t == k->next->t || *k->t == *k->next->t) continue;
    last = k;
    if (*k->next->t > v) return k;
  }
  return last;
}

// Turns weighted coordinates back into the point and keeps the weight in p[dim]; a zero weight
// leaves them undivided.
void realise(double* p, int dim)
{
  if (p[dim] != 0.0) nu_V_aA(1.0 / p[dim], p, p, dim);
}

bool inBezierSpanForm(const nu_spline* bs)
{
  // Segments share their joint points, so n - 1 must be a multiple of m. A cubic with knot runs 3,
  // 3, 3 has n = 4 and (4 - 1) / 3 + 1 = 2 segments.
  if (bs->m < 1 || (bs->n - 1) % bs->m != 0 || !hasKnots(bs)) return false;
  std::vector<Run> runs = knotRuns(bs);
  if (runs.size() < 2 || runs.front().length != bs->m || runs.back().length != bs->m) return false;
  for (std::size_t i = 1; i + 1 < runs.size(); ++i)
    if (runs[i].length != bs->m) return false;
  return static_cast<int>(runs.size()) - 1 == (bs->n - 1) / bs->m + 1;
}

}  // namespace

nu_spline* nu_bs_deg_up(const nu_spline* bs)
{
  if (!bs || !bs->node0 || !bs->noden || bs->m < 1 || bs->n < 1) return nullptr;
  const int m = bs->m, d = bs->dim, width = nu_bs_width(bs);
  if (m > kMaxDegree || width > kMaxWidth || !hasKnots(bs)) return nullptr;
  // Both ends must be clamped; nu_set_deg_bs sees to that before it calls.
  if (!nu_q_bs_msek(bs, 0) || !nu_q_bs_msek(bs, 1)) return nullptr;

  std::vector<Run> runs = knotRuns(bs);
  const int R = static_cast<int>(runs.size());
  std::vector<double> V;  // the new knot values from the first node
  for (Run& r : runs) {
    // One more degree needs one more copy of each knot, or the curve would become smoother at the
    // knots than it is.
    ++r.length;
    V.insert(V.end(), static_cast<std::size_t>(r.length), r.value);
  }
  // A cubic with runs 3, 1, 3 has n = 2. The new runs 4, 2, 4 make 10 nodes, and with degree 4
  // this gives n = 2 + 3 - 2 = 3.
  const int n = bs->n + R - 2, p = m + 1;
  nu_spline* out = nu_bld_bs_kn(d, nullptr, nullptr, 0, p, n, bs->rat, bs->form, 0);
  writeRuns(out, runs);

  // One block holds 2m knots, m + 1 points, equal working room for the blossom, one result and the
  // arguments, in that order.
  nu_scratch_block<> work(static_cast<std::size_t>(2 * m + 2 * (m + 1) * width + width + m + 1));
  double* K = work.data();
  double* P = K + 2 * m;
  double* tmp = P + (m + 1) * width;
  double* value = tmp + (m + 1) * width;
  double* args = value + width;
  const nu_cnode* hint = bs->node0;
  const nu_cnode* loaded = nullptr;
  int j = 0;
  // The j-th control point from node0 belongs to the window of m + 1 knots starting at V[j].
  for (nu_cnode* q = out->node0; q; q = q->next, ++j) {
    const nu_cnode* span = supportSpan(bs, hint, V[static_cast<std::size_t>(j)]);
    if (!span) {  // no span of non-zero length
      nu_db_bs(&out);
      return nullptr;
    }
    // Neighbouring windows often use the same span, so its knots and points are loaded only when
    // it changes.
    if (span != loaded) {
      nu__span_load(bs, span, K, P);
      loaded = hint = span;
    }
    nu_V_zero(q->Pw, width);
    // For a line from A to B on 0..1 the middle window is 0, 1: leaving out each in turn gives B
    // and A, so the new point is (A + B) / 2.
    for (int left = 0; left <= m; ++left) {
      for (int i = 0, a = 0; i <= m; ++i)
        if (i != left) args[a++] = V[static_cast<std::size_t>(j + i)];
      nu__span_blossom(K, P, m, width, args, tmp, value);
      nu_V_peq(1.0 / p, value, q->Pw, width);
    }
    if (bs->rat == 1) realise(q->Pw, d);
  }
  out->node = out->node0;
  nu_boxdel(O(out));
  return out;
}

void nu_bs_Bez_up_deg(nu_spline* bs)
{
  if (!bs || !bs->node0 || !bs->noden || !inBezierSpanForm(bs)) return;
  const int m = bs->m, d = bs->dim, width = nu_bs_width(bs), segments = (bs->n - 1) / m + 1;
  std::vector<Run> runs = knotRuns(bs);
  for (Run& r : runs) ++r.length;
  // Each segment gains one point: two cubic segments with n = 4 and 7 points become quartic with n
  // = 5 and 9 points.
  nu_spline* out = nu_bld_bs_kn(d, nullptr, nullptr, 0, m + 1, bs->n + segments - 1, bs->rat,
                                bs->form, 0);
  writeRuns(out, runs);
  std::vector<const double*> in;
  for (const nu_cnode* c = bs->node0; c; c = c->next) in.push_back(c->Pw);
  std::vector<double*> dst;
  for (nu_cnode* c = out->node0; c; c = c->next) dst.push_back(c->Pw);
  std::vector<double> a(static_cast<std::size_t>(width)), b(static_cast<std::size_t>(width));
  // Points with rat 1 are multiplied by their weight first, since only homogeneous points may be
  // blended linearly.
  auto load = [&](const double* src, std::vector<double>& h) {
    nu_V_copy(src, h.data(), width);
    if (bs->rat == 1) nu_V_aA(h[d], h.data(), h.data(), d);
  };
  for (int s = 0; s < segments; ++s) {
    // The last point of a segment is the first of the next, so a joint is written twice, with the
    // same value.
    const int i0 = s * m, o0 = s * (m + 1);
    for (int i = 0; i <= m + 1; ++i) {
      double* q = dst[static_cast<std::size_t>(o0 + i)];
      const double f = static_cast<double>(i) / (m + 1);
      // At i = 0 and i = m + 1 one factor is zero; clamping the index there only keeps the read
      // inside the segment.
      load(in[static_cast<std::size_t>(i0 + (i > 0 ? i - 1 : 0))], a);
      load(in[static_cast<std::size_t>(i0 + (i <= m ? i : m))], b);
      // New point i is i / (m + 1) of old point i - 1 plus the rest of old point i. For m = 2 the
      // values 0, 3, 6 become 0, 2, 4, 6.
      nu_V_aApbB(f, a.data(), 1.0 - f, b.data(), q, width);
      if (bs->rat == 1) realise(q, d);
    }
  }
  out->node = out->node0;
  nu_bs_transfer(bs, &out);
  bs->ctype = 0;
  nu_boxdel(O(bs));
}

int nu_set_deg_bs(nu_spline* bs, int target)
{
  if (!bs) return 2;
  if (target < bs->m) return -1;
  if (target == bs->m) return 0;
  if (target > kMaxDegree + 1 || nu_bs_width(bs) > kMaxWidth) return 3;
  // Clamping comes first because nu_bs_deg_up refuses unclamped ends; the spline stays clamped
  // afterwards.
  if (nu_bs_mek(bs, 0) != 0) return 1;
  while (bs->m < target) {
    // Each step replaces the contents of bs, so a failure later on leaves it at the degree reached
    // so far.
    nu_spline* up = nu_bs_deg_up(bs);
    if (!up) return 1;
    nu_bs_transfer(bs, &up);
  }
  nu_set_flags_bs(bs);
  return 0;
}

void nu_bs_dim_up(nu_spline* bs, double value)
{
  if (!bs || !bs->node0) return;
  const int d = bs->dim, width = nu_bs_width(bs);
  for (nu_cnode* c = bs->node0; c; c = c->next) {
    double* wider = nu_al_dbl(width + 1);
    nu_V_copy(c->Pw, wider, d);
    // The new coordinate goes before the weight, which moves up one place: (x, y, w) becomes (x,
    // y, value, w).
    wider[d] = value;
    if (bs->rat) wider[d + 1] = c->Pw[d];
    nu_dal_dbl(&c->Pw, width);
    c->Pw = wider;
  }
  if (bs->box) {
    // A box with max below min holds no extent to carry over, so it is dropped instead of widened.
    // A valid one becomes flat in the new direction.
    if (bs->box->max[0] >= bs->box->min[0]) {
      nu_mmbox* box = nu_bld_mmbox(d + 1);
      nu_V_copy(bs->box->min, box->min, d);
      nu_V_copy(bs->box->max, box->max, d);
      box->min[d] = box->max[d] = value;
      nu_db_mmbox(&bs->box, d);
      bs->box = box;
    } else {
      nu_db_mmbox(&bs->box, d);
    }
  }
  bs->dim = d + 1;
  nu_sub_str_clr(&bs->sub);
}

void nu_bs_dim_down(nu_spline* bs, int index)
{
  // At least one coordinate must remain, and index stays below dim so that it cannot hit the
  // weight in Pw[dim].
  if (!bs || !bs->node0 || bs->dim < 2 || index < 0 || index >= bs->dim) return;
  const int d = bs->dim, width = nu_bs_width(bs);
  // Copies all entries but one, keeping their order; count includes the weight for points but not
  // for boxes.
  auto drop = [index](const double* from, double* to, int count) {
    for (int k = 0, o = 0; k < count; ++k)
      if (k != index) to[o++] = from[k];
  };
  for (nu_cnode* c = bs->node0; c; c = c->next) {
    double* narrower = nu_al_dbl(width - 1);
    drop(c->Pw, narrower, width);
    nu_dal_dbl(&c->Pw, width);
    c->Pw = narrower;
  }
  if (bs->box) {
    nu_mmbox* box = nu_bld_mmbox(d - 1);
    if (bs->box->max[0] >= bs->box->min[0]) {
      drop(bs->box->min, box->min, d);
      drop(bs->box->max, box->max, d);
    }
    nu_db_mmbox(&bs->box, d);
    bs->box = box;
  }
  bs->dim = d - 1;
  nu_sub_str_clr(&bs->sub);
}

void nu_set_flags_bs(nu_spline* bs)
{
  if (!bs || !bs->node0) return;
  if (bs->m == 1 && bs->n == 1 && !bs->rat)
    bs->ctype = NU_LINE;
  else
    bs->ctype = nu_q_Bez(bs) ? NU_BEZIER : 0;
  if (bs->rat) {
    const int d = bs->dim, width = nu_bs_width(bs);
    double w = bs->node0->Pw[d];
    // At an unclamped start the first control point is not on the curve, so the sign comes from
    // the homogeneous weight evaluated there. That evaluation uses the current node, hence the
    // assignment below.
    if (!nu_q_bs_msek(bs, 0)) {
      nu_scratch_block<16> h(static_cast<std::size_t>(width));
      double* out[1] = {h.data()};
      bs->node = bs->node0;
      nu_eval_hspan_n(*bs->node0->t, 0, bs, out);
      w = h.data()[d];
    }
    if (w < 0.0)
      for (nu_cnode* c = bs->node0; c; c = c->next) {
        // The point must stay put while the weight turns positive. With rat -1 the coordinates
        // carry the weight, so all change sign: (-4, -2, -2) becomes (4, 2, 2), still the point
        // (2, 1). With rat 1 only the weight does.
        if (bs->rat == -1)
          nu_V_neg(c->Pw, c->Pw, width);
        else
          c->Pw[d] = -c->Pw[d];
      }
  }
  bs->node = bs->node0;
}
