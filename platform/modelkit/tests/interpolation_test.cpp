// Cubic interpolation through points into a compact spline, checked through
// the kernel's own compact-spline evaluator.

#include "platform/modelkit/interpolation.h"

#include "nurbs/wrappers/compact_spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

using zeLinear::Point;

Point at(const zeNU::nuCompactSpline& s, double t)
{
  double P[3];
  s.eval(t, P);
  return {P[0], P[1], P[2]};
}

void expectNear(const Point& a, const Point& b, double tol)
{
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

ze::vector<Point> randomPoints(std::mt19937& rng, int count)
{
  std::uniform_real_distribution<double> coord(-5, 5);
  ze::vector<Point> p;
  // Braced initialisers are evaluated left to right, so x, y and z take their random numbers in a
  // fixed order.
  for (int i = 0; i < count; ++i) p.push_back({coord(rng), coord(rng), coord(rng)});
  return p;
}

// Knot i of an interpolating spline is the parameter of distinct point i.
void expectThroughPoints(const zeNU::nuCompactSpline& s, const ze::vector<Point>& points)
{
  for (std::size_t i = 0; i < points.size(); ++i) expectNear(at(s, s.knot(static_cast<int>(i))), points[i], 1e-9);
}

TEST(InterpolatePoints, OpenCurvesPassThroughEveryPointWithNaturalEnds)
{
  std::mt19937 rng(7);
  // Two points leave no interior rows in the system, only the end points and natural ends. The
  // generator carries on from one count to the next, so each count gets different points.
  for (int count : {2, 3, 4, 7, 40}) {
    ze::vector<Point> points = randomPoints(rng, count);
    // Uneven spacing: one point very close to its neighbour.
    if (count > 3) points[2] = points[1] + 1e-3 * (points[3] - points[1]);
    zeNU::nuCompactSpline s;
    ASSERT_TRUE(zeModeling::interpolatePoints(3, 3, 0, points, s));
    EXPECT_EQ(s.getForm(), 0);
    EXPECT_EQ(s.getSpans(), count - 1);
    expectThroughPoints(s, points);
    double lo, hi;
    s.getDomain(lo, hi);
    // Exact comparison is fine here: the first parameter is set to 0.0 and copied into the knots,
    // never computed.
    EXPECT_EQ(lo, 0.0);
    for (double t : {lo, hi}) {
      double P[3], D1[3], D2[3];
      s.eval(t, P, D1, D2);
      // The natural end condition means a vanishing second derivative at both ends of the domain.
      EXPECT_NEAR(std::hypot(D2[0], D2[1], D2[2]), 0.0, 1e-8) << count << " points, t " << t;
    }
  }
}

TEST(InterpolatePoints, PointsOnALineGiveTheLineAtUniformSpeed)
{
  // The chords are 10/3 each, so the knots equal the x coordinates and the curve at t must be (t,
  // 0, 0).
  const ze::vector<Point> points{{0, 0, 0}, {10.0 / 3, 0, 0}, {20.0 / 3, 0, 0}, {10, 0, 0}};
  zeNU::nuCompactSpline s;
  ASSERT_TRUE(zeModeling::interpolatePoints(3, 3, 0, points, s));
  // 0.625 is exact in binary, so sixteen steps add up to exactly 10 and the end point is tested as
  // well.
  for (double t = 0; t <= 10; t += 0.625) expectNear(at(s, t), Point{t, 0, 0}, 1e-12);
  // Two points: the segment.
  ASSERT_TRUE(zeModeling::interpolatePoints(3, 3, 0, {{1, 1, 0}, {1, 4, 0}}, s));
  // The chord length is 3, which makes 1.5 the middle of the segment.
  expectNear(at(s, 1.5), Point{1, 2.5, 0}, 1e-12);
}

TEST(InterpolatePoints, PeriodicCurvesCloseWithSecondDerivativeContinuity)
{
  std::mt19937 rng(11);
  // Counts 2 and 3 go through the dense solver, 4 and up through the cyclic one, so both paths are
  // covered.
  for (int distinct : {2, 3, 4, 5, 12}) {
    ze::vector<Point> points = randomPoints(rng, distinct);
    // The closing repeat is dropped again by interpolatePoints, but the chord back to the first
    // point counts, hence as many spans as distinct points.
    points.push_back(points.front());
    zeNU::nuCompactSpline s;
    ASSERT_TRUE(zeModeling::interpolatePoints(3, 3, 2, points, s));
    EXPECT_EQ(s.getForm(), 2);
    EXPECT_EQ(s.getSpans(), distinct);
    expectThroughPoints(s, points);
    double lo, hi, a[3][3], b[3][3];
    s.getDomain(lo, hi);
    s.eval(lo, a[0], a[1], a[2]);
    // Evaluated just inside the end, so that the last span's own derivatives are compared with
    // those at the start of the first span. The tolerance below grows with the value because
    // derivatives can be large.
    s.eval(hi - 1e-12 * (hi - lo), b[0], b[1], b[2]);
    for (int k = 0; k < 3; ++k)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[k][c], b[k][c], 1e-6 * (1 + std::fabs(a[k][c]))) << distinct;
  }
}

TEST(InterpolatePoints, RepeatedPointsCountOnce)
{
  zeNU::nuCompactSpline s;
  ASSERT_TRUE(zeModeling::interpolatePoints(3, 3, 0, {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1e-9, 0}, {2, 1, 0}}, s));
  // Five points merge into three: the second repeats the first, and the fourth is only 1e-9 away
  // from the third.
  EXPECT_EQ(s.getSpans(), 2);
  expectThroughPoints(s, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}});
  // All points on one spot: a constant curve.
  ASSERT_TRUE(zeModeling::interpolatePoints(3, 3, 2, {{3, 2, 1}, {3, 2, 1}, {3, 2, 1}}, s));
  EXPECT_EQ(s.getSpans(), 1);
  // Tolerance 0 asks for exact equality. It holds because the four control points are equal and
  // the cubic weights at 0.5 (1/8, 3/8, 3/8, 1/8) are exact in binary.
  expectNear(at(s, 0.5), Point{3, 2, 1}, 0);
}

TEST(InterpolatePoints, RefusalsLeaveTheSplineEmpty)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const ze::vector<Point> two{{0, 0, 0}, {1, 0, 0}};
  struct Case {
    int degree, dim;
    ze::vector<Point> points;
  };
  // One reason for refusal per case: degree, dimension, a single point, no points, a NaN
  // coordinate.
  for (const Case& c : {Case{2, 3, two}, Case{3, 2, two}, Case{3, 3, {{0, 0, 0}}}, Case{3, 3, {}},
                        Case{3, 3, {{0, 0, 0}, {nan, 0, 0}}}}) {
    // Starts with two spans, so the zero counts below prove that a refusal clears old contents and
    // doesn't merely leave an empty spline alone.
    zeNU::nuCompactSpline s(2, 3, 0, 3, false);
    EXPECT_FALSE(zeModeling::interpolatePoints(c.degree, c.dim, 0, c.points, s));
    EXPECT_EQ(s.getSpans(), 0);
    EXPECT_EQ(s.getNumCVs(), 0);
  }
}

}  // namespace
