#pragma once
// Shape comparisons for the kernel tests: a spline's point at a parameter,
// and the largest distance between two splines, or between a spline and
// the reference evaluator of its fixture, over sampled parameters.

#include "nurbs/core/spline.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "testing/spline_fixtures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace nurbs_test {

inline std::vector<double> pointAt(nu_spline* bs, double t)
{
  std::vector<double> P(static_cast<std::size_t>(bs->dim));
  nu_eval_bs_0(t, bs, P.data());
  return P;
}

// max |x(t) - y(map(t))| over count parameters t of [a, b].
inline double deviation(nu_spline* x, nu_spline* y, double a, double b, int count = 100,
                        const std::function<double(double)>& map = [](double t) { return t; })
{
  double worst = 0;
  for (int i = 0; i < count; ++i) {
    const double t = a + (b - a) * i / (count - 1.0);
    worst = std::max(worst, nu_v_dist(pointAt(x, t).data(), pointAt(y, map(t)).data(), x->dim));
  }
  return worst;
}

// max distance between the spline at map(t) and the fixture's reference
// point at t over its domain.
inline double deviationFromReference(nu_spline* bs, const SplineFixture& fixture, int count = 100,
                                     const std::function<double(double)>& map = [](double t) { return t; })
{
  ReferenceSpline ref(fixture);
  double worst = 0;
  for (int i = 0; i < count; ++i) {
    const double t = ref.start() + (ref.end() - ref.start()) * i / (count - 1.0);
    std::vector<double> expected = ref.evaluate(t, 0, false)[0];
    worst = std::max(worst, nu_v_dist(pointAt(bs, map(t)).data(), expected.data(), bs->dim));
  }
  return worst;
}

// The distance from X to the path x(t) over [a, b]: a dense grid, then
// golden section search around the nearest grid point.
inline double distanceToPath(const std::function<std::vector<double>(double)>& x, double a, double b,
                             const std::vector<double>& X, int grid = 400)
{
  const auto dist = [&](double t) {
    const std::vector<double> P = x(t);
    return nu_v_dist(P.data(), X.data(), static_cast<int>(X.size()));
  };
  int best = 0;
  double bestDist = dist(a);
  for (int i = 1; i <= grid; ++i) {
    const double d = dist(a + (b - a) * i / grid);
    if (d < bestDist) bestDist = d, best = i;
  }
  double lo = a + (b - a) * std::max(0, best - 1) / grid, hi = a + (b - a) * std::min(grid, best + 1) / grid;
  const double g = (std::sqrt(5.0) - 1) / 2;
  for (int it = 0; it < 60; ++it) {
    const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    if (dist(x1) < dist(x2)) hi = x2;
    else lo = x1;
  }
  return std::min(dist((lo + hi) / 2), bestDist);
}

// The distance from X (bs->dim values) to the spline over [a, b].
inline double distanceToSpline(nu_spline* bs, double a, double b, const std::vector<double>& X, int grid = 400)
{
  return distanceToPath([bs](double t) { return pointAt(bs, t); }, a, b, X, grid);
}

// The larger of the two one-sided distances between the point sets of x
// over [xa, xb] and y over [ya, yb], from count samples of each side.
inline double shapeDistance(nu_spline* x, double xa, double xb, nu_spline* y, double ya, double yb, int count = 100)
{
  double worst = 0;
  for (int i = 0; i < count; ++i) {
    const double f = i / (count - 1.0);
    worst = std::max(worst, distanceToSpline(y, ya, yb, pointAt(x, xa + (xb - xa) * f)));
    worst = std::max(worst, distanceToSpline(x, xa, xb, pointAt(y, ya + (yb - ya) * f)));
  }
  return worst;
}

}  // namespace nurbs_test
