// Real roots of a scalar Bezier polynomial: the roots of each difference
// level bracket those of the level below, from the top level down.

#include "nurbs/core/bezier_roots.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/polynomial_roots.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/zeroin.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

// de Casteljau value at x of the Bezier c[0..n] given on [a, b], in w
// (n + 1 doubles of scratch).
double deCasteljau(const double* c, int n, double u, double* w)
{
  std::copy(c, c + n + 1, w);
  for (int r = 1; r <= n; ++r)
    for (int i = 0; i <= n - r; ++i) w[i] = (1 - u) * w[i] + u * w[i + 1];
  return w[0];
}

double bezierValue(const double* c, int n, double a, double b, double x)
{
  const double u = (x - a) / (b - a);
  if (n < 64) {
    std::array<double, 64> w{};
    return deCasteljau(c, n, u, w.data());
  }
  std::vector<double> w(static_cast<std::size_t>(n) + 1);
  return deCasteljau(c, n, u, w.data());
}

struct Level {
  const double* c;
  int n;
  double a, b;
};

double levelValue(double x, void* data)
{
  const Level* l = static_cast<const Level*>(data);
  return bezierValue(l->c, l->n, l->a, l->b, x);
}

// The roots of one level between a and its break points (the roots of the
// level above, then b), from the signs there.
int rootsOfLevel(Level level, const double* breaks, int nbreaks, double* out)
{
  int count = 0;
  double x0 = level.a;
  int s0 = nu_sign_tol(levelValue(x0, &level), NU_tol_mach10);
  for (int i = 0; i <= nbreaks; ++i) {
    const double x1 = i < nbreaks ? breaks[i] : level.b;
    const int s1 = nu_sign_tol(levelValue(x1, &level), NU_tol_mach10);
    if (s0 != 0 && s1 == 0)
      out[count++] = x1;
    else if (s0 != 0 && s1 != 0 && s0 != s1)
      out[count++] = nu_zeroin(x0, x1, 0.0, levelValue, &level);
    x0 = x1;
    s0 = s1;
  }
  // A root at b itself is not handed down.
  while (count > 0 && out[count - 1] >= level.b) --count;
  return count;
}

}  // namespace

int nu_Bez_zero(const double* c, int n, double a, int include_a, double b, int include_b, double* roots)
{
  if (n < 1) {
    int count = 0;
    if (n == 0 && nu_sign_tol(c[0], NU_tol_mach10) == 0) {
      if (include_a) roots[count++] = a;
      if (include_b) roots[count++] = b;
    }
    return count;
  }
  // Level j holds n - j + 1 values: the differences of level j - 1.
  const int size = (n + 1) * (n + 2) / 2;
  std::array<double, 44> local;
  double* table = size > 44 ? nu_al_dbl(size) : local.data();
  std::vector<const double*> level(static_cast<std::size_t>(n) + 1);
  double* p = table;
  for (int j = 0; j <= n; ++j) {
    level[j] = p;
    for (int i = 0; i <= n - j; ++i) p[i] = j == 0 ? c[i] : level[j - 1][i + 1] - level[j - 1][i];
    p += n - j + 1;
  }
  std::vector<double> upper(static_cast<std::size_t>(n) + 1), lower(static_cast<std::size_t>(n) + 1);
  int nupper = 0;
  for (int j = n - 1; j >= 0; --j) {
    const int nlower = rootsOfLevel({level[j], n - j, a, b}, upper.data(), nupper, lower.data());
    std::swap(upper, lower);
    nupper = nlower;
  }
  int count = 0;
  if (include_a && nu_sign_tol(c[0], NU_tol_mach10) == 0) roots[count++] = a;
  for (int i = 0; i < nupper; ++i)
    if (upper[i] > a) roots[count++] = upper[i];
  if (include_b && nu_sign_tol(c[n], NU_tol_mach10) == 0) roots[count++] = b;
  if (size > 44) nu_dal_dbl(&table, size);
  return count;
}
