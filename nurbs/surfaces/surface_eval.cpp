// Surface evaluation on the current bi-span: basis functions and their
// derivatives in u and v over the local knots, a tensor sum over the
// (mu + 1) × (mv + 1) homogeneous control vectors, and the bivariate
// quotient rule for rational surfaces.

#include "nurbs/surfaces/surface_eval.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/scalars.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/surfaces/procedural_records.h"
#include "nurbs/surfaces/surface_predicates.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Work storage: on the stack up to 32 KiB, else on the heap.
class Work {
public:
  // The whole block is sized once, because a later growth of big_ would move it and invalidate
  // every pointer already handed out by take.
  explicit Work(std::size_t n)
  {
    if (n > kSmall) {
      big_.resize(n);
      data_ = big_.data();
    }
  }
  // Hands out the next n doubles in sequence. The requests must add up to no more than the
  // constructor's n, and the contents are unspecified until written, since small_ is not
  // initialised.
  double* take(std::size_t n)
  {
    double* p = data_ + used_;
    used_ += n;
    return p;
  }

private:
  static constexpr std::size_t kSmall = 4096;
  double small_[kSmall];
  std::vector<double> big_;
  // Points into this object's own storage, so a Work has to stay where it was built; a member-wise
  // copy would still refer to the source's small_.
  double* data_ = small_;
  std::size_t used_ = 0;
};

// A difference of two coincident knots is zero, and B-spline theory takes the resulting 0/0 as 0.
// Every division by a knot difference goes through here, so repeated knots yield no infinities or
// NaNs.
double ratio(double a, double b) { return std::fabs(b) < NU_tol_knot2 ? 0.0 : a / b; }

// Room for the (p + 1) x (p + 1) table, left, right and the two coefficient rows that
// basisDerivatives lays out; both must change together.
std::size_t basisScratch(int p) { return static_cast<std::size_t>((p + 1) * (p + 1) + 4 * (p + 1)); }

// ders[k (p + 1) + j]: the k-th derivative (k <= order) of the j-th basis
// function of degree p at x on the local knots L[0 .. 2p - 1] of the span
// [L[p - 1], L[p]]. Rows above p are zero.
void basisDerivatives(const double* L, int p, double x, int order, double* ders, double* scratch)
{
  const int w = p + 1;
  double* ndu = scratch;
  double* left = ndu + w * w;
  double* right = left + w;
  double* a = right + w;  // two rows of w
  // One square table serves two purposes: on and above the diagonal N(r, j) is the r-th nonzero
  // function of degree j, below it N(j, r) is the knot difference that divided it. The derivative
  // loop needs both.
  auto N = [&](int r, int c) -> double& { return ndu[r * w + c]; };
  N(0, 0) = 1.0;
  // Raises the degree one step at a time; saved carries the part of each term that belongs to the
  // next function. For p = 1 on [0, 1] at x = 0.25: left = 0.25, right = 0.75, so the two
  // functions become 0.75 and 0.25.
  for (int j = 1; j <= p; ++j) {
    left[j] = x - L[p - j];
    right[j] = L[p - 1 + j] - x;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      N(j, r) = right[r + 1] + left[j - r];
      double temp = ratio(N(r, j - 1), N(j, r));
      N(r, j) = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    N(j, j) = saved;
  }
  std::fill(ders, ders + static_cast<std::size_t>((order + 1) * w), 0.0);
  for (int j = 0; j <= p; ++j) ders[j] = N(j, p);
  // Orders above the degree are not computed; their rows keep the zeros from the fill above.
  const int n = std::min(order, p);
  for (int r = 0; r <= p; ++r) {
    double* s1 = a;
    double* s2 = a + w;
    s1[0] = 1.0;
    // Builds the k-th derivative of function r as a combination of functions of degree p - k. s1
    // holds the coefficients of order k - 1, s2 receives those of order k, and the swap at the end
    // makes them the input of the next order.
    for (int k = 1; k <= n; ++k) {
      double d = 0.0;
      int rk = r - k, pk = p - k;
      if (r >= k) {
        s2[0] = ratio(s1[0], N(pk + 1, rk));
        d = s2[0] * N(rk, pk);
      }
      // The bounds keep rk + j within 0 .. pk, the functions of degree p - k that exist on this
      // span. With p = 3, r = 0, k = 2: rk = -2, so j would start at 2, past j2 = 1, and only the
      // last term below contributes.
      int j1 = rk >= -1 ? 1 : -rk;
      int j2 = r - 1 <= pk ? k - 1 : p - r;
      for (int j = j1; j <= j2; ++j) {
        s2[j] = ratio(s1[j] - s1[j - 1], N(pk + 1, rk + j));
        d += s2[j] * N(rk + j, pk);
      }
      if (r <= pk) {
        s2[k] = ratio(-s1[k - 1], N(pk + 1, r));
        d += s2[k] * N(r, pk);
      }
      ders[k * w + r] = d;
      std::swap(s1, s2);
    }
  }
  // The loops above leave out the constant p (p - 1) ... (p - k + 1). For a cubic the rows 1, 2
  // and 3 are multiplied by 3, 6 and 6.
  double factor = p;
  for (int k = 1; k <= n; ++k) {
    for (int j = 0; j <= p; ++j) ders[k * w + j] *= factor;
    factor *= p - k;
  }
}

// The 2p knots of the direction around the span starting at c.

// Quotient rule over the rectangle (du + 1) × (dv + 1) of homogeneous
// partials A (width d + 1) into real partials S (width d); false when the
// weight vanishes.
bool quotientRule(const double* A, int du, int dv, int d, double* S)
{
  const int h = d + 1;
  auto a = [&](int i, int k) { return A + (i * (dv + 1) + k) * h; };
  auto s = [&](int i, int k) { return S + (i * (dv + 1) + k) * d; };
  const double w = a(0, 0)[d];
  // Written as a negated comparison so that a NaN weight is rejected together with one near zero.
  if (!(std::fabs(w) > NU_tol_mach)) return false;
  for (int i = 0; i <= du; ++i)
    for (int k = 0; k <= dv; ++k) {
      double* out = s(i, k);
      for (int x = 0; x < d; ++x) out[x] = a(i, k)[x];
      // Solves the product rule A = w S for the highest partial, for example Suv = (Auv - w_u Sv -
      // w_v Su - w_uv S) / w. The entries s(i - p, k - q) are already final because i and k
      // ascend, which is also why the full rectangle is needed, not just the triangle.
      for (int p = 0; p <= i; ++p)
        for (int q = 0; q <= k; ++q) {
          if (p == 0 && q == 0) continue;
          double f = nu_binom(i, p) * nu_binom(k, q) * a(p, q)[d];
          if (f != 0.0) nu_V_meq(f, s(i - p, k - q), out, d);
        }
      nu_V_aA(1.0 / w, out, out, d);
    }
  return true;
}

// The real partials S[(i (dv + 1) + k) dim] of the bi-span at c for the
// whole rectangle i <= du, k <= dv.
int bispan(const nu_surface* srf, const nu_snode* c, double u, double v, int du, int dv, double* S)
{
  const int mu = srf->mu, mv = srf->mv, d = srf->dim, w = nu_srf_width(srf);
  // real marks control vectors stored as plain coordinates plus weight; they must be multiplied by
  // the weight before they can be summed.
  const bool rational = nu_srf_rational(srf), real = rational && !nu_srf_homogeneous(srf);
  if (du < 0 || dv < 0 || mu < 1 || mv < 1 || d < 1 || !c) return -1;
  const std::size_t cells = static_cast<std::size_t>((du + 1) * (dv + 1));
  // This total must match the take calls below term by term. A bicubic rational surface in 3-D
  // with du = dv = 1 needs 12 + 32 + 16 + 64 + 32 + 16 = 172 doubles, well inside the stack
  // buffer.
  std::size_t need = 2 * static_cast<std::size_t>(mu + mv) + basisScratch(std::max(mu, mv)) +
                     static_cast<std::size_t>((du + 1) * (mu + 1) + (dv + 1) * (mv + 1)) +
                     static_cast<std::size_t>((mu + 1) * (mv + 1) * w) +
                     static_cast<std::size_t>((du + 1) * (mv + 1) * w) + cells * static_cast<std::size_t>(w);
  Work work(need);
  double* Lu = work.take(2 * static_cast<std::size_t>(mu));
  double* Lv = work.take(2 * static_cast<std::size_t>(mv));
  double* scratch = work.take(basisScratch(std::max(mu, mv)));
  double* Nu = work.take(static_cast<std::size_t>((du + 1) * (mu + 1)));
  double* Nv = work.take(static_cast<std::size_t>((dv + 1) * (mv + 1)));
  double* P = work.take(static_cast<std::size_t>((mu + 1) * (mv + 1) * w));
  double* T = work.take(static_cast<std::size_t>((du + 1) * (mv + 1) * w));
  double* A = work.take(cells * static_cast<std::size_t>(w));
  if (!nu_snode_local_knots(c, mu, true, Lu) || !nu_snode_local_knots(c, mv, false, Lv)) return -1;
  // Both calls share scratch, which works because it is sized for the larger degree and nothing in
  // it is needed after a call returns.
  basisDerivatives(Lu, mu, u, du, Nu, scratch);
  basisDerivatives(Lv, mv, v, dv, Nv, scratch);

  // The control vectors in place; real rational ones are copied and made
  // homogeneous.
  const std::size_t count = static_cast<std::size_t>((mu + 1) * (mv + 1));
  // Holds the control vectors of patches up to degree 7 in both directions, (7 + 1)(7 + 1) = 64,
  // without a heap allocation.
  const double* pointsSmall[64];
  std::vector<const double*> pointsLarge;
  const double** points = pointsSmall;
  if (count > 64) {
    pointsLarge.resize(count);
    points = pointsLarge.data();
  }
  // The (mu + 1) x (mv + 1) control vectors are reached from c itself, along unext within a row
  // and vnext between rows. A grid that ends early gives -1 instead of a partial sum.
  const nu_snode* row = c;
  for (int b = 0; b <= mv; ++b, row = row->vnext) {
    if (!row) return -1;
    const nu_snode* n = row;
    for (int a = 0; a <= mu; ++a, n = n->unext) {
      if (!n || !n->Pw) return -1;
      const std::size_t k = static_cast<std::size_t>(b * (mu + 1) + a);
      if (real) {
        double* p = P + k * static_cast<std::size_t>(w);
        // The multiplied copy lives in P, so the surface's own control vectors stay unchanged.
        for (int x = 0; x < d; ++x) p[x] = n->Pw[x] * n->Pw[d];
        p[d] = n->Pw[d];
        points[k] = p;
      } else {
        points[k] = n->Pw;
      }
    }
  }
  // T[i][b] = sum over a of Nu[i][a] P[b][a]; A[i][k] = sum over b of Nv[k][b] T[i][b].
  for (int i = 0; i <= du; ++i)
    for (int b = 0; b <= mv; ++b) {
      double* t = T + (i * (mv + 1) + b) * w;
      const double* nu = Nu + i * (mu + 1);
      const double* const* line = points + b * (mu + 1);
      for (int x = 0; x < w; ++x) {
        double sum = 0.0;
        for (int a = 0; a <= mu; ++a) sum += nu[a] * line[a][x];
        t[x] = sum;
      }
    }
  for (int i = 0; i <= du; ++i)
    for (int k = 0; k <= dv; ++k) {
      double* out = A + (i * (dv + 1) + k) * w;
      const double* nv = Nv + k * (mv + 1);
      const double* column = T + i * (mv + 1) * w;
      for (int x = 0; x < w; ++x) {
        double sum = 0.0;
        for (int b = 0; b <= mv; ++b) sum += nv[b] * column[b * w + x];
        out[x] = sum;
      }
    }
  if (!rational) {
    // Relies on the width equalling dim for a non-rational surface, so that the cells of A and S
    // have the same layout.
    std::memcpy(S, A, sizeof(double) * cells * static_cast<std::size_t>(d));
    return 1;
  }
  return quotientRule(A, du, dv, d, S) ? 1 : -1;
}

bool procedural(nu_surface* srf)
{
  // A record without an evaluate function does not count, and the surface is then evaluated from
  // its control net.
  const nu_prc_srf* rec = nu_get_srf_prc(srf);
  return rec && rec->fns && rec->fns->eval;
}

// Evaluates the rectangle into owned storage (from the control net when net
// is set or the surface is not procedural) and hands each triangle entry
// (i, k) to emit.
template <class Emit>
int evaluateTriangle(nu_surface* srf, double u, double v, int du, int dv, Emit emit, bool net = false)
{
  if (!srf) return 0;
  if (du < 0 || dv < 0) return -1;
  // No lookup happens here: the span is whichever one node was left on, and parameters beyond it
  // extrapolate that span's polynomial pieces.
  const nu_snode* c = srf->node ? srf->node : srf->node0;
  const std::size_t size = static_cast<std::size_t>((du + 1) * (dv + 1) * std::max(srf->dim, 1));
  double small[256];
  std::vector<double> big;
  double* S = small;
  if (size > 256) {
    big.resize(size);
    S = big.data();
  }
  // The total order is capped at the larger request. For (2, 1) the entries are S, Su, Suu, Sv,
  // Suv; Suuv has order 3 and is left out.
  const int top = std::max(du, dv);
  int r = 1;
  if (net || !procedural(srf)) {
    r = bispan(srf, c, u, v, du, dv, S);
  } else {
    // A procedural surface's geometry is its evaluate slot's: the partials
    // of the triangle are asked for in the slot's (u order, v order) layout.
    std::vector<double*> rect(static_cast<std::size_t>((du + 1) * (dv + 1)), nullptr);
    // Entries outside the triangle stay null in rect, and their places in S stay unwritten; the
    // emit loop below visits the same index set and so never reads them.
    for (int k = 0; k <= dv; ++k)
      for (int i = 0; i <= std::min(du, top - k); ++i) rect[i * (dv + 1) + k] = S + (i * (dv + 1) + k) * srf->dim;
    r = nu_eval_srf_prc(u, v, du, dv, srf, rect.data()) == 0 ? 1 : -1;
  }
  if (r != 1) return r;
  // The v order must remain the outer loop, because the pointer-array callers number their outputs
  // by call order alone.
  for (int k = 0; k <= dv; ++k)
    for (int i = 0; i <= std::min(du, top - k); ++i) emit(i, k, S + (i * (dv + 1) + k) * srf->dim);
  return 1;
}

double* tableEntry(nu_snode* table, int i, int k)
{
  nu_snode* n = table;
  for (int s = 0; s < i && n; ++s) n = n->unext;
  for (int s = 0; s < k && n; ++s) n = n->vnext;
  return n ? n->Pw : nullptr;
}

}  // namespace

int nu_eval_bisp(double u, double v, int du, int dv, nu_surface* srf, double** out)
{
  if (!srf) return 0;
  if (!out) return -1;
  int slot = 0;
  return evaluateTriangle(srf, u, v, du, dv, [&](int, int, const double* value) {
    // slot advances for null entries too, so skipping an output does not shift the ones after it.
    if (double* o = out[slot++]) nu_V_copy(value, o, srf->dim);
  });
}

int nu__eval_bisp_net(double u, double v, int du, int dv, nu_surface* srf, double** out)
{
  if (!srf) return 0;
  if (!out) return -1;
  int slot = 0;
  return evaluateTriangle(
      srf, u, v, du, dv, [&](int, int, const double* value) {
        if (double* o = out[slot++]) nu_V_copy(value, o, srf->dim);
      },
      true);
}

int nu_eval_bisp_1(double u, double v, nu_surface* srf, double* P, double* Su, double* Sv)
{
  // Three pointers are enough: the (1, 1) triangle stops at total order 1 and emits no Suv.
  double* out[3] = {P, Su, Sv};
  return nu_eval_bisp(u, v, 1, 1, srf, out);
}

int nu_eval_spsp(double u, double v, int du, int dv, nu_surface* srf, nu_snode* table)
{
  if (!srf) return 0;
  if (!table) return -1;
  return evaluateTriangle(srf, u, v, du, dv, [&](int i, int k, const double* value) {
    if (double* o = tableEntry(table, i, k)) nu_V_copy(value, o, srf->dim);
  });
}

int nu_eval_bipow(double u, double v, int du, int dv, nu_surface* srf, nu_snode* table)
{
  if (!srf) return 0;
  if (srf->stype != NU_POWER && srf->stype != NU_POWER01) return nu_eval_spsp(u, v, du, dv, srf, table);
  if (!table || du < 0 || dv < 0 || !srf->node0 || !srf->node0->unext || !srf->node0->vnext)
    return -1;
  const int mu = srf->mu, mv = srf->mv, d = srf->dim, w = nu_srf_width(srf);
  const bool rational = nu_srf_rational(srf);
  // s and r are the local parameters, and a and b are ds/du and dr/dv for the chain rule. They
  // stay 1 for the type whose coefficients already refer to the unit square.
  double s = u, r = v, a = 1.0, b = 1.0;
  if (srf->stype == NU_POWER) {
    const double ua = *srf->node0->u, ub = *srf->node0->unext->u;
    const double va = *srf->node0->v, vb = *srf->node0->vnext->v;
    s = (u - ua) / (ub - ua);
    r = (v - va) / (vb - va);
    if (du >= 1) a = 1.0 / (ub - ua);
    if (dv >= 1) b = 1.0 / (vb - va);
  }
  // Homogeneous partials in s and r of sum E_ij s^i r^j over the rectangle.
  const std::size_t cells = static_cast<std::size_t>((du + 1) * (dv + 1));
  std::vector<double> A(cells * static_cast<std::size_t>(w), 0.0), S(cells * static_cast<std::size_t>(d));
  const nu_snode* row = srf->node0;
  for (int j = 0; j <= mv; ++j, row = row->vnext) {
    if (!row) return -1;
    const nu_snode* n = row;
    for (int i = 0; i <= mu; ++i, n = n->unext) {
      if (!n || !n->Pw) return -1;
      // A power s^i vanishes after more than i derivatives, so higher orders are skipped, which
      // also keeps the exponents i - p and j - q from going negative.
      for (int p = 0; p <= std::min(du, i); ++p)
        for (int q = 0; q <= std::min(dv, j); ++q) {
          double f = nu_pow(s, i - p) * nu_pow(r, j - q);
          // Multiplies by the falling factorial from differentiation: for i = 3, p = 2 the factor
          // is 3 * 2 = 6, giving 6 s.
          for (int x = i; x > i - p; --x) f *= x;
          for (int y = j; y > j - q; --y) f *= y;
          nu_V_peq(f, n->Pw, &A[(p * (dv + 1) + q) * static_cast<std::size_t>(w)], w);
        }
    }
  }
  if (rational) {
    // The quotient rule runs on the s and r partials; the constant chain factors can wait until
    // the output step because they scale each real partial as a whole.
    if (!quotientRule(A.data(), du, dv, d, S.data())) return -1;
  } else {
    for (std::size_t c = 0; c < cells; ++c) nu_V_copy(&A[c * static_cast<std::size_t>(w)], &S[c * static_cast<std::size_t>(d)], d);
  }
  const int top = std::max(du, dv);
  for (int k = 0; k <= dv; ++k)
    for (int i = 0; i <= std::min(du, top - k); ++i)
      if (double* o = tableEntry(table, i, k))
        nu_V_aA(nu_pow(a, i) * nu_pow(b, k), &S[(i * (dv + 1) + k) * static_cast<std::size_t>(d)], o, d);
  return 1;
}

int nu_eval_srf(double u, double v, int du, int dv, nu_surface* srf, nu_snode* table)
{
  if (!srf) return 0;
  // Must come before the evaluation: it selects the current node that nu_eval_spsp reads and may
  // shift u and v into the period. Its result is kept so that an outside parameter is still
  // reported after a successful extrapolation.
  int found = nu_set_srf_uv(srf, &u, &v);
  int r = nu_eval_spsp(u, v, du, dv, srf, table);
  return r < 0 ? -1 : found;
}

namespace {

// Lookup, then the bi-span into a pointer array of the triangle.
int lookupAndEvaluate(double u, double v, int du, int dv, nu_surface* srf, double** out)
{
  if (!srf) return 0;
  int found = nu_set_srf_uv(srf, &u, &v);
  int r = nu_eval_bisp(u, v, du, dv, srf, out);
  return r < 0 ? -1 : found;
}

}  // namespace

int nu_eval_srf_0(double u, double v, nu_surface* srf, double* P)
{
  // This route reads the corners from node0 directly, so it neither moves the current node nor
  // shifts the parameters. Callers that go on with a current-span evaluator need one of the lookup
  // functions.
  if (nu_q_pln(srf)) return nu_eval_pln(u, v, srf, P);
  double* out[1] = {P};
  return lookupAndEvaluate(u, v, 0, 0, srf, out);
}

int nu_eval_srf_1(double u, double v, nu_surface* srf, double* P, double* Su, double* Sv)
{
  double* out[3] = {P, Su, Sv};
  return lookupAndEvaluate(u, v, 1, 1, srf, out);
}

int nu_eval_srf_2(double u, double v, nu_surface* srf, double* P, double* Su, double* Sv,
                  double* Suu, double* Suv, double* Svv)
{
  // The evaluator's order puts Suu before Sv, unlike the argument list; swapping entries here
  // would silently exchange partials.
  double* out[6] = {P, Su, Suu, Sv, Suv, Svv};
  return lookupAndEvaluate(u, v, 2, 2, srf, out);
}

namespace {

// The collapsed edge (u, v) lies on whose partial along the edge is
// degenerate, or -1.
int collapsedEdge(nu_surface* srf, double u, double v, bool suDegenerate, bool svDegenerate)
{
  // Needs node0 and noden with their knots present, as the domain limits are read without checks.
  const double ua = *srf->node0->u, ub = *srf->noden->u, va = *srf->node0->v, vb = *srf->noden->v;
  const double t = NU_tol_knot;
  int edge = -1;
  // Bit 1 of a pole flag stands for the minimum end and bit 2 for the maximum end. At a corner
  // where two flagged edges meet, the first match in this order is the only one considered.
  if ((srf->polev & 1) && std::fabs(v - va) <= t)
    edge = 0;
  else if ((srf->poleu & 2) && std::fabs(u - ub) <= t)
    edge = 1;
  else if ((srf->polev & 2) && std::fabs(v - vb) <= t)
    edge = 2;
  else if ((srf->poleu & 1) && std::fabs(u - ua) <= t)
    edge = 3;
  if (edge < 0 || !nu_q_srf_sing(srf, edge)) return -1;
  // Edges 0 and 2 run along u, so a collapse there makes Su vanish; edges 1 and 3 run along v and
  // affect Sv. If the matching partial is not degenerate, the ordinary cross product stands.
  bool alongU = edge == 0 || edge == 2;
  return (alongU ? suDegenerate : svDegenerate) ? edge : -1;
}

int normalFrom(double u, double v, nu_surface* srf, double* P, double* Su, double* Sv,
               double* Suu, double* Suv, double* Svv, double* N, bool second)
{
  if (!srf || srf->dim != 3 || !N) return -1;
  // Evaluates into locals because the normal needs the partials even when the caller passes null
  // for them.
  double p[3], su[3], sv[3], suu[3], suv[3], svv[3];
  int r = second ? nu_eval_srf_2(u, v, srf, p, su, sv, suu, suv, svv)
                 : nu_eval_srf_1(u, v, srf, p, su, sv);
  if (r < 0) return -1;
  if (P) nu_V_copy(p, P, 3);
  if (Su) nu_V_copy(su, Su, 3);
  if (Sv) nu_V_copy(sv, Sv, 3);
  if (second) {
    if (Suu) nu_V_copy(suu, Suu, 3);
    if (Suv) nu_V_copy(suv, Suv, 3);
    if (Svv) nu_V_copy(svv, Svv, 3);
  }
  // A nonzero flag marks a degenerate cross product, reported as 1 as long as N can still be
  // normalised; a vector that cannot be normalised gives -1.
  int flag = nu_V_AxB_ok(su, sv, N);
  int status = nu_V_norm(N, 3) ? (flag ? 1 : 0) : -1;
  if (srf->poleu == 0 && srf->polev == 0) return status;

  // Length scale for the degeneracy test, the box diagonal when the box is valid and 1 otherwise.
  double diagonal = 1.0;
  nu_mmbox* box = nu_box(O(srf));
  if (nu_q_box_valid(box)) {
    double len = nu_v_dist(box->min, box->max, 3);
    if (len > 0.0) diagonal = len;
  }
  const double ua = *srf->node0->u, ub = *srf->noden->u, va = *srf->node0->v, vb = *srf->noden->v;
  // Multiplying the partial by the domain width gives a length that does not depend on how the
  // surface is parametrised, so it can be compared with a tiny fraction of the model's size.
  bool suDeg = NU_tol_mach10 * diagonal >= nu_v_len(su, 3) * (ub - ua);
  bool svDeg = NU_tol_mach10 * diagonal >= nu_v_len(sv, 3) * (vb - va);
  if (!suDeg && !svDeg) return status;
  // The lookup may have shifted a periodic parameter: work with the shifted one.
  if (srf->formu > 0) nu_period_shift(ua, ub, &u);
  if (srf->formv > 0) nu_period_shift(va, vb, &v);
  int edge = collapsedEdge(srf, u, v, suDeg, svDeg);
  if (edge < 0) return status;
  if (!second) {
    // Fetches only the mixed partial, slot 4 of the (2, 2) order. Order (1, 1) would not do, since
    // its triangle has no Suv. The span chosen by the earlier lookup is still current.
    double* out[6] = {nullptr, nullptr, nullptr, nullptr, suv, nullptr};
    if (nu_eval_bisp(u, v, 2, 2, srf, out) != 1) return -1;
  }
  double n[3];
  // Just inside edge 0, at v + h, Su is about h Suv, so Su x Sv points along Suv x Sv. At the
  // maximum edges the step inward is -h, which flips the sign; that is why cases 1 and 2 have the
  // factors the other way round. Keeping this order makes the limit agree with the normals inside
  // the surface.
  switch (edge) {
  case 0: flag = nu_V_AxB_ok(suv, sv, n); break;
  case 1: flag = nu_V_AxB_ok(suv, su, n); break;
  case 2: flag = nu_V_AxB_ok(sv, suv, n); break;
  default: flag = nu_V_AxB_ok(su, suv, n); break;
  }
  if (!nu_V_norm(n, 3)) return -1;
  nu_V_copy(n, N, 3);
  return flag ? 1 : 0;
}

}  // namespace

int nu_eval_srf_1_n(double u, double v, nu_surface* srf, double* P, double* Su, double* Sv,
                    double* N)
{
  return normalFrom(u, v, srf, P, Su, Sv, nullptr, nullptr, nullptr, N, false);
}

int nu_eval_srf_2_n(double u, double v, nu_surface* srf, double* P, double* Su, double* Sv,
                    double* Suu, double* Suv, double* Svv, double* N)
{
  return normalFrom(u, v, srf, P, Su, Sv, Suu, Suv, Svv, N, true);
}

int nu_eval_srf_n(double u, double v, nu_surface* srf, double* N)
{
  return nu_eval_srf_1_n(u, v, srf, nullptr, nullptr, nullptr, N);
}

int nu_eval_srf_0_n(double u, double v, nu_surface* srf, double* P, double* N)
{
  return nu_eval_srf_1_n(u, v, srf, P, nullptr, nullptr, N);
}

int nu_eval_srf_norm_mid(nu_surface* srf, double* P, double* N)
{
  // The knots are dereferenced here, before the evaluators get to make their own checks, so all
  // four have to be tested first.
  if (!srf || !srf->node0 || !srf->noden || !srf->node0->u || !srf->noden->u || !srf->node0->v ||
      !srf->noden->v)
    return -1;
  double u = 0.5 * (*srf->node0->u + *srf->noden->u), v = 0.5 * (*srf->node0->v + *srf->noden->v);
  return nu_eval_srf_0_n(u, v, srf, P, N);
}

namespace {

// Uses the span that is already current, so the caller must have positioned the surface for uv
// beforehand. Results go into the table nodes' Pw and N.
int evaluateData(nu_srfdat* data, int order)
{
  if (!data || !data->srf || !data->uv || !data->node || !data->N) return 0;
  nu_surface* s = data->srf;
  const bool power = s->stype == NU_POWER || s->stype == NU_POWER01;
  const int r = power ? nu_eval_bipow(data->uv[0], data->uv[1], order, order, s, data->node)
                      : nu_eval_spsp(data->uv[0], data->uv[1], order, order, s, data->node);
  if (r != 1 || s->dim != 3 || !data->node->unext || !data->node->vnext) return 0;
  nu_V_AxB(data->node->unext->Pw, data->node->vnext->Pw, data->N);
  // By this point N already holds the raw cross product, so a return of 0 here leaves it
  // unnormalised.
  if (!(nu_v_len(data->N, 3) > NU_tol_mach)) return 0;
  nu_V_norm(data->N, 3);
  return 1;
}

}  // namespace

int nu_eval_srfd_spsp(nu_srfdat* data) { return evaluateData(data, 1); }
int nu_eval_srfd2_spsp(nu_srfdat* data) { return evaluateData(data, 2); }

int nu_q_pln(const nu_surface* srf)
{
  // nu_eval_pln blends four corners without dividing by weights, hence the demand for one span,
  // degree 1 and no rational direction.
  return srf && (srf->stype == NU_PLANE || srf->stype == NU_PLNQUAD) && srf->nu == 1 &&
                 srf->nv == 1 && srf->mu == 1 && srf->mv == 1 && srf->ratu == 0 && srf->ratv == 0
             ? 1
             : 0;
}

int nu_eval_pln(double u, double v, const nu_surface* srf, double* P)
{
  if (!srf || !P) return 0;
  const nu_snode* n00 = srf->node0;
  const nu_snode* n10 = n00 ? n00->unext : nullptr;
  const nu_snode* n01 = n00 ? n00->vnext : nullptr;
  const nu_snode* n11 = n10 ? n10->vnext : nullptr;
  if (!n11 || !n00->Pw || !n10->Pw || !n01->Pw || !n11->Pw || !n00->u || !n10->u || !n00->v ||
      !n01->v)
    return 0;
  const double wu = *n10->u - *n00->u, wv = *n01->v - *n00->v;
  // Zero, reversed and NaN widths all fail this test, and P is then not written.
  if (!(wu > 0.0) || !(wv > 0.0)) return 0;
  const double s = (u - *n00->u) / wu, r = (v - *n00->v) / wv;
  // The four factors sum to 1. For s = 0.25, r = 0.5 they are 0.375, 0.125, 0.375 and 0.125.
  nu_V_aA_4sum((1 - s) * (1 - r), n00->Pw, s * (1 - r), n10->Pw, (1 - s) * r, n01->Pw, s * r,
               n11->Pw, P, srf->dim);
  const double t = NU_tol_knot;
  // The tolerance applies to s and r, so it is a fraction of the patch width, not a distance in u
  // or v.
  return s >= -t && s <= 1 + t && r >= -t && r <= 1 + t ? 1 : 0;
}

void nu_uv01_to_uv(const double* st, const nu_surface* srf, double* uv)
{
  const double ua = *srf->node0->u, ub = *srf->noden->u, va = *srf->node0->v, vb = *srf->noden->v;
  // In this blended form 0 and 1 map exactly onto the domain ends, with no rounding from a width
  // added to the start.
  uv[0] = (1 - st[0]) * ua + st[0] * ub;
  uv[1] = (1 - st[1]) * va + st[1] * vb;
}

int nu_uv_to_uv01(double* st, const nu_surface* srf, const double* uv)
{
  const double ua = *srf->node0->u, ub = *srf->noden->u, va = *srf->node0->v, vb = *srf->noden->v;
  int flat = 0;
  // Only an exactly zero width is treated as flat. Otherwise the result is not clamped: on a
  // domain from 2 to 6, u = 3 gives 0.25 and u = 8 gives 1.5.
  if (ub - ua == 0.0) {
    st[0] = 0.5;
    flat = 1;
  } else {
    st[0] = (uv[0] - ua) / (ub - ua);
  }
  if (vb - va == 0.0) {
    st[1] = 0.5;
    flat = 1;
  } else {
    st[1] = (uv[1] - va) / (vb - va);
  }
  return flat;
}
