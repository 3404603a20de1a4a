#include "platform/geomkit/polyline.h"

#include <algorithm>
#include <cmath>

namespace zeGeom {

double Polyline::length() const
{
  double L = 0;
  for (int i = 1; i < numPoints(); ++i) L += zeLinear::distance(getPoint(i - 1), getPoint(i));
  return L;
}

zeLinear::Point Polyline::eval(double t) const
{
  const int n = numPoints();
  if (n == 0) return zeLinear::Point();
  const bool increasing = getParam(n - 1) >= getParam(0);
  const auto before = [&](double a, double b) { return increasing ? a <= b : a >= b; };
  if (before(t, getParam(0))) return getPoint(0);
  for (int i = 1; i < n; ++i) {
    if (!before(t, getParam(i))) continue;
    const double t0 = getParam(i - 1), t1 = getParam(i);
    const double f = t1 == t0 ? 0.0 : (t - t0) / (t1 - t0);
    return getPoint(i - 1) + (getPoint(i) - getPoint(i - 1)) * f;
  }
  return getPoint(n - 1);
}

bool PolylineProjectPt::project(const zeLinear::Point& p, double& distance, double& param,
                                zeLinear::Point& closest) const
{
  const int n = line_.numPoints();
  if (n == 0) return false;
  double best = zeLinear::distance(p, line_.getPoint(0));
  double bestParam = line_.getParam(0);
  zeLinear::Point bestPoint = line_.getPoint(0);
  for (int i = 1; i < n; ++i) {
    const zeLinear::Point& a = line_.getPoint(i - 1);
    const zeLinear::Vector ab = line_.getPoint(i) - a;
    const double len2 = ab.length2();
    const double f = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    const zeLinear::Point q = a + ab * f;
    const double d = zeLinear::distance(p, q);
    if (d < best) {
      best = d;
      bestPoint = q;
      bestParam = line_.getParam(i - 1) + f * (line_.getParam(i) - line_.getParam(i - 1));
    }
  }
  distance = best;
  param = bestParam;
  closest = bestPoint;
  return true;
}

}  // namespace zeGeom
