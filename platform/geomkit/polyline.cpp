/*
 * Measures, bounds and evaluates a polyline by walking its points in order, and finds the point of
 * it nearest to a query. A partial length gets its two cut points from eval, while project tries
 * closestOnSegment on one segment after another. Whether parameters rise or fall is read by
 * comparing the last one with the first, so the points must already run in one direction.
 */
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

double Polyline::length(double t0, double t1) const
{
  const int n = numPoints();
  if (n < 2) return 0;
  const bool increasing = getParam(n - 1) >= getParam(0);
  // Both ends in the points' own order, clamped to their range.
  const double first = getParam(0), last = getParam(n - 1);
  const auto clampT = [&](double t) { return increasing ? std::clamp(t, first, last) : std::clamp(t, last, first); };
  double a = clampT(t0), b = clampT(t1);
  if (increasing ? a > b : a < b) std::swap(a, b);
  const auto before = [&](double x, double y) { return increasing ? x < y : x > y; };
  double L = 0;
  zeLinear::Point from = eval(a);
  for (int i = 1; i < n; ++i) {
    const double ti = getParam(i);
    // Only points strictly between a and b are added; eval supplies both ends. With points at x =
    // 0, 10, 20 and parameters 0, 1, 2, the part from 0.5 to 1.5 starts at x = 5, adds 5 up to x =
    // 10, stops at parameter 2 and adds the last 5, giving 10.
    if (!before(a, ti)) continue;
    if (!before(ti, b)) break;
    L += zeLinear::distance(from, getPoint(i));
    from = getPoint(i);
  }
  return L + zeLinear::distance(from, eval(b));
}

zeLinear::Range3d Polyline::bbox() const
{
  zeLinear::Range3d box;
  for (const zeLinear::Point& p : points_) box.include(p);
  return box;
}

zeLinear::Point Polyline::eval(double t) const
{
  const int n = numPoints();
  if (n == 0) return zeLinear::Point();
  const bool increasing = getParam(n - 1) >= getParam(0);
  const auto before = [&](double a, double b) { return increasing ? a <= b : a >= b; };
  if (before(t, getParam(0))) return getPoint(0);
  for (int i = 1; i < n; ++i) {
    // The comparison includes equality, so a parameter shared by several points evaluates to the
    // first of them.
    if (!before(t, getParam(i))) continue;
    const double t0 = getParam(i - 1), t1 = getParam(i);
    const double f = t1 == t0 ? 0.0 : (t - t0) / (t1 - t0);
    return getPoint(i - 1) + (getPoint(i) - getPoint(i - 1)) * f;
  }
  return getPoint(n - 1);
}

double Polyline::closestOnSegment(int i, const zeLinear::Point& p, double& param, zeLinear::Point& closest) const
{
  // For the last point j equals i, which makes ab zero and f 0, so the point itself is the answer.
  const int j = std::min(i + 1, numPoints() - 1);
  const zeLinear::Point& a = getPoint(i);
  const zeLinear::Vector ab = getPoint(j) - a;
  const double len2 = ab.length2();
  // Clamping keeps the foot on the segment. From (0,0,0) to (10,0,0) with p = (4,3,0), f is 40 /
  // 100 = 0.4 and the distance is 3.
  const double f = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
  closest = a + ab * f;
  param = getParam(i) + f * (getParam(j) - getParam(i));
  return zeLinear::distance(p, closest);
}

bool PolylineProjectPt::project(const zeLinear::Point& p, double& distance, double& param,
                                zeLinear::Point& closest) const
{
  const int n = line_.numPoints();
  if (n == 0) return false;
  // Starting from point 0 answers a one-point polyline, for which the loop makes no pass.
  double best = zeLinear::distance(p, line_.getPoint(0));
  double bestParam = line_.getParam(0);
  zeLinear::Point bestPoint = line_.getPoint(0);
  for (int i = 0; i + 1 < n; ++i) {
    double t;
    zeLinear::Point q;
    const double d = line_.closestOnSegment(i, p, t, q);
    if (d < best) best = d, bestPoint = q, bestParam = t;
  }
  distance = best;
  param = bestParam;
  closest = bestPoint;
  return true;
}

}  // namespace zeGeom
