/*
 * Checks that one span of a cubic spline converts to four Bezier points, and one bispan of a
 * surface to a Bezier patch, without changing the shape. Each shape is built from a fixture,
 * converted, and compared with a reference evaluator or with the fixture's own control points. The
 * span conversion reads the spline's current node, so a test must place that node before the call.
 * Inputs that cannot be converted are checked by their return codes.
 */
#include "nurbs/api/bezier_span_points.h"

#include "nurbs/core/pools.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using BezierSpanPointsTest = nurbs_test::KernelTest;
using nurbs_test::SplineFixture;

// The cubic Bezier curve of the four points at s in [0, 1].
std::vector<double> bezierPoint(const std::array<std::vector<double>, 4>& P, double s)
{
  // Bernstein weights, which sum to 1: s = 0 gives P[0], s = 1 gives P[3], and s = 0.5 weighs the
  // points 1/8, 3/8, 3/8, 1/8.
  const double b[] = {(1 - s) * (1 - s) * (1 - s), 3 * s * (1 - s) * (1 - s), 3 * s * s * (1 - s), s * s * s};
  // The dimension comes from P[0], so the other three points need at least as many coordinates.
  std::vector<double> x(P[0].size(), 0.0);
  for (int k = 0; k < 4; ++k)
    for (std::size_t c = 0; c < x.size(); ++c) x[c] += b[k] * P[static_cast<std::size_t>(k)][c];
  return x;
}

TEST_F(BezierSpanPointsTest, CubicSpansReproduceTheirPieceOfTheCurve)
{
  // Each span between distinct knots, started from the current node (the
  // double knot's first node starts the span after it).
  const SplineFixture f = nurbs_test::makeFixture("cubic", 3, 3, 0, nurbs_test::clampedKnots(3, {0.5, 1.5, 1.5, 2}, 0, 3));
  nu_spline* bs = nurbs_test::buildSpline(f);
  const nurbs_test::ReferenceSpline ref(f);
  struct Case {
    int node;  // steps from node0
    double a, b;
  } cases[] = {{0, 0, 0.5}, {1, 0.5, 1.5}, {2, 1.5, 2}, {3, 1.5, 2}, {4, 2, 3}};
  for (const Case& c : cases) {
    // The step counts are from node0, so the walk restarts there for each case.
    bs->node = bs->node0;
    for (int k = 0; k < c.node; ++k) bs->node = bs->node->next;
    std::array<std::vector<double>, 4> P;
    // The call writes through raw pointers, so all three coordinates need storage beforehand.
    for (auto& p : P) p.assign(3, 0.0);
    ASSERT_EQ(NUI_cubicSpanToBezierPoints(bs, P[0].data(), P[1].data(), P[2].data(), P[3].data()), 1) << c.node;
    for (int i = 0; i <= 8; ++i) {
      const double s = i / 8.0;
      // Maps s onto the span: in the second case s = 0.5 is the parameter 0.5 + 0.5 * 1 = 1. Nine
      // samples are more than the four that fix a cubic.
      const auto expected = ref.evaluate(c.a + s * (c.b - c.a), 0, false)[0];
      const auto got = bezierPoint(P, s);
      for (int x = 0; x < 3; ++x) EXPECT_NEAR(got[static_cast<std::size_t>(x)], expected[static_cast<std::size_t>(x)], 1e-12) << c.node;
    }
  }
  double P[4][3];
  // The last node starts no span, so the call reports 0 instead of 1.
  bs->node = bs->noden;
  EXPECT_EQ(NUI_cubicSpanToBezierPoints(bs, P[0], P[1], P[2], P[3]), 0) << "no span after the domain's end";
  nurbs_test::drop(bs);

  const SplineFixture quadratic = nurbs_test::makeFixture("quadratic", 2, 3, 0, nurbs_test::clampedKnots(2, {}, 0, 1));
  nu_spline* q = nurbs_test::buildSpline(quadratic);
  EXPECT_EQ(NUI_cubicSpanToBezierPoints(q, P[0], P[1], P[2], P[3]), 0) << "only cubics have four points";
  nurbs_test::drop(q);
  EXPECT_EQ(NUI_cubicSpanToBezierPoints(nullptr, P[0], P[1], P[2], P[3]), 0);
}

TEST_F(BezierSpanPointsTest, SingleSpanAndRationalCubics)
{
  // A single-span cubic is its own Bezier form.
  const SplineFixture f = nurbs_test::makeFixture("single", 3, 2, 0, nurbs_test::clampedKnots(3, {}, 0, 2));
  nu_spline* bs = nurbs_test::buildSpline(f);
  double P[4][2];
  ASSERT_EQ(NUI_cubicSpanToBezierPoints(bs, P[0], P[1], P[2], P[3]), 1);
  // The fixture stores its points flat, two numbers each, so point k starts at index 2 * k.
  for (int k = 0; k < 4; ++k)
    for (int x = 0; x < 2; ++x) EXPECT_NEAR(P[k][x], f.points[static_cast<std::size_t>(2 * k + x)], 1e-14);
  nurbs_test::drop(bs);

  // A homogeneous rational cubic gives the Euclidean points of its span.
  const SplineFixture r = nurbs_test::makeFixture("rational", 3, 2, -1, nurbs_test::clampedKnots(3, {1}, 0, 2));
  nu_spline* rs = nurbs_test::buildSpline(r);
  rs->node = rs->node0;
  ASSERT_EQ(NUI_cubicSpanToBezierPoints(rs, P[0], P[1], P[2], P[3]), 1);
  // The points are stored as weighted x, weighted y and weight, so points[2] is the first weight.
  // The clamped start makes the first Bezier point the first control point after division.
  for (int x = 0; x < 2; ++x) EXPECT_NEAR(P[0][x], r.points[static_cast<std::size_t>(x)] / r.points[2], 1e-13);
  nurbs_test::drop(rs);
}

TEST_F(BezierSpanPointsTest, BispanAsBezierMatchesTheSurfaceAndReusesThePatch)
{
  const nurbs_test::SurfaceFixture f = nurbs_test::makeSurface("surface", 3, 2, 3, 1, nurbs_test::clamped(3, {0.5}, 0, 1),
                                                               nurbs_test::clamped(2, {1, 2}, 0, 3));
  nu_surface* S = nurbs_test::buildSurface(f);
  const nurbs_test::ReferenceSurface ref(f);
  // A null pointer makes the call create the patch; a later call with the same pointer refills it.
  nu_surface* bez = nullptr;
  ASSERT_EQ(NUI_bSplineSurfaceBispanAsBezier(S, 1, 2, &bez), 0);
  ASSERT_NE(bez, nullptr);
  // The conversion also leaves the surface's current node at the requested bispan.
  EXPECT_EQ(S->node, nu_snd_ij(S, 1, 2));
  const nurbs_test::SurfaceFixture read = nurbs_test::readBack(bez);
  const nurbs_test::ReferenceSurface patch(read);
  // Bispan (1, 2) covers [0.5, 1] x [2, 3]. The patch keeps the surface's parameters, so both are
  // evaluated at the same u and v.
  for (double u : {0.5, 0.7, 1.0})
    for (double v : {2.0, 2.4, 3.0}) {
      const auto p = ref.point(u, v), q = patch.point(u, v);
      for (int x = 0; x < 3; ++x) EXPECT_NEAR(p[static_cast<std::size_t>(x)], q[static_cast<std::size_t>(x)], 1e-12);
    }
  nu_surface* same = bez;
  EXPECT_EQ(NUI_bSplineSurfaceBispanAsBezier(S, 0, 0, &bez), 0);
  EXPECT_EQ(bez, same) << "a given patch is reused";

  // The knot 0.5 leaves u spans 0 and 1 only, so index 2 is out of range, as is -1 in v. These
  // calls must leave the existing patch pointer alone.
  EXPECT_EQ(NUI_bSplineSurfaceBispanAsBezier(S, 2, 0, &bez), -2);
  EXPECT_EQ(NUI_bSplineSurfaceBispanAsBezier(S, 0, -1, &bez), -2);
  EXPECT_EQ(NUI_bSplineSurfaceBispanAsBezier(nullptr, 0, 0, &bez), -1);
  EXPECT_EQ(bez, same);
  // The patch is separate from S and is given back through its own call.
  nu_ret_bi_Bez(&bez);
  nurbs_test::drop(S);
}

}  // namespace
