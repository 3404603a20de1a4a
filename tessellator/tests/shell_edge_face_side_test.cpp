#include "tessellator/shell_edge_face_side.h"

#include "testing/curve_fixtures.h"
#include "nurbs/wrappers/compact_spline.h"
#include "nurbs/wrappers/compact_surface.h"
#include "tessellator/tests/surface_test_support.h"

#include <gtest/gtest.h>

namespace {

using zeLinear::Point;
using zeLinear::Point2;
using zeLinear::Vector;

class ShellEdgeFaceSideTest : public nurbs_test::KernelTest {};

// The straight pcurve from a to b over [t0, t1] as a heap compact spline.
zeNU::nuCompactSpline* uvLine(Point2 a, Point2 b, double t0, double t1)
{
  nu_spline* bs = nurbs_test::segment(a.x, a.y, b.x, b.y, t0, t1);
  auto* spline = new zeNU::nuCompactSpline(bs);
  nurbs_test::drop(bs);
  return spline;
}

TEST_F(ShellEdgeFaceSideTest, AReversedSideFollowsTheEdgeCurvesDirection)
{
  const zeNU::nuCompactSurface cylinder = tessTest::compactSurface(tessTest::catalogueSurface("cylinder"));
  const Point2 a{0.2, 0.5}, b{1.7, 1.5};
  // The same trace: forwards on [0, 1], and on [-1, 0] the other way round
  // for a tedge that runs against the edge curve.
  zeTess::ShellEdgeFaceSide forward(uvLine(a, b, 0, 1), &cylinder, nullptr, false, false);
  zeTess::ShellEdgeFaceSide reversed(uvLine(b, a, -1, 0), &cylinder, nullptr, true, false);
  for (double t : {0.0, 0.25, 0.6, 1.0}) {
    SCOPED_TRACE(t);
    Point p, q, r;
    Vector tp, tq;
    forward.evaluateTangent(t, p, tp);
    reversed.evaluateTangent(t, q, tq);
    EXPECT_LT(zeLinear::distance(p, q), 1e-12);
    EXPECT_LT((tp - tq).length(), 1e-9);
    // The tangent is d/dt of the point (central difference).
    const double h = 1e-6;
    Point lo, hi;
    forward.evaluatePoint(t - h, lo);
    forward.evaluatePoint(t + h, hi);
    EXPECT_LT(((hi - lo) * (0.5 / h) - tp).length(), 1e-5);
    Point2 uv;
    reversed.evaluatePoint(t, r, uv);
    EXPECT_NEAR(uv.x, a.x + t * (b.x - a.x), 1e-12);
    EXPECT_NEAR(uv.y, a.y + t * (b.y - a.y), 1e-12);
  }
}

TEST_F(ShellEdgeFaceSideTest, ClampsOntoTheSurfaceAndFlipsNormalsOfFlippedFaces)
{
  const zeNU::nuCompactSurface cylinder = tessTest::compactSurface(tessTest::catalogueSurface("cylinder"));
  // A pcurve running just outside the domain by rounding at both ends.
  zeTess::ShellEdgeFaceSide plain(uvLine({-1e-12, -1e-12}, {4 + 1e-12, 2 + 1e-12}, 0, 1), &cylinder, nullptr,
                                  false, false);
  zeTess::ShellEdgeFaceSide flipped(uvLine({-1e-12, -1e-12}, {4 + 1e-12, 2 + 1e-12}, 0, 1), &cylinder, nullptr,
                                    false, true);
  struct Case {
    double t;
    Point2 uv;
  } cases[] = {{0, {0, 0}}, {1, {4, 2}}, {0.5, {2, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    Point p, q;
    Point2 uv, uvFlipped;
    Vector n, nFlipped, tangent;
    plain.evaluate(c.t, p, uv, n);
    flipped.evaluateFull(c.t, q, tangent, uvFlipped, nFlipped);
    EXPECT_GE(uv.x, 0);
    EXPECT_GE(uv.y, 0);
    EXPECT_LE(uv.x, 4);
    EXPECT_LE(uv.y, 2);
    EXPECT_NEAR(uv.x, c.uv.x, 1e-9);
    EXPECT_NEAR(uv.y, c.uv.y, 1e-9);
    EXPECT_NEAR(n.length(), 1, 1e-12);
    EXPECT_LT((n + nFlipped).length(), 1e-12);
    EXPECT_LT(zeLinear::distance(p, q), 1e-12);
  }
}

TEST_F(ShellEdgeFaceSideTest, ChordDeviationMeasuresTheSurfaceBulge)
{
  const zeNU::nuCompactSurface cylinder = tessTest::compactSurface(tessTest::catalogueSurface("cylinder"));
  zeTess::ShellEdgeFaceSide side(uvLine({0, 1}, {1, 1}, 0, 1), &cylinder, nullptr, false, false);
  Point p0, p1;
  Point2 uv0, uv1;
  side.evaluatePoint(0, p0, uv0);
  side.evaluatePoint(1, p1, uv1);
  // A quarter of the unit circle: the chord's midpoint lies 1 - sqrt(1/2) inside.
  EXPECT_NEAR(side.chordDeviation(uv0, uv1, p0, p1), 1 - std::sqrt(0.5), 1e-12);
  // Along a ruling the chord is on the surface.
  zeTess::ShellEdgeFaceSide ruling(uvLine({1, 0}, {1, 2}, 0, 1), &cylinder, nullptr, false, false);
  ruling.evaluatePoint(0, p0, uv0);
  ruling.evaluatePoint(1, p1, uv1);
  EXPECT_NEAR(ruling.chordDeviation(uv0, uv1, p0, p1), 0, 1e-12);
  Point2 lo, hi;
  side.getUVBox(lo, hi);
  EXPECT_EQ(lo, (Point2{0, 1}));
  EXPECT_EQ(hi, (Point2{1, 1}));
}

}  // namespace
