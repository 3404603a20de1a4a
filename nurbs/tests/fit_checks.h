#pragma once
// Independent checks of fitted curves: a plain de Boor evaluator on the
// knots and control points read back from the kernel record, and the
// distance of data points to a densely sampled curve.

#include "nurbs/core/spline.h"
#include "testing/spline_fixtures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace nurbs_test {

using Coords = std::vector<double>;

// A non-rational spline read back, evaluated by de Boor's algorithm.
class DeBoorCurve {
public:
  explicit DeBoorCurve(const nu_spline* bs) : f_(readBack(bs)) {}
  double start() const { return f_.knots[static_cast<std::size_t>(f_.m - 1)]; }
  double end() const { return f_.knots[static_cast<std::size_t>(f_.spans() + f_.m - 1)]; }
  // Knot values of the domain (node0 .. noden).
  std::vector<double> domainKnots() const
  {
    return {f_.knots.begin() + (f_.m - 1), f_.knots.begin() + (f_.spans() + f_.m)};
  }
  Coords at(double t) const
  {
    const int m = f_.m, n = f_.spans(), d = f_.dim;
    // K[i] = knots[i - 1]: the span index s with K[s] <= t < K[s + 1].
    auto K = [&](int i) { return f_.knots[static_cast<std::size_t>(i - 1)]; };
    int s = m;
    while (s < n + m - 1 && t >= K(s + 1)) ++s;
    std::vector<Coords> c;
    for (int j = s - m; j <= s; ++j)
      c.emplace_back(f_.points.begin() + static_cast<std::ptrdiff_t>(j) * d,
                     f_.points.begin() + static_cast<std::ptrdiff_t>(j + 1) * d);
    for (int r = 1; r <= m; ++r)
      for (int j = m; j >= r; --j) {
        const int i = s - m + j;
        const double den = K(i + m - r + 1) - K(i);
        const double a = den > 0 ? (t - K(i)) / den : 0.0;
        for (int x = 0; x < d; ++x)
          c[static_cast<std::size_t>(j)][static_cast<std::size_t>(x)] =
              (1 - a) * c[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(x)] +
              a * c[static_cast<std::size_t>(j)][static_cast<std::size_t>(x)];
      }
    return c[static_cast<std::size_t>(m)];
  }
  // perSpan samples on every span, ends included.
  std::vector<Coords> samples(int perSpan) const
  {
    std::vector<Coords> out;
    const std::vector<double> t = domainKnots();
    for (std::size_t i = 0; i + 1 < t.size(); ++i)
      for (int k = 0; k < perSpan; ++k) out.push_back(at(t[i] + (t[i + 1] - t[i]) * k / perSpan));
    out.push_back(at(t.back()));
    return out;
  }

private:
  SplineFixture f_;
};

inline double pointSegment(const Coords& P, const Coords& A, const Coords& B)
{
  double ab2 = 0, apab = 0;
  for (std::size_t x = 0; x < P.size(); ++x) {
    ab2 += (B[x] - A[x]) * (B[x] - A[x]);
    apab += (P[x] - A[x]) * (B[x] - A[x]);
  }
  const double s = ab2 > 0 ? std::clamp(apab / ab2, 0.0, 1.0) : 0.0;
  double d2 = 0;
  for (std::size_t x = 0; x < P.size(); ++x) {
    const double e = A[x] + s * (B[x] - A[x]) - P[x];
    d2 += e * e;
  }
  return std::sqrt(d2);
}

// The largest distance from a data point to the polyline through the
// samples.
inline double worstMiss(const std::vector<Coords>& data, const std::vector<Coords>& polyline)
{
  double worst = 0;
  for (const Coords& P : data) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i + 1 < polyline.size(); ++i)
      best = std::min(best, pointSegment(P, polyline[i], polyline[i + 1]));
    worst = std::max(worst, best);
  }
  return worst;
}

}  // namespace nurbs_test
