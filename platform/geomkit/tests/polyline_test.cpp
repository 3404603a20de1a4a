/*
 * Checks evaluation, length and closest-point projection of a polyline with a parameter at each
 * point. Projections are compared with results worked out by hand and with a dense sampling of the
 * segments. Further cases cover no points, a single point, a repeated point and decreasing
 * parameters.
 */
#include "platform/geomkit/polyline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using zeLinear::Point;

// The closest point by dense sampling of every segment.
void bruteForceClosest(const zeGeom::Polyline& line, const Point& p, double& distance, double& param)
{
  distance = INFINITY;
  for (int i = 1; i < line.numPoints(); ++i)
    for (int k = 0; k <= 2000; ++k) {
      const double f = k / 2000.0;
      const double t = line.getParam(i - 1) + f * (line.getParam(i) - line.getParam(i - 1));
      const double d = zeLinear::distance(p, line.eval(t));
      // The strict comparison keeps the first of equally near samples. With no segments the
      // distance stays infinite and param is not written.
      if (d < distance) distance = d, param = t;
    }
}

TEST(Polyline, ProjectionFindsTheNearestPointAndItsParameter)
{
  // An L in the plane z = 0 with parameters 0, 1, 2 and a spike up in z.
  zeGeom::Polyline line;
  line.appendPoint(Point(0, 0, 0), 0);
  line.appendPoint(Point(4, 0, 0), 1);
  line.appendPoint(Point(4, 2, 0), 2);
  line.appendPoint(Point(4, 2, 3), 3);
  // The legs measure 4, 2 and 3. Parameters outside 0 to 3 evaluate to the end points.
  EXPECT_DOUBLE_EQ(line.length(), 9);
  EXPECT_EQ(line.eval(0.5), Point(2, 0, 0));
  EXPECT_EQ(line.eval(-1), Point(0, 0, 0));
  EXPECT_EQ(line.eval(7), Point(4, 2, 3));

  // A parameter is the leg's start plus the fraction along it: x = 1 on the leg of length 4 gives
  // 0.25, and y = 1.5 on the leg of length 2 gives 1 + 0.75.
  struct Case {
    const char* name;
    Point p;
    double distance, param;
  } cases[] = {
      {"above the first leg", {1, 1, 0}, 1, 0.25},
      {"beyond the start", {-3, 4, 0}, 5, 0},
      {"at a corner", {4, 0, 0}, 0, 1},
      {"outside the corner", {5, -1, 0}, std::sqrt(2.0), 1},
      {"beside the second leg", {5, 1.5, 0}, 1, 1.75},
      {"near the spike", {4, 3, 2}, 1, 2 + 2.0 / 3},
  };
  zeGeom::PolylineProjectPt projector(line);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double d = -1, t = -1, bd = 0, bt = 0;
    Point q;
    ASSERT_TRUE(projector.project(c.p, d, t, q));
    EXPECT_NEAR(d, c.distance, 1e-12);
    EXPECT_NEAR(t, c.param, 1e-12);
    EXPECT_NEAR(zeLinear::distance(q, line.eval(t)), 0, 1e-12);
    bruteForceClosest(line, c.p, bd, bt);
    // Looser than the checks above because sampling only comes close: on the longest leg the
    // samples are 0.002 apart.
    EXPECT_NEAR(d, bd, 1e-5);
  }
}

TEST(Polyline, DegenerateAndEmptyPolylines)
{
  zeGeom::Polyline line;
  double d = -1, t = -1;
  Point q(7, 7, 7);
  // Without points there is nothing to project on, and the outputs keep their earlier values.
  EXPECT_FALSE(zeGeom::PolylineProjectPt(line).project(Point(1, 0, 0), d, t, q));
  EXPECT_EQ(d, -1);
  EXPECT_EQ(q, Point(7, 7, 7));

  // One point, then a repeated point (a zero-length segment), then a leg.
  line.appendPoint(Point(1, 1, 0), 5);
  ASSERT_TRUE(zeGeom::PolylineProjectPt(line).project(Point(1, 4, 0), d, t, q));
  EXPECT_DOUBLE_EQ(d, 3);
  EXPECT_EQ(t, 5);
  line.appendPoint(Point(1, 1, 0), 6);
  line.appendPoint(Point(3, 1, 0), 7);
  // The nearest point is halfway along the last leg, between parameters 6 and 7. The zero-length
  // segment before it must not disturb the result.
  ASSERT_TRUE(zeGeom::PolylineProjectPt(line).project(Point(2, 0, 0), d, t, q));
  EXPECT_DOUBLE_EQ(d, 1);
  EXPECT_DOUBLE_EQ(t, 6.5);
  EXPECT_EQ(q, Point(2, 1, 0));
  // Decreasing parameters evaluate the same way.
  zeGeom::Polyline down;
  down.appendPoint(Point(0, 0, 0), 1);
  down.appendPoint(Point(2, 0, 0), 0);
  // Going from parameter 1 down to 0, the value 0.25 is three quarters of the way, so x = 1.5.
  EXPECT_EQ(down.eval(0.25), Point(1.5, 0, 0));
}

}  // namespace
