// Span evaluation by a de Boor scheme from the nearer end of the span: the
// control vectors are blended level by level, after which Q_k holds the
// blossom with m - k arguments t; differencing them gives the derivatives.
// Rational splines blend homogeneous vectors and divide by the quotient
// rule at the end.

#include "nurbs/curves/curve_eval.h"

#include "nurbs/core/form_flags.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/scalars.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/procedural_data.h"
#include "nurbs/curves/span_lookup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr std::size_t kStackDoubles = 4096;

// Work storage of one evaluation: vectors Q_0 .. Q_cap (h doubles each) and
// the knots K_{-m+1} .. K_m. On the stack when it fits, else from the
// scratch hooks.
class SpanWork {
public:
  SpanWork(int capacity, int h, int m)
  {
    std::size_t need = static_cast<std::size_t>(capacity + 1) * h + 2 * static_cast<std::size_t>(m);
    double* block = local_;
    if (need > kStackDoubles) block = static_cast<double*>(nu_alloca(&chain_, need * sizeof(double)));
    q_ = block;
    k_ = block + static_cast<std::size_t>(capacity + 1) * h + (m - 1);  // K_0
  }
  ~SpanWork()
  {
    if (chain_) nu_alloca_end(&chain_);
  }
  SpanWork(const SpanWork&) = delete;
  SpanWork& operator=(const SpanWork&) = delete;

  double* q() { return q_; }
  double* k() { return k_; }  // k()[j] is K_j, j from -m+1 to m

private:
  double local_[kStackDoubles];
  double* q_;
  double* k_;
  void* chain_ = nullptr;
};

// Steps j nodes along the chain (negative j: backwards).
const nu_cnode* step(const nu_cnode* c, int j)
{
  for (; j > 0 && c; --j) c = c->next;
  for (; j < 0 && c; ++j) c = c->prev;
  return c;
}

// Gathers the span's knots and control vectors in the chosen orientation;
// false when a node, knot or control point is missing.
bool gatherSpan(const nu_spline* bs, const nu_cnode* c, double t, int h, bool toHomogeneous,
                double* K, double* Q)
{
  int m = bs->m;
  double a = *c->t, b = *c->next->t;
  bool fromLeft = t - a <= b - t;
  const nu_cnode* first = step(c, fromLeft ? 1 - m : 1 - m);
  if (!first) return false;
  // Knots of nodes c-m+1 .. c+m in list order.
  const nu_cnode* p = first;
  for (int i = 0; i < 2 * m; ++i, p = p->next) {
    if (!p || !p->t) return false;
    int j = fromLeft ? i - m + 1 : m - i;  // list index i is node c + (i - m + 1)
    K[j] = *p->t;
  }
  p = c;
  for (int i = 0; i <= m; ++i, p = p->next) {
    if (!p || !p->Pw) return false;
    double* q = Q + static_cast<std::size_t>(fromLeft ? i : m - i) * h;
    if (toHomogeneous) {
      double w = p->Pw[h - 1];
      for (int k = 0; k < h - 1; ++k) q[k] = w * p->Pw[k];
      q[h - 1] = w;
    } else {
      std::memcpy(q, p->Pw, sizeof(double) * h);
    }
  }
  return true;
}

int evaluateSpan(double t, int n, nu_spline* bs, double** out, bool homogeneous)
{
  if (!bs) return -4;
  if (n < 0) n = 0;
  nu_cnode* c = bs->node ? bs->node : bs->node0;
  if (!c || !c->next || !c->t || !c->next->t) return -1;
  int m = bs->m;
  if (m < 1) return -1;
  if (*c->t == *c->next->t) return -1;

  bool rational = bs->rat != 0 && !homogeneous;
  int d = homogeneous && bs->rat ? bs->dim + 1 : bs->dim;
  int h = bs->rat ? bs->dim + 1 : bs->dim;
  int capacity = std::max({m, n, 6});
  SpanWork work(capacity, h, m);
  double* Q = work.q();
  double* K = work.k();
  if (!gatherSpan(bs, c, t, h, bs->rat == 1, K, Q)) return -1;
  auto q = [Q, h](int i) { return Q + static_cast<std::size_t>(i) * h; };

  for (int level = 1; level <= m; ++level) {
    for (int k = 0; k <= m - level; ++k) {
      double lo = K[k + level - m], span = K[k + 1] - lo;
      double alpha = std::fabs(span) <= NU_tol_mach ? 1.0 : (t - lo) / span;
      double* a = q(k);
      const double* b = q(k + 1);
      for (int i = 0; i < h; ++i) a[i] = (1.0 - alpha) * a[i] + alpha * b[i];
    }
  }
  int top = std::min(n, m);
  for (int j = 1; j <= top; ++j) {
    for (int k = top; k >= j; --k) {
      double gap = K[k - j + 1] - t;
      double factor = std::fabs(gap) <= NU_tol_mach ? 0.0 : (m - j + 1) / gap;
      double* a = q(k);
      const double* b = q(k - 1);
      for (int i = 0; i < h; ++i) a[i] = factor * (a[i] - b[i]);
    }
  }
  for (int k = top + 1; k <= n; ++k) std::fill(q(k), q(k) + h, 0.0);

  if (rational) {
    int dd = bs->dim;
    double w = q(0)[dd];
    if (w == 0.0) return -1;
    // C_i = (Q_i - sum_j binom(i, j) w_j C_{i-j}) / w, in place: C_i
    // overwrites the first dd coordinates of Q_i, keeping its weight.
    for (int i = 0; i <= n; ++i) {
      double* qi = q(i);
      for (int j = 1; j <= i; ++j) {
        double f = nu_binom(i, j) * q(j)[dd];
        const double* ci = q(i - j);
        for (int x = 0; x < dd; ++x) qi[x] -= f * ci[x];
      }
      for (int x = 0; x < dd; ++x) qi[x] /= w;
    }
  }
  for (int k = 0; k <= n; ++k)
    if (out[k]) std::memcpy(out[k], q(k), sizeof(double) * d);
  return 0;
}

}  // namespace

int nu_eval_span_n(double t, int n, nu_spline* bs, double** out)
{
  if (nu_q_bs_prc(bs)) return nu_eval_bs_prc(t, n, bs, out) == 0 ? 0 : -3;
  return evaluateSpan(t, n, bs, out, false);
}

int nu_eval_hspan_n(double t, int n, nu_spline* bs, double** out)
{
  return evaluateSpan(t, n, bs, out, true);
}

int nu_eval_span_0(double t, nu_spline* bs, double* P)
{
  double* out[1] = {P};
  return nu_eval_span_n(t, 0, bs, out);
}

int nu_eval_span_1(double t, nu_spline* bs, double* P, double* D1)
{
  double* out[2] = {P, D1};
  return nu_eval_span_n(t, 1, bs, out);
}

int nu_eval_span_2(double t, nu_spline* bs, double* P, double* D1, double* D2)
{
  double* out[3] = {P, D1, D2};
  return nu_eval_span_n(t, 2, bs, out);
}

int nu_eval_bs_n(double t, int n, nu_spline* bs, double** out)
{
  if (!bs) return -1;
  int inside = nu_set_bs_t(bs, &t);
  if (inside < 0) return -1;
  return nu_eval_span_n(t, n, bs, out) != 0 ? -1 : inside;
}

int nu_eval_bs_0(double t, nu_spline* bs, double* P)
{
  return nu_eval1_0(t, O(bs), P);
}

int nu_eval_bs_1(double t, nu_spline* bs, double* P, double* D1)
{
  return nu_eval1_1(t, O(bs), P, D1);
}

int nu_eval_bs_2(double t, nu_spline* bs, double* P, double* D1, double* D2)
{
  return nu_eval1_2(t, O(bs), P, D1, D2);
}

double nu_eval_taylor_fn_0(double x, const double* values, int k)
{
  if (k < 0) return 0.0;
  double sum = values[k];
  for (int i = k; i >= 1; --i) sum = values[i - 1] + sum * x / i;
  return sum;
}
