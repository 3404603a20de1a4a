// Zeros of a scalar spline: sign screening of the control values span by
// span, Bezier conversion of the spans that change sign, and roots of the
// Bezier polynomial between the roots of its derivative (where it is
// monotone), found by Newton steps inside a sign-changing bracket.
#include "nurbs/curves/spline_zeros.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/scratch_block.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/zeroin.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/curve_eval.h"

#include <algorithm>
#include <cmath>

namespace {

using Scratch = nu_scratch_block<32>;

int signOf(double v) { return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0); }

// Value of the Bezier polynomial b_0 .. b_n (n >= 1) at x by de Casteljau,
// and its derivative in *d (may be null).
double bezierValue(const double* b, int n, double x, double* d)
{
  Scratch work(static_cast<std::size_t>(n + 1));
  double* w = work.data();
  std::copy(b, b + n + 1, w);
  for (int r = 1; r < n; ++r)
    for (int i = 0; i + r <= n; ++i) w[i] = (1.0 - x) * w[i] + x * w[i + 1];
  if (d) *d = n * (w[1] - w[0]);
  return (1.0 - x) * w[0] + x * w[1];
}

struct BezierFn {
  const double* b;
  int n;
};

double bezierAt(double x, void* data)
{
  const auto* f = static_cast<const BezierFn*>(data);
  return bezierValue(f->b, f->n, x, nullptr);
}

// The root of the monotone Bezier polynomial between x1 and x2 (values f1,
// f2 of opposite signs, or one of them 0): Newton steps that stay in the
// bracket, halving it whenever a step would leave it or not shrink fast
// enough; Brent's method finishes a search that did not settle.
double bracketedRoot(const double* b, int n, double x1, double x2, double f1, double f2)
{
  if (f1 == 0.0) return x1;
  if (f2 == 0.0) return x2;
  if (signOf(f1) == signOf(f2)) return -1.0;
  const double tol = NU_tol_mach / 2.0;
  const int limit = std::max(60, static_cast<int>(std::ceil(std::fabs(std::log2(tol)))) + 10);
  const double scale = std::min(std::fabs(f1), std::fabs(f2));
  if (n == 2) {
    // The stable closed form: its root replaces x1 when it lies inside and
    // keeps f1's sign (rounding left it just short of the root).
    const double a = b[0] - 2.0 * b[1] + b[2], bb = 2.0 * (b[1] - b[0]), c = b[0];
    double r = -1.0;
    if (a == 0.0) {
      if (bb != 0.0) r = -c / bb;
    } else {
      const double disc = bb * bb - 4.0 * a * c;
      if (disc >= 0.0) {
        const double q = -0.5 * (bb + std::copysign(std::sqrt(disc), bb));
        const double r1 = q / a, r2 = q != 0.0 ? c / q : r1;
        r = (r1 > std::min(x1, x2) && r1 < std::max(x1, x2)) ? r1 : r2;
      }
    }
    if (r > std::min(x1, x2) && r < std::max(x1, x2)) {
      const double fr = bezierValue(b, n, r, nullptr);
      if (fr == 0.0) return r;
      if (signOf(fr) == signOf(f1)) {
        x1 = r;
        f1 = fr;
      }
    }
  }
  // lo carries the negative value, hi the positive one.
  double lo = f1 < 0.0 ? x1 : x2, hi = f1 < 0.0 ? x2 : x1;
  double x = std::fabs(f1) < std::fabs(f2) ? x1 : x2;
  double df = 0.0;
  double f = bezierValue(b, n, x, &df);
  double step = std::fabs(x2 - x1), previous = step;
  for (int it = 0; it < limit && f != 0.0; ++it) {
    const bool leaves = ((x - hi) * df - f) * ((x - lo) * df - f) > 0.0;
    const bool slow = std::fabs(2.0 * f) > std::fabs(previous * df);
    previous = step;
    if (leaves || slow || df == 0.0) {
      step = 0.5 * (hi - lo);
      x = lo + step;
    } else {
      step = f / df;
      x -= step;
    }
    f = bezierValue(b, n, x, &df);
    if (f < 0.0) lo = x;
    else hi = x;
    if (std::fabs(step) <= tol * std::fabs(x)) break;
  }
  if (f != 0.0 && std::fabs(f) > NU_tol_mach * scale && lo != hi) {
    BezierFn fn{b, n};
    const double flo = bezierValue(b, n, lo, nullptr), fhi = bezierValue(b, n, hi, nullptr);
    if (signOf(flo) * signOf(fhi) < 0) return nu_zeroin2(lo, hi, flo, fhi, tol, bezierAt, &fn);
  }
  return x;
}

// The roots in [0, 1] of the Bezier polynomial c_0 .. c_n, ascending, into
// roots (room for n + 1); the count. The polynomial is monotone between
// the roots of its derivative, so each such stretch holds at most one.
int bezierRoots(const double* c, int n, double* roots)
{
  Scratch work(static_cast<std::size_t>(2 * n + 2));
  double* b = work.data();
  std::copy(c, c + n + 1, b);
  // A leading coefficient that vanishes exactly lowers the degree.
  if (n == 3 && 3.0 * (b[2] - b[1]) + (b[0] - b[3]) == 0.0) {
    b[1] = (3.0 * (b[1] + b[2]) - b[0] - b[3]) / 4.0;
    b[2] = b[3];
    n = 2;
  }
  if (n == 2 && b[0] - 2.0 * b[1] + b[2] == 0.0) {
    b[1] = b[2];
    n = 1;
  }
  int count = 0;
  if (b[0] == 0.0) {
    roots[count++] = 0.0;
    if (n == 1) return count;
    int first = 1;
    while (first <= n && b[first] == 0.0) ++first;
    if (first > n) return count;
    bool opposite = false;
    for (int i = first + 1; i <= n; ++i) opposite = opposite || signOf(b[i]) == -signOf(b[first]);
    if (!opposite) return count;
  }
  if (n == 1) {
    if (b[1] == 0.0) roots[count++] = 1.0;
    else if (signOf(b[0]) == -signOf(b[1])) roots[count++] = b[0] / (b[0] - b[1]);
    return count;
  }
  double* d = b + n + 1;
  for (int i = 0; i < n; ++i) d[i] = b[i + 1] - b[i];
  Scratch breaks(static_cast<std::size_t>(n + 1));
  double* x = breaks.data();
  int nb = bezierRoots(d, n - 1, x);
  int from = nb > 0 && x[0] <= 0.0 ? 1 : 0;
  if (nb == 0 || x[nb - 1] < 1.0) x[nb++] = 1.0;
  double x0 = 0.0, f0 = b[0];
  for (int k = from; k < nb && count <= n; ++k) {
    if (!(x[k] > x0)) continue;
    const double f = x[k] >= 1.0 ? b[n] : bezierValue(b, n, x[k], nullptr);
    if (f == 0.0) roots[count++] = x[k];
    else if (signOf(f0) == -signOf(f)) roots[count++] = bracketedRoot(b, n, x0, x[k], f0, f);
    x0 = x[k];
    f0 = f;
  }
  return count;
}

// The zero list under construction over the homogeneous scalar copy W.
class ZeroWalk {
public:
  ZeroWalk(nu_spline* W, double eps) : W_(W), eps_(eps), t0_(*W->node0->t), tn_(*W->noden->t) {}
  ~ZeroWalk()
  {
    if (bez_) nu_Bez_ret(&bez_);
  }
  ZeroWalk(const ZeroWalk&) = delete;
  ZeroWalk& operator=(const ZeroWalk&) = delete;

  void walkSpans();
  void joinIntervals();
  nu_bspt* release()
  {
    nu_bspt* head = head_;
    head_ = tail_ = nullptr;
    return head;
  }

private:
  void classifySpan(nu_cnode* c);
  void touchAtKnots(nu_cnode* c, const double* v, int sign);
  void searchMixedSpan(nu_cnode* c);
  void addInterval(double a, double b);
  nu_bspt* add(double t, int pos, int isolated, int order);
  void setOrder(nu_bspt* r);
  // f, f', f'' of W at t on the span starting at c.
  void derivatives(nu_cnode* c, double t, double* f) const
  {
    W_->node = c;
    f[0] = f[1] = f[2] = 0.0;
    nu_eval_span_2(t, W_, &f[0], &f[1], &f[2]);
  }
  int startPos(double a) const { return a <= t0_ ? -2 : -1; }
  int endPos(double b) const { return b >= tn_ ? 2 : 1; }
  static int sideFromDerivatives(double d1, double d2, int towards)
  {
    if (d1 != 0.0) return towards * signOf(d1);
    if (d2 != 0.0) return signOf(d2);
    return -99;
  }

  nu_spline* W_;
  double eps_, t0_, tn_;
  nu_spline* bez_ = nullptr;
  nu_bspt* head_ = nullptr;
  nu_bspt* tail_ = nullptr;
  nu_cnode* span_ = nullptr;
};

nu_bspt* ZeroWalk::add(double t, int pos, int isolated, int order)
{
  auto* r = static_cast<nu_bspt*>(nu_al_mem(sizeof(nu_bspt)));
  *r = nu_bspt{t, nullptr, tail_, order, 0, 0, pos, isolated};
  if (tail_) tail_->next = r;
  else head_ = r;
  tail_ = r;
  return r;
}

void ZeroWalk::addInterval(double a, double b)
{
  add(a, startPos(a), 0, 2);
  add(b, endPos(b), 0, 2);
}

// The order of contact of an isolated zero from W's derivatives on the
// span it was found in (the span that starts at an interior knot unless the
// zero ends its span).
void ZeroWalk::setOrder(nu_bspt* r)
{
  double f[3];
  derivatives(span_, r->t, f);
  if (std::fabs(f[1]) <= NU_tol_machsqrt) r->order = std::fabs(f[2]) <= NU_tol_machsqrt ? 2 : 1;
}

void ZeroWalk::walkSpans()
{
  for (nu_cnode* c = W_->node0; c && c != W_->noden; c = c->next) {
    if (!c->next || c->t == c->next->t) continue;  // zero-length span
    classifySpan(c);
  }
}

void ZeroWalk::classifySpan(nu_cnode* c)
{
  const int m = W_->m;
  Scratch values(static_cast<std::size_t>(m + 1));
  double* v = values.data();
  nu_cnode* p = c;
  for (int i = 0; i <= m; ++i, p = p->next) {
    if (!p) return;
    v[i] = p->Pw[0];
  }
  span_ = c;
  bool small = true, nonneg = true, nonpos = true;
  for (int i = 0; i <= m; ++i) {
    small = small && std::fabs(v[i]) <= eps_;
    nonneg = nonneg && v[i] >= 0.0;
    nonpos = nonpos && v[i] <= 0.0;
  }
  if (small) addInterval(*c->t, *c->next->t);
  else if (nonneg || nonpos) touchAtKnots(c, v, nonneg ? 1 : -1);
  else searchMixedSpan(c);
}

// A one-signed span can only touch zero at its knots, where the control
// values it shares with its neighbour are all small.
void ZeroWalk::touchAtKnots(nu_cnode* c, const double* v, int sign)
{
  const int m = W_->m;
  int muStart = 1;
  for (const nu_cnode* q = c; q->prev && q->prev->t == c->t && muStart < m; q = q->prev) ++muStart;
  int muEnd = 0;
  nu_bs_run_end(c->next, &muEnd);
  muEnd = std::min(std::max(muEnd, 1), m);
  const double a = *c->t, b = *c->next->t;

  bool shared = true;
  for (int i = 0; i <= m - muStart; ++i) shared = shared && std::fabs(v[i]) <= eps_;
  if (shared) {
    double f[3];
    if (muStart == m) {
      f[0] = v[0];
      f[1] = m * (v[1] - v[0]);
      f[2] = m > 1 ? m * (m - 1) * (v[2] - 2.0 * v[1] + v[0]) : 0.0;
    } else {
      derivatives(c, a, f);
    }
    if (std::fabs(f[0]) <= eps_) {
      nu_bspt* r = add(a, startPos(a), 1, 0);
      r->right = sign;
      r->left = sideFromDerivatives(f[1], f[2], -1);
      setOrder(r);
    }
  }
  shared = true;
  for (int i = muEnd; i <= m; ++i) shared = shared && std::fabs(v[i]) <= eps_;
  if (shared) {
    double f[3];
    if (muEnd == m) {
      f[0] = v[m];
      f[1] = m * (v[m] - v[m - 1]);
      f[2] = m > 1 ? m * (m - 1) * (v[m] - 2.0 * v[m - 1] + v[m - 2]) : 0.0;
    } else {
      derivatives(c, b, f);
    }
    if (std::fabs(f[0]) <= eps_) {
      nu_bspt* r = add(b, endPos(b), 1, 0);
      r->left = sign;
      r->right = sideFromDerivatives(f[1], f[2], 1);
      setOrder(r);
    }
  }
}

// A span whose control values change sign: the roots of its Bezier form.
void ZeroWalk::searchMixedSpan(nu_cnode* c)
{
  const int m = W_->m;
  W_->node = c;
  nu_spline* bez = nu_bs_sp_to_Bez(W_, bez_);
  if (!bez) return;
  bez_ = bez;
  Scratch work(static_cast<std::size_t>(2 * m + 3));
  double* B = work.data();
  double* roots = B + m + 1;
  double lo = 0.0, hi = 0.0;
  nu_cnode* p = bez->node0;
  for (int i = 0; i <= m; ++i, p = p->next) {
    B[i] = p->Pw[0];
    const double w = W_->rat ? p->Pw[1] : 1.0;
    const double value = w != 0.0 ? B[i] / w : B[i];
    lo = i == 0 ? value : std::min(lo, value);
    hi = i == 0 ? value : std::max(hi, value);
  }
  const double a = *c->t, b = *c->next->t, delta = (b - a) * NU_tol_mach;
  // W as one Bezier was screened by its own box already.
  const bool whole = W_->n == 1 && a <= t0_ && b >= tn_;
  bool smallStart = false, smallEnd = false;
  if (!whole) {
    if (lo >= -eps_ && hi <= eps_) {
      addInterval(a, b);
      return;
    }
    if (lo > eps_ || hi < -eps_) return;
    bool interiorSmall = false;
    for (int i = 1; i < m; ++i) interiorSmall = interiorSmall || std::fabs(B[i]) <= eps_;
    // A small end with every interior coefficient large: the end is a zero
    // within eps, and the interior is still searched for sign changes.
    if (!interiorSmall) {
      smallStart = std::fabs(B[0]) <= eps_;
      smallEnd = std::fabs(B[m]) <= eps_;
    }
  }
  int count = bezierRoots(B, m, roots);
  if (smallStart && (count == 0 || roots[0] * (b - a) > delta)) {
    std::copy_backward(roots, roots + count, roots + count + 1);
    roots[0] = 0.0;
    ++count;
  }
  if (smallEnd && (count == 0 || (1.0 - roots[count - 1]) * (b - a) > delta)) roots[count++] = 1.0;

  nu_bspt* previous = nullptr;
  for (int k = 0; k < count; ++k) {
    const double u = roots[k];
    double t = a + u * (b - a);
    int pos = 0;
    if (u <= 0.0 || t - a <= delta) {
      t = a;
      pos = startPos(a);
    } else if (u >= 1.0 || b - t <= delta) {
      t = b;
      pos = endPos(b);
    }
    nu_bspt* r = add(t, pos, 1, 0);
    if (!previous) {
      if (t == a) {
        double f[3];
        derivatives(c, a, f);
        r->left = sideFromDerivatives(f[1], f[2], -1);
      } else {
        r->left = B[0] > 0.0 ? 1 : -1;
      }
    } else {
      r->left = previous->right;
    }
    if (k + 1 == count) {
      if (t == b) {
        double f[3];
        derivatives(c, b, f);
        r->right = sideFromDerivatives(f[1], f[2], 1);
      } else {
        r->right = B[m] > 0.0 ? 1 : -1;
      }
    } else {
      const double next = a + roots[k + 1] * (b - a);
      double f = 0.0;
      W_->node = c;
      nu_eval_span_0(0.5 * (t + next), W_, &f);
      r->right = f == 0.0 ? -99 : signOf(f);
    }
    setOrder(r);
    previous = r;
  }
}

// Two intervals that meet at a knot become one.
void ZeroWalk::joinIntervals()
{
  nu_bspt* r = head_;
  while (r) {
    nu_bspt* next = r->next;
    if (r->pos == 1 && r->isolated == 0 && next && next->isolated == 0) {
      nu_bspt* after = next->next;
      if (r->prev) r->prev->next = after;
      else head_ = after;
      if (after) after->prev = r->prev;
      else tail_ = r->prev;
      void* block = r;
      nu_dal_mem(&block, sizeof(nu_bspt));
      block = next;
      nu_dal_mem(&block, sizeof(nu_bspt));
      r = after;
    } else {
      r = next;
    }
  }
}

// The scalar homogeneous copy of coordinate 0 (value times weight; the
// weight stays the weight) on the same knots.
nu_spline* scalarCopy(const nu_spline* bs)
{
  nu_spline* W = nu_bld_bskn(bs, 1, nullptr, nullptr, 0, bs->rat ? -1 : 0, -2, 0.0);
  if (!W) return nullptr;
  const int dim = bs->dim;
  nu_cnode* cw = W->node0;
  for (const nu_cnode* cs = bs->node0; cs && cw; cs = cs->next, cw = cw->next) {
    cw->Pw[0] = bs->rat == 1 ? cs->Pw[0] * cs->Pw[dim] : cs->Pw[0];
    if (bs->rat) cw->Pw[1] = cs->Pw[dim];
  }
  W->node = W->node0;
  return W;
}

bool boxOf(nu_spline* bs, double* lo, double* hi)
{
  nu_mmbox* box = nu_box(O(bs));
  if (!box || !(box->max[0] >= box->min[0])) return false;
  *lo = box->min[0];
  *hi = box->max[0];
  return true;
}

}  // namespace

nu_bspt* nu_bld_bspt(nu_bspt* rec)
{
  auto* r = static_cast<nu_bspt*>(nu_al_mem(sizeof(nu_bspt)));
  *r = nu_bspt{0.0, nullptr, nullptr, 0, 0, 0, 0, 0};
  if (rec) {
    while (rec->next) rec = rec->next;
    rec->next = r;
    r->prev = rec;
  }
  return r;
}

int nu_db_bspt(nu_bspt** rec)
{
  if (!rec || !*rec) return 1;
  nu_bspt* r = *rec;
  while (r->prev) r = r->prev;
  while (r) {
    nu_bspt* next = r->next;
    void* block = r;
    nu_dal_mem(&block, sizeof(nu_bspt));
    r = next;
  }
  *rec = nullptr;
  return 0;
}

nu_bspt* nu_zeros_bs_tol(nu_spline* bs, double eps)
{
  if (!bs || bs->n < 1 || bs->m < 1 || !bs->node0 || !bs->noden || bs->dim < 1) return nullptr;
  double lo = 0.0, hi = 0.0;
  if (!boxOf(bs, &lo, &hi)) return nullptr;
  if (eps < lo || hi < -eps) return nullptr;
  if (lo >= -eps && hi <= eps) {
    // Within eps of 0 everywhere: one interval over the whole domain.
    nu_bspt* r = nu_bld_bspt(nullptr);
    r->t = *bs->node0->t;
    r->pos = -2;
    nu_bspt* s = nu_bld_bspt(r);
    s->t = *bs->noden->t;
    s->pos = 2;
    r->order = s->order = 2;
    return r;
  }
  nu_spline* W = scalarCopy(bs);
  if (!W) return nullptr;
  nu_bspt* head = nullptr;
  {
    ZeroWalk walk(W, eps);
    walk.walkSpans();
    walk.joinIntervals();
    head = walk.release();
  }
  nu_db_bs(&W);
  return head;
}

nu_bspt* nu_zeros_bs(nu_spline* bs)
{
  double lo = 0.0, hi = 0.0;
  if (!bs || !boxOf(bs, &lo, &hi)) return nullptr;
  return nu_zeros_bs_tol(bs, std::sqrt(NU_tol_mach) * std::max(1.0, hi - lo));
}
