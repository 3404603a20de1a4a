/*
 * These tests cover the search for the part of one polyline that runs along another, and the two
 * pieces it is used with: the bounding-box cache and the length between parameters. The cache is
 * checked against a plain linear projection on random points. The overlap cases use straight
 * lines, so the expected ranges, gaps and directions can be worked out by hand. The cache passed
 * to the overlap search is always built from the second polyline.
 */
#include "platform/geomkit/polyline_overlap.h"

#include "platform/geomkit/polyline.h"
#include "platform/geomkit/polyline_bbox_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using zeLinear::Point;

// The straight polyline from p to q in n segments with parameters t0..t1.
zeGeom::Polyline straight(Point p, Point q, int n, double t0, double t1)
{
  zeGeom::Polyline line;
  // Points and parameters advance evenly: with n = 4 and parameters 0 to 2, k = 1 lies a quarter
  // of the way along at 0.5. The cast keeps k / n from being an integer division, and n has to be
  // at least 1.
  for (int k = 0; k <= n; ++k) line.appendPoint(p + (q - p) * (double(k) / n), t0 + (t1 - t0) * k / n);
  return line;
}

TEST(PolylineBBoxCache, ClosestPointsAgreeWithTheLinearSearch)
{
  // A helix of many points: most of the tree is pruned for any query.
  zeGeom::Polyline helix;
  for (int k = 0; k <= 999; ++k) helix.appendPoint(Point(std::cos(k * 0.05), std::sin(k * 0.05), k * 0.01), k);
  const zeGeom::PolylineBBoxCache cache(helix);
  // Two boxes that contain each other are equal.
  EXPECT_TRUE(cache.getBox().contains(helix.bbox()) && helix.bbox().contains(cache.getBox()));
  const zeGeom::PolylineProjectPt linear(helix);
  // The fixed seed gives the same query points on each run, so a failing index can be reproduced.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-2, 2), height(-1, 11);
  for (int i = 0; i < 200; ++i) {
    const Point p(coordinate(random), coordinate(random), height(random));
    double d1, t1, d2, t2;
    Point q1, q2;
    ASSERT_TRUE(cache.closest(helix, p, d1, t1, q1));
    ASSERT_TRUE(linear.project(p, d2, t2, q2));
    // Distances are compared rather than parameters, because two places on the helix can be almost
    // equally near. The next check ties the returned point to the returned parameter.
    EXPECT_NEAR(d1, d2, 1e-12) << i;
    EXPECT_NEAR(zeLinear::distance(q1, helix.eval(t1)), 0, 1e-9) << i;
  }
  zeGeom::PolylineBBoxCache empty(zeGeom::Polyline{});
  double d, t;
  Point q;
  // The empty cache decides the answer, even though the polyline passed along with it has points.
  EXPECT_FALSE(empty.closest(helix, Point(), d, t, q));
  EXPECT_TRUE(empty.getBox().isEmpty());
}

TEST(Polyline, LengthBetweenParameters)
{
  const zeGeom::Polyline line = straight(Point(0, 0, 0), Point(4, 0, 0), 4, 0, 2);
  // Four units of length over a parameter span of 2 make 2 units per parameter step of 1. The
  // order of the two parameters does not matter, and values outside the range are clamped to the
  // ends.
  EXPECT_NEAR(line.length(0.25, 1.25), 2.0, 1e-12);
  EXPECT_NEAR(line.length(1.25, 0.25), 2.0, 1e-12);
  EXPECT_NEAR(line.length(-5, 5), 4.0, 1e-12);
}

TEST(PolylineOverlap, RangesGapsAndDirection)
{
  const double reach = 0.05, resolution = 1e-4;
  struct Case {
    const char* name;
    zeGeom::Polyline b;
    double a0, a1, b0, b1;  // expected ranges
    double gap;             // expected mean and largest gap
    bool reversed;
  };
  // a: from (0,0,0) to (2,0,0) on [0, 2] in 7 segments.
  const zeGeom::Polyline a = straight(Point(0, 0, 0), Point(2, 0, 0), 7, 0, 2);
  // The parameter of a equals x, which makes its ranges easy to check. For the longer edge b has
  // parameter x + 1, so a's 0 to 2 answers to 1 to 3. Ranges stop where an edge ends: the
  // neighbour along the first half gives 1, though points of a up to 1.05 are within reach. The
  // range on b is given in increasing order even when b runs backwards.
  const Case cases[] = {
      {"the same edge", straight(Point(0, 0, 0), Point(2, 0, 0), 3, 0, 1), 0, 2, 0, 1, 0, false},
      {"the same edge backwards", straight(Point(2, 0, 0), Point(0, 0, 0), 5, 10, 12), 0, 2, 10, 12, 0, true},
      {"a neighbour along the first half", straight(Point(1, 0, 0), Point(0, 0, 0), 4, 0, 1), 0, 1, 0, 1, 0, true},
      {"a neighbour along the second half", straight(Point(1, 0, 0), Point(2, 0, 0), 2, 0, 1), 1, 2, 0, 1, 0, false},
      {"a parallel edge in the middle", straight(Point(0.5, 0.01, 0), Point(1.5, 0.01, 0), 3, 0, 3), 0.5, 1.5, 0, 3,
       0.01, false},
      {"a longer edge", straight(Point(-1, 0, 0), Point(3, 0, 0), 4, 0, 4), 0, 2, 1, 3, 0, false},
      // Shorter than the probe step: found from the one probe that falls on it.
      {"a short edge", straight(Point(0.9, 0, 0), Point(0.96, 0, 0), 1, 0, 1), 0.9, 0.96, 0, 1, 0, false},
      {"an edge shorter than the reach", straight(Point(0.91, 0, 0), Point(0.93, 0, 0), 1, 0, 1), 0.91, 0.93, 0, 1,
       0, false},
  };
  for (const Case& c : cases) {
    const zeGeom::PolylineBBoxCache cache(c.b);
    double ra[2], rb[2], mean = -1, largest = -1, length = -1;
    // Starts as the wrong answer, so the check fails if the call leaves it unset.
    bool reversed = !c.reversed;
    ASSERT_TRUE(zeGeom::overlap(a, c.b, cache, reach, resolution, true, ra, rb, mean, largest, length, reversed))
        << c.name;
    EXPECT_NEAR(ra[0], c.a0, 2 * resolution) << c.name;
    EXPECT_NEAR(ra[1], c.a1, 2 * resolution) << c.name;
    EXPECT_NEAR(rb[0], c.b0, 4 * resolution) << c.name;
    EXPECT_NEAR(rb[1], c.b1, 4 * resolution) << c.name;
    EXPECT_NEAR(mean, c.gap, 1e-9) << c.name;
    EXPECT_NEAR(largest, c.gap, 1e-9) << c.name;
    // The length is measured on b, between the two parameters found there.
    EXPECT_NEAR(length, c.b.length(rb[0], rb[1]), 1e-12) << c.name;
    EXPECT_EQ(reversed, c.reversed) << c.name;
  }
}

TEST(PolylineOverlap, NothingAlongIsNoOverlap)
{
  const zeGeom::Polyline a = straight(Point(0, 0, 0), Point(1, 0, 0), 3, 0, 1);
  const zeGeom::Polyline far = straight(Point(0, 0.2, 0), Point(1, 0.2, 0), 3, 0, 1);
  const zeGeom::PolylineBBoxCache farCache(far);
  // The sevens are markers: a search that finds nothing must leave them as they are. The far line
  // is 0.2 away, four times the reach.
  double ra[2] = {7, 7}, rb[2], mean = 7, largest, length;
  bool reversed;
  EXPECT_FALSE(zeGeom::overlap(a, far, farCache, 0.05, 1e-4, true, ra, rb, mean, largest, length, reversed));
  EXPECT_EQ(mean, 7);
  EXPECT_EQ(ra[0], 7);
  // A crossing edge: a is near it only within reach of the crossing, and
  // none of the crossing edge's length runs along a.
  const zeGeom::Polyline across = straight(Point(0.5, -1, 0), Point(0.5, 1, 0), 3, 0, 1);
  const zeGeom::PolylineBBoxCache acrossCache(across);
  // A crossing still returns true, so the length is what separates it from edges that run
  // together. Points of a within 0.05 on either side of x = 0.5 give a range of at most 0.1, plus
  // some slack.
  ASSERT_TRUE(zeGeom::overlap(a, across, acrossCache, 0.05, 1e-4, true, ra, rb, mean, largest, length, reversed));
  EXPECT_NEAR(length, 0, 1e-9);
  EXPECT_LE(ra[1] - ra[0], 0.1 + 1e-3);
}

}  // namespace
