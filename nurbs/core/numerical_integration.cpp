// Romberg's method (Richardson extrapolation of trapezoid sums); the
// n-dimensional sums add only the grid points new at each level.
#include "nurbs/core/numerical_integration.h"

#include "nurbs/core/startup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int kLevels = 21;

// One Romberg tableau row pair: the previous and the current level.
struct Tableau {
  std::array<double, kLevels> previous{}, current{};
  // Fills the current row from its trapezoid value; returns R(k, k).
  double extrapolate(int k)
  {
    double four = 1.0;
    for (int j = 1; j <= k; ++j) {
      four *= 4.0;
      current[j] = (four * current[j - 1] - previous[j - 1]) / (four - 1.0);
    }
    return current[k];
  }
  void advance() { previous = current; }
};

// The grid state of one n-dimensional integration, evaluating m components.
struct Grid {
  Grid(const double* l, const double* h, int dims, int components, void* d)
      : lo(l), hi(h), n(dims), m(components), data(d)
  {
  }
  const double* lo;
  const double* hi;
  int n;
  int m;
  int N = 1;
  double step[5] = {};
  double x[5] = {};
  nu_integrand_n_fn scalar = nullptr;
  nu_vintegrand_n_fn vector = nullptr;
  void* data = nullptr;
  std::vector<double> value;  // m components of one evaluation

  void evaluate()
  {
    if (scalar)
      value[0] = scalar(x, data);
    else
      vector(x, data, value.data());
  }
  void add(std::vector<double>& sum, double factor = 1.0)
  {
    evaluate();
    for (int c = 0; c < m; ++c) sum[static_cast<std::size_t>(c)] += factor * value[static_cast<std::size_t>(c)];
  }
  double coordinate(int d, int i) const { return i == 0 ? lo[d] : i == N ? hi[d] : lo[d] + i * step[d]; }

  // The sum over the points new at this level (a point with an odd index),
  // counted twice when its first coordinate is interior and no outer
  // coordinate lies at an end of the box.
  std::vector<double> newPoints(int d, bool oddOutside, bool endOutside)
  {
    std::vector<double> sum(static_cast<std::size_t>(m), 0.0);
    if (d > 0) {
      for (int i = 0; i <= N; ++i) {
        x[d] = coordinate(d, i);
        const std::vector<double> part = newPoints(d - 1, oddOutside || (i % 2 == 1), i == 0 || i == N || endOutside);
        for (int c = 0; c < m; ++c) sum[static_cast<std::size_t>(c)] += part[static_cast<std::size_t>(c)];
      }
      return sum;
    }
    std::vector<double> A(static_cast<std::size_t>(m), 0.0), E(static_cast<std::size_t>(m), 0.0);
    for (int i = 1; i < N; i += 2) {
      x[0] = coordinate(0, i);
      add(A);
    }
    if (oddOutside) {
      x[0] = lo[0];
      add(E);
      x[0] = hi[0];
      add(E);
      for (int i = 2; i < N; i += 2) {
        x[0] = coordinate(0, i);
        add(A);
      }
    }
    for (int c = 0; c < m; ++c)
      sum[static_cast<std::size_t>(c)] = E[static_cast<std::size_t>(c)] + A[static_cast<std::size_t>(c)] * (endOutside ? 1.0 : 2.0);
    return sum;
  }
};

// The shared n-dimensional driver: 0 when every component converged; when
// every component stagnated from level 5 on, 1 (allStagnantFails) or 0;
// else 1 at the maximum level.
int romberg(Grid& g, const double* abstol, const double* reltol, int maxlevel, bool allStagnantFails,
            double* out, double* err)
{
  const int m = g.m;
  std::vector<double> rel(reltol, reltol + m);
  for (double& r : rel) r = std::max(r, NU_tol_mach10);
  maxlevel = std::clamp(maxlevel, 2, kLevels - 1);
  g.value.assign(static_cast<std::size_t>(m), 0.0);
  double V = 1.0;
  for (int d = 0; d < g.n; ++d) {
    g.step[d] = g.hi[d] - g.lo[d];
    V *= g.step[d];
  }
  std::vector<double> T(static_cast<std::size_t>(m), 0.0);
  std::copy(g.lo, g.lo + g.n, g.x);
  g.add(T, 0.5);
  std::copy(g.hi, g.hi + g.n, g.x);
  g.add(T, 0.5);
  std::vector<Tableau> tab(static_cast<std::size_t>(m));
  for (int c = 0; c < m; ++c) {
    tab[c].current[0] = V * T[c];
    tab[c].advance();
    out[c] = tab[c].current[0];
    err[c] = 0.0;
  }
  double hv = V;
  for (int k = 1;; ++k) {
    g.N *= 2;
    for (int d = 0; d < g.n; ++d) g.step[d] /= 2.0;
    hv /= static_cast<double>(1 << g.n);
    const std::vector<double> S = g.newPoints(g.n - 1, false, false);
    bool allPass = true, allStagnant = true;
    for (int c = 0; c < m; ++c) {
      T[c] += S[c] / 2.0;
      tab[c].current[0] = hv * T[c];
      const double value = tab[c].extrapolate(k);
      const double e = std::fabs(value - tab[c].current[k - 1]);
      allPass = allPass && (e <= abstol[c] || e <= rel[c] * std::fabs(value));
      // The error no longer halves although it is already tiny.
      allStagnant = allStagnant && e <= 1e-6 * std::fabs(value) && 2.0 * e >= err[c];
      out[c] = value;
      err[c] = e;
      tab[c].advance();
    }
    if (k >= 2 && allPass) return 0;
    if (k >= 5 && allStagnant) return allStagnantFails ? 1 : 0;
    if (k >= maxlevel) return 1;
  }
}

}  // namespace

int nu_integ_fn(nu_integrand_fn f, void* data, double a, double b, double tol, double* out)
{
  tol = std::max(tol, NU_tol_mach);
  *out = 0.0;
  double h = b - a;
  Tableau tab;
  tab.current[0] = h / 2.0 * (f(a, data) + f(b, data));
  tab.advance();
  double estimate = tab.current[0];
  long count = 1;
  for (int k = 1; k <= 19; ++k) {
    double sum = 0.0;
    for (long j = 1; j <= count; ++j) sum += f(a + h * (static_cast<double>(j) - 0.5), data);
    tab.current[0] = (tab.previous[0] + h * sum) / 2.0;
    estimate = tab.extrapolate(k);
    if (k >= 2 && std::fabs(estimate - tab.current[k - 1]) < tol) {
      *out = estimate;
      return 0;
    }
    tab.advance();
    count *= 2;
    h /= 2.0;
  }
  // Not converged: the best estimate there is, with the failure status.
  *out = estimate;
  return 1;
}

int nu_integ_fn3(nu_integrand_n_fn f, void* data, const double* lo, const double* hi, int n,
                 double abstol, double reltol, int maxlevel, double* out, double* err)
{
  Grid g(lo, hi, n, 1, data);
  g.scalar = f;
  return romberg(g, &abstol, &reltol, maxlevel, false, out, err);
}

int nu_vsum_Romberg3(nu_vintegrand_n_fn f, void* data, const double* lo, const double* hi, int n, int m,
                     const double* abstol, const double* reltol, int maxlevel, double* out, double* err)
{
  Grid g(lo, hi, n, m, data);
  g.vector = f;
  return romberg(g, abstol, reltol, maxlevel, true, out, err);
}
