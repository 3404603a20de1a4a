/*
 * Starts the surface-surface point iteration from one parameter pair on each surface, once where
 * the surfaces cross and once where they don't. An independent reference evaluator supplies the
 * start points and later checks the returned parameters, so the kernel isn't judged by its own
 * evaluation.
 */
#include "nurbs/ssi/common_point_iteration.h"

#include "nurbs/core/surface.h"
#include "nurbs/ssi/tests/crossing_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace crossing_test;
using CommonPointIterationTest = nurbs_test::KernelTest;

TEST_F(CommonPointIterationTest, FindsTheIntersectionPointNearestTheStartsOrFails)
{
  // The plane z = 1 + 0.3 (x - c) cuts the cylinder in an ellipse; lifted
  // far above it, the two surfaces do not meet.
  const struct {
    std::string name;
    double lift;
    bool found;
  } cases[] = {{"cutting plane", 0.0, true}, {"plane far above", 5.0, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Height of the plane at x = 0.3, the x of its anchor: 1 + 0.3 (0.3 - c), plus the lift.
    const double slope = 0.3, z0 = 1 + slope * (0.3 - kHalfRoot) + k.lift;
    SurfacePair p(cylinder4x2(), slopedPlane(0.3, 0.4, z0, slope));
    const SurfaceFixture &fa = p.fa, &fb = p.fb;
    const double uvA0[2] = {0.45, 1.08};
    const auto b = slopedPlaneUV(0.3, 0.4, 0.62, 0.8);
    const double uvB0[2] = {b[0], b[1]};
    const Vec PA0 = reference(fa, uvA0[0], uvA0[1]).P, PB0 = reference(fb, uvB0[0], uvB0[1]).P;
    // A dist left at -1 fails the later check, since a norm is never negative.
    double uvA[2], uvB[2], PA[3], PB[3], dist = -1;
    const int r = nu_uvuv_to_ss_it(p.A, p.B, uvA0, uvB0, PA0.data(), PB0.data(), uvA, uvB, PA, PB, &dist);
    // Zero and negative results both count as not found.
    EXPECT_EQ(r > 0, k.found);
    if (k.found) {
      // dist is measured from M, midway between the two start points, not between the surfaces.
      const Vec M = {(PA0[0] + PB0[0]) / 2, (PA0[1] + PB0[1]) / 2, (PA0[2] + PB0[2]) / 2};
      const Local la = reference(fa, uvA[0], uvA[1]), lb = reference(fb, uvB[0], uvB[1]);
      const Vec toM = {PA[0] - M[0], PA[1] - M[1], PA[2] - M[2]};
      for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(la.P[i], PA[i], 1e-12);
        EXPECT_NEAR(lb.P[i], PB[i], 1e-12);
        EXPECT_NEAR(PA[i], PB[i], 1e-7) << "a common point";
      }
      EXPECT_NEAR(dist, norm(toM), 1e-12);
      // Nearest to M along the curve: the offset is normal to the curve.
      const Vec tangent = cross(la.N, lb.N);
      // Dividing by the tangent's length gives the offset along the curve as a distance, whatever
      // the normals' scale.
      EXPECT_NEAR(dot(toM, tangent) / norm(tangent), 0.0, 1e-7);
    }
  }
}

}  // namespace
