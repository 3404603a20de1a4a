#pragma once
// Dense-sampling oracles for fitted curves: curves given by the
// independent reference evaluators, sampled, and the largest distance of
// one curve's samples from another curve (the nearest sample refined by a
// golden-section search on the neighbouring parameter interval).

#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace nurbs_test {

using Polyline = std::vector<std::vector<double>>;

inline Polyline sampled(const std::function<std::vector<double>(double)>& f, double a, double b, int n)
{
  Polyline out;
  for (int i = 0; i <= n; ++i) out.push_back(f(a + (b - a) * i / n));
  return out;
}

using Curve = std::function<std::vector<double>(double)>;

inline double pointDistance(const std::vector<double>& P, const std::vector<double>& Q)
{
  double d2 = 0.0;
  for (std::size_t k = 0; k < P.size(); ++k) d2 += (P[k] - Q[k]) * (P[k] - Q[k]);
  return std::sqrt(d2);
}

// The distance of P from the curve on [c, d] given its samples there:
// every local minimum of the sampled distances refined by a golden-section
// search over its neighbouring intervals (a curve that comes back near
// itself has several).
inline double curveDistance(const std::vector<double>& P, const Curve& to, double c, double d, const Polyline& samples)
{
  const std::size_t n = samples.size() - 1;
  std::vector<double> dist;
  for (const auto& Q : samples) dist.push_back(pointDistance(P, Q));
  double best = *std::min_element(dist.begin(), dist.end()), step = 0.0;
  for (std::size_t i = 0; i < n; ++i) step = std::max(step, pointDistance(samples[i], samples[i + 1]));
  const double coarseBest = best;
  const double h = (d - c) / static_cast<double>(n), g = 0.5 * (std::sqrt(5.0) - 1.0);
  for (std::size_t i = 0; i <= n; ++i) {
    if ((i > 0 && dist[i - 1] < dist[i]) || (i < n && dist[i + 1] < dist[i]) || dist[i] > coarseBest + step) continue;
    double lo = std::max(c, c + h * (static_cast<double>(i) - 1)), hi = std::min(d, c + h * (static_cast<double>(i) + 1));
    for (int it = 0; it < 45; ++it) {
      const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
      if (pointDistance(P, to(x1)) < pointDistance(P, to(x2))) hi = x2;
      else lo = x1;
    }
    best = std::min(best, pointDistance(P, to(0.5 * (lo + hi))));
  }
  return best;
}

// The largest distance of n + 1 samples of `from` on [a, b] from the curve
// `to` on [c, d].
inline double farthestFromCurve(const Curve& from, double a, double b, const Curve& to, double c, double d,
                                int n = 200)
{
  const Polyline samples = sampled(to, c, d, 4 * n);
  double worst = 0.0;
  for (const auto& P : sampled(from, a, b, n)) worst = std::max(worst, curveDistance(P, to, c, d, samples));
  return worst;
}

// The reference evaluation of a spline fixture, clamped into its domain.
inline Curve splineCurve(SplineFixture f)
{
  auto kept = std::make_shared<SplineFixture>(std::move(f));
  auto r = std::make_shared<ReferenceSpline>(*kept);
  return [kept, r](double t) { return r->evaluate(std::clamp(t, r->start(), r->end()), 0, false)[0]; };
}

// S(c(t)) for a pcurve fixture c on a surface fixture S.
inline Curve surfaceImage(SurfaceFixture s, SplineFixture c)
{
  auto kept = std::make_shared<SurfaceFixture>(std::move(s));
  auto rs = std::make_shared<ReferenceSurface>(*kept);
  return [kept, rs, pc = splineCurve(std::move(c))](double t) {
    const std::vector<double> uv = pc(t);
    return rs->point(uv[0], uv[1]);
  };
}

// Both ways.
inline double curveHausdorff(const Curve& f, double a, double b, const Curve& g, double c, double d)
{
  return std::max(farthestFromCurve(f, a, b, g, c, d), farthestFromCurve(g, c, d, f, a, b));
}

}  // namespace nurbs_test
