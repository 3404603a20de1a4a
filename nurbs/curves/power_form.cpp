/*
 * Converts one-span splines in place between Bernstein and power coefficients, and between powers
 * of the span's local parameter s in [0, 1] and powers of the parameter t itself. The basis
 * changes are linear, so the rational Bezier conversion first goes to homogeneous coordinates, and
 * the way back returns to real ones after its sums. Each conversion also updates ctype, which
 * tells later code how to read the rows.
 */
#include "nurbs/curves/power_form.h"

#include "nurbs/core/form_flags.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/representation.h"

#include <vector>

namespace {

// The m + 1 coefficient rows of a one-span record from node0.
std::vector<double*> rows(const nu_spline* bs)
{
  std::vector<double*> r;
  for (nu_cnode* c = bs->node0; c && static_cast<int>(r.size()) <= bs->m; c = c->next) r.push_back(c->Pw);
  return r;
}

}  // namespace

nu_spline* nu_bs_Bez_to_pow(nu_spline* bez)
{
  if (!bez) return nullptr;
  std::vector<double*> P = rows(bez);
  const int m = bez->m, width = nu_bs_width(bez);
  if (static_cast<int>(P.size()) != m + 1 || m > 65) return bez;
  bez->ctype = bez->ctype == NU_BEZIER01 ? NU_POWER01 : NU_POWER;
  nu_bs_to_hom(bez);
  // Pass i leaves the i-th difference in P[i]. j runs down so that P[j - 1] is still the previous
  // difference, and P[i - 1] is scaled after its last use. (1, 0, 1) becomes (1, -1, 1), then (1,
  // -2, 2).
  for (int i = 1; i <= m; ++i) {
    for (int j = m; j >= i; --j) nu_V_AmB(P[j], P[j - 1], P[j], width);
    if (i >= 2) nu_V_aA(NU_binom[m][i - 1], P[i - 1], P[i - 1], width);
  }
  return bez;
}

nu_spline* nu_bs_pow_to_Bez(nu_spline* pow)
{
  if (!pow) return nullptr;
  std::vector<double*> a = rows(pow);
  const int m = pow->m, width = nu_bs_width(pow);
  if (static_cast<int>(a.size()) != m + 1 || m > 65) return pow;
  const int bezierType = pow->ctype == NU_POWER01 ? NU_BEZIER01 : NU_BEZIER;
  std::vector<double> b(static_cast<std::size_t>(width));
  // Row i needs rows 0 to i, so going down overwrites rows no longer needed: (1, -2, 2) gives 2 -
  // 2 + 1 = 1, then 0, then 1.
  for (int i = m; i >= 0; --i) {
    nu_V_aA(1.0 / NU_binom[m][i], a[i], b.data(), width);
    for (int j = 0; j < i; ++j) nu_V_peq(NU_binom[i][j] / NU_binom[m][j], a[j], b.data(), width);
    nu_V_copy(b.data(), a[i], width);
  }
  nu_bs_to_real(pow);
  nu_set_form_bs_invalid(pow);
  if (nu_set_type_bs(pow) == 0) pow->ctype = bezierType;
  return pow;
}

nu_spline* nu_bs_sp_to_pow(nu_spline* bs, nu_spline* reuse, void** status)
{
  if (status) *status = nullptr;
  nu_spline* bez = nu_bs_sp_to_Bez(bs, reuse);
  return bez ? nu_bs_Bez_to_pow(bez) : nullptr;
}

void nu_bs_pow_std_to_pow(nu_spline* bs)
{
  if (!bs || bs->n != 1 || (bs->ctype != NU_POWER_STD && bs->ctype != NU_POWER) || !bs->node0 ||
      !bs->noden || bs->m > 65)
    return;
  std::vector<double*> a = rows(bs);
  const int m = bs->m, width = nu_bs_width(bs);
  if (static_cast<int>(a.size()) != m + 1) return;
  const double t0 = *bs->node0->t, h = *bs->noden->t - t0;
  if (h == 0.0) return;
  const bool fromStd = bs->ctype == NU_POWER_STD;
  // Substitutes t = t0 + h s, or s = t / h - t0 / h the other way. For t0 = 1 and h = 2, t²
  // becomes 1 + 4s + 4s².
  const double s = fromStd ? h : 1.0 / h, c = fromStd ? t0 : -t0 / h;
  std::vector<double> old(static_cast<std::size_t>((m + 1) * width));
  for (int j = 0; j <= m; ++j) nu_V_copy(a[j], &old[static_cast<std::size_t>(j * width)], width);
  double sk = 1.0;
  for (int k = 0; k <= m; ++k, sk *= s) {
    nu_V_zero(a[k], width);
    double cp = 1.0;  // c^(j - k)
    for (int j = k; j <= m; ++j, cp *= c)
      nu_V_peq(sk * NU_binom[j][k] * cp, &old[static_cast<std::size_t>(j * width)], a[k], width);
  }
  bs->ctype = fromStd ? NU_POWER : NU_POWER_STD;
}

double* nu_der1_to_pow_1(const double* D, double* out, int k)
{
  // Taylor coefficients: derivatives (5, 3, 4) give (5, 3, 2).
  double factorial = 1.0;
  for (int i = 0; i <= k; ++i) {
    if (i > 1) factorial *= i;
    out[i] = D[i] / factorial;
  }
  return out;
}
