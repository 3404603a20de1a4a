// Extremal points of a spline in a direction: the control polygon's
// direction classes decide monotone spans (variation diminishing); the
// other spans are converted to Bezier form and their derivative's roots
// found in power form.

#include "nurbs/project/direction_extrema.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/polynomial_roots.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/power_basis.h"
#include "nurbs/curves/power_form.h"
#include "nurbs/project/extremal_iterations.h"

#include <algorithm>
#include <vector>

namespace {

// The sign of a change, with 0 for one that counts as flat within NU_tol_dist.
int classOf(double change) { return nu_sign_tol(change, NU_tol_dist); }

// The value of a one-dimensional Bezier at t.
double bezierValue(nu_spline* bez, double t)
{
  double P[2] = {};
  nu_cpoint record{nullptr, nullptr, P};
  nu_eval_Bez(t, 0, bez, &record);
  return P[0];
}

// The real value of control point Pw of a one-dimensional Bezier.
double realValue(const nu_spline* bez, const double* Pw) { return bez->rat == -1 ? Pw[0] / Pw[1] : Pw[0]; }

// The local parameters in (0, 1) where the derivative of the span's value
// vanishes, ascending, ends left out.
std::vector<double> derivativeRoots(const nu_spline* bez)
{
  std::vector<double> roots;
  // The conversion to power form overwrites its argument, so it runs on a copy; nu_ext_Bez still
  // evaluates the Bezier afterwards.
  nu_spline* pow = nu_Bez_copy(bez, nullptr);
  if (!pow) return roots;
  nu_bs_Bez_to_pow(pow);
  const int m = bez->m;
  // The value and weight polynomials have degree m at most and their products 2m, hence 2m + 1
  // coefficients: 7 for a cubic.
  std::vector<double> H(m + 1), W(m + 1), H1(m + 1), W1(m + 1), A(2 * m + 1), B(2 * m + 1), N(2 * m + 1);
  int dH = -1, dW = -1, dH1 = -1, dW1 = -1, dA = -1, dB = -1, dN = -1;
  nu_pow_select_coeff(pow, 0, H.data(), &dH);
  nu_pow_wts(pow, W.data(), &dW);
  nu_Bez_ret(&pow);
  // (H / W)' has the numerator H' W - H W'.
  nu_pow_der(H.data(), dH, H1.data(), &dH1);
  nu_pow_der(W.data(), dW, W1.data(), &dW1);
  nu_pow_PQ(H1.data(), dH1, W.data(), dW, A.data(), &dA);
  nu_pow_PQ(H.data(), dH, W1.data(), dW1, B.data(), &dB);
  nu_pow_PmQ(A.data(), dA, B.data(), dB, N.data(), &dN);
  // A constant numerator has no isolated root, so the span is then judged by its end values alone.
  if (dN < 1) return roots;
  std::vector<double> found(static_cast<std::size_t>(dN) + 1);
  const int count = nu_ply_zero(N.data(), dN, 0, 0, 1, 0, found.data());
  // Roots within 1e-5 of an end are dropped because nu_ext_Bez enters both ends itself. The value
  // t * t, with its root at 0, gives an empty list.
  for (int i = 0; i < count; ++i)
    if (found[i] >= 1e-5 && found[i] <= 1 - 1e-5) roots.push_back(found[i]);
  std::sort(roots.begin(), roots.end());
  return roots;
}

}  // namespace

// Lists the ends and the turns between them, each with the class before and after it. Codes at
// inner turns are doubled, the outer side of an end is 0, and a flat stretch arriving at the end
// is coded -4. Control values 0, 1, 0 on [0, 1] turn at 0.5 and give (0: 0, 1), (0.5: 2, -2), (1:
// -1, 0). The arrays need room for 2m + 2 entries: up to 2m roots and the two ends.
int nu_ext_Bez(nu_spline* bez, double* params, int* before, int* after, int* count)
{
  int n = 0;
  auto entry = [&](double t, int b, int a) {
    params[n] = t, before[n] = b, after[n] = a;
    ++n;
  };
  if (bez && bez->dim == 1 && bez->node0 && bez->noden && params && before && after) {
    const int m = bez->m;
    const double a = *bez->node0->t, b = *bez->noden->t;
    std::vector<int> legs;
    const nu_cnode* c = bez->node0;
    for (int i = 0; i < m && c && c->next; ++i, c = c->next)
      legs.push_back(classOf(realValue(bez, c->next->Pw) - realValue(bez, c->Pw)));
    // If no leg of the control polygon differs in class, the value cannot turn inside the span,
    // and root finding is skipped.
    const bool oneClass = std::all_of(legs.begin(), legs.end(), [&](int x) { return x == legs[0]; });
    if (legs.empty() || oneClass) {
      const int k = legs.empty() ? 0 : legs[0];
      entry(a, 0, k);
      entry(b, k == 0 ? -4 : k, 0);
    } else {
      std::vector<double> breaks{a};
      // Roots are local to (0, 1) and are mapped to the knot range: 0.25 on [2, 4] becomes 2.5.
      for (double s : derivativeRoots(bez)) breaks.push_back(a + s * (b - a));
      breaks.push_back(b);
      std::vector<double> values;
      for (double t : breaks) values.push_back(bezierValue(bez, t));
      // Between neighbouring breaks the value is monotone, so the difference of its two end values
      // gives the class of the whole piece.
      int current = classOf(values[1] - values[0]);
      entry(a, 0, current);
      for (std::size_t j = 1; j + 1 < breaks.size(); ++j) {
        const int next = classOf(values[j + 1] - values[j]);
        // A root with the same class on both sides is an inflection, as for a cube (t - 0.5)^3 at
        // 0.5, and gets no entry.
        if (next == current) continue;
        entry(breaks[j], 2 * current, 2 * next);
        current = next;
      }
      entry(b, current == 0 ? -4 : current, 0);
    }
  }
  if (count) *count = n;
  return n;
}

namespace {

// before and after are the class codes on the two sides of t; node starts the span that t belongs
// to.
struct Event {
  double t;
  int before, after;
  nu_cnode* node;
};

// The change points of the spline's direction classes, in order.
class DirectionWalk {
public:
  std::vector<Event> events;
  int first = 0, current = 0;
  bool started = false;

  // A stretch of class k begins at t.
  void stretch(double t, int k, nu_cnode* node)
  {
    // The first stretch makes no event. Whether the start of the spline needs a record depends on
    // closure and on the last class, which nu_ext_dir_bs knows only after the walk.
    if (!started) {
      started = true;
      first = current = k;
      return;
    }
    // A class that continues across a knot is no change point. A change at a knot keeps the plain
    // codes, unlike the doubled ones of a turn inside a span.
    if (k == current) return;
    events.push_back({t, current == 0 ? -4 : current, k, node});
    current = k;
  }
  // A turn inside a span (codes of nu_ext_Bez).
  void turn(double t, int before, int after, nu_cnode* node)
  {
    events.push_back({t, before, after, node});
    // Halving undoes the doubling, so the next stretch compares plain classes: an after code of -2
    // leaves current at -1.
    current = after / 2;
  }
};

std::vector<nu_cnode*> controlNodes(const nu_spline* bs)
{
  std::vector<nu_cnode*> nodes;
  nu_cnode* c = bs->node0;
  // The n + m control points sit on consecutive nodes from node0, so the walk goes on past noden.
  // It stops early at a node without a point, and nu_ext_dir_bs turns down the short list.
  for (int i = 0; i < bs->n + bs->m && c && c->Pw; ++i, c = c->next) nodes.push_back(c);
  return nodes;
}

// The real control point's projection on dir.
double projected(const nu_spline* bs, const double* Pw, const double* dir)
{
  const double v = nu_v_dot(Pw, dir, bs->dim);
  return bs->rat == -1 ? v / Pw[bs->dim] : v;
}

// The span that starts at node k as a one-dimensional Bezier of the
// projection into bez; false when the span cannot be converted.
bool projectedSpan(nu_spline* bs, nu_cnode* k, const double* dir, nu_spline* bez)
{
  const int m = bs->m, width = nu_bs_width(bs);
  std::vector<double> rows(static_cast<std::size_t>((m + 1) * width));
  // The conversion reads the current span, so bs->node is moved here; nu_ext_dir_bs saves and
  // restores it around its loop.
  bs->node = k;
  if (nu_bs_sp_to_Bez_ary(bs, rows.data(), 0) != 0) return false;
  nu_cnode* c = bez->node0;
  for (int i = 0; i <= m; ++i, c = c->next) {
    const double* row = rows.data() + i * width;
    const double v = nu_v_dot(row, dir, bs->dim);
    // A real rational row carries its weight apart; the Bezier is homogeneous.
    c->Pw[0] = bs->rat == 1 ? v * row[bs->dim] : v;
    if (bs->rat) c->Pw[1] = row[bs->dim];
  }
  *bez->node0->t = *k->t;
  *bez->noden->t = *k->next->t;
  // The Bezier now has the span's own end knots, so the parameters nu_ext_Bez returns are
  // parameters of bs and need no mapping.
  bez->node = bez->node0;
  return true;
}

nu_bs_pt* newRecord(nu_spline* bs, const Event& e)
{
  // The record belongs to the caller's ring and is freed by nu_db_bs_pt with the same size.
  auto* r = static_cast<nu_bs_pt*>(nu_al_mem(sizeof(nu_bs_pt)));
  *r = {nullptr, nullptr, bs, e.before, e.after, e.node, e.t};
  return r;
}

}  // namespace

int nu_ext_dir_bs(const double* dir, nu_spline* bs, nu_bs_pt** ring, int* status)
{
  if (status) *status = 0;
  if (ring) *ring = nullptr;
  if (!dir || !bs || !ring || !bs->node0 || !bs->noden || bs->m < 1) return 0;
  const int m = bs->m;
  const std::vector<nu_cnode*> nodes = controlNodes(bs);
  if (static_cast<int>(nodes.size()) != bs->n + m) return 0;
  // legs[i] is the class of the step from control point i to i + 1, measured along dir.
  std::vector<int> legs;
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i)
    legs.push_back(classOf(projected(bs, nodes[i + 1]->Pw, dir) - projected(bs, nodes[i]->Pw, dir)));

  DirectionWalk walk;
  // For degree 1 each leg is itself a span, so its class is final; legs over repeated knots have
  // no length and are skipped.
  if (m == 1) {
    for (std::size_t i = 0; i < legs.size(); ++i)
      if (*nodes[i + 1]->t > *nodes[i]->t) walk.stretch(*nodes[i]->t, legs[i], nodes[i]);
  } else {
    nu_cnode* saved = bs->node;
    // One Bezier is reused for all spans. It carries weights whenever the spline is rational in
    // either form.
    nu_spline* bez = nu_Bez_get(m, bs->rat ? -1 : 0, 0, 1);
    std::vector<double> params(2 * m + 2);
    std::vector<int> before(2 * m + 2), after(2 * m + 2);
    bool failed = false;
    int j = 0;
    // j advances at every node, repeated knots included, so that legs j to j + m - 1 belong to the
    // span starting at k. For a cubic and j = 2 these are legs 2, 3 and 4, between control points
    // 2 to 5.
    for (nu_cnode* k = bs->node0; k != bs->noden && !failed; k = k->next, ++j) {
      if (!(*k->next->t > *k->t)) continue;
      const auto window = legs.begin() + j;
      if (std::all_of(window, window + m, [&](int x) { return x == *window; })) {
        walk.stretch(*k->t, *window, k);
        continue;
      }
      int count = 0;
      if (!projectedSpan(bs, k, dir, bez)) {
        failed = true;
        break;
      }
      nu_ext_Bez(bez, params.data(), before.data(), after.data(), &count);
      // The entry class goes through stretch, which adds an event at the knot only if the class
      // changes there. The loop after it leaves out both end entries, since span ends are not
      // turns.
      walk.stretch(*k->t, after[0], k);
      for (int e = 1; e + 1 < count; ++e) walk.turn(params[e], before[e], after[e], k);
    }
    // Releasing the Bezier and restoring the current span come before the failure test so that
    // both happen on either outcome.
    nu_Bez_ret(&bez);
    bs->node = saved;
    if (failed) {
      if (status) *status = 1;
      return 0;
    }
  }
  if (!walk.started) return 0;

  const bool closed = nu_q_bs_clsd(bs) != 0;
  std::vector<Event> events;
  // An open spline always gets a record at its start, with before code 3, and none at its end. A
  // closed one gets a start record only if the class arriving there differs from the one leaving:
  // ending in -1 and starting in 1 gives the codes -1 and 1.
  if (!closed) {
    events.push_back({*bs->node0->t, 3, walk.first, bs->node0});
  } else if (walk.current != walk.first) {
    events.push_back({*bs->node0->t, walk.first == 0 ? -3 : (walk.current == 0 ? -4 : walk.current), walk.first,
                      bs->node0});
  }
  events.insert(events.end(), walk.events.begin(), walk.events.end());
  nu_bs_pt *first = nullptr, *last = nullptr;
  for (const Event& e : events) {
    nu_bs_pt* r = newRecord(bs, e);
    r->prev = last;
    if (last) last->next = r;
    else first = r;
    last = r;
  }
  // Only a closed spline's records form a ring, where a single record points to itself. An open
  // one's chain ends in null on both sides.
  if (closed && first) {
    first->prev = last;
    last->next = first;
  }
  *ring = first;
  return static_cast<int>(events.size());
}

void nu_db_bs_pt(nu_bs_pt** ring)
{
  if (!ring || !*ring) return;
  nu_bs_pt* first = *ring;
  nu_bs_pt* r = first;
  // The loop handles both shapes, stopping at null for a chain or on return to the first record
  // for a ring. It follows next only, so an open chain must be passed by its first record, and
  // next is read before the block is freed.
  do {
    nu_bs_pt* next = r->next;
    void* block = r;
    nu_dal_mem(&block, sizeof(nu_bs_pt));
    r = next;
  } while (r && r != first);
  *ring = nullptr;
}
