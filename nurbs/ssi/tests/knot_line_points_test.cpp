/*
 * Intersects the unit sphere about the origin with a level plane patch through nu_srf_srf_knt_crvs
 * and checks the points it writes into the caller's array. One test takes the expected count from
 * the geometry, then requires every point to lie on both surfaces and no two to coincide. The
 * other reuses one pair of surfaces with shrinking capacities to pin down the full-array status.
 */
#include "nurbs/ssi/knot_line_points.h"

#include "nurbs/core/surface.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using KnotLinePointTest = nurbs_test::KernelTest;

// The plane z = height over [-2 + dx, 2 + dx] x [-2 + dy, 2 + dy] in 2 x 2
// spans (inner lines x = dx, y = dy).
nurbs_test::SurfaceFixture level(double height, double dx, double dy)
{
  return nurbs_test::flatGrid("level plane", 2, 2, {-2 + dx, -2 + dy, height}, {4, 0, 0}, {0, 4, 0});
}

struct KnotCase {
  std::string name;
  double height, dx, dy;
  int expected;
};

TEST_F(KnotLinePointTest, KnotLinesOfBothSurfacesGiveDistinctPointsOnBoth)
{
  // At height 0.3 the cut is a circle of radius sqrt(1 - 0.09) = 0.954, well inside the patch, so
  // the lines x = 0.1 and y = 0.2 meet it twice each: 4 + 4 = 8.
  const std::vector<KnotCase> cases = {
      // Four meridians (the seam meridian once), the two inner plane lines twice each.
      {"plane across the sphere", 0.3, 0.1, 0.2, 8},
      // The pole lines are skipped; every meridian ends at the pole: one point.
      {"plane touching the south pole", -1.0, 0.1, 0.2, 1},
      {"plane above the sphere", 1.5, 0.1, 0.2, 0},
  };
  nu_surface* sphere = nurbs_test::buildSurface(nurbs_test::sphere());
  for (const KnotCase& c : cases) {
    SCOPED_TRACE(c.name);
    nu_surface* plane = nurbs_test::buildSurface(level(c.height, c.dx, c.dy));
    std::vector<double> pts(3 * 32, 0.0);
    int err = -7;
    const int n = nu_srf_srf_knt_crvs(sphere, plane, pts.data(), 32, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(n, c.expected);
    for (int i = 0; i < n; ++i) {
      const double* P = &pts[static_cast<std::size_t>(3 * i)];
      EXPECT_NEAR(std::sqrt(P[0] * P[0] + P[1] * P[1] + P[2] * P[2]), 1.0, 1e-5) << i;
      EXPECT_NEAR(P[2], c.height, 1e-5) << i;
      for (int j = 0; j < i; ++j) {
        const double* Q = &pts[static_cast<std::size_t>(3 * j)];
        EXPECT_GT(std::hypot(P[0] - Q[0], P[1] - Q[1], P[2] - Q[2]), 1e-4) << i << " " << j;
      }
    }
    nurbs_test::drop(plane);
  }
  nurbs_test::drop(sphere);
}

TEST_F(KnotLinePointTest, AFullArrayFailsWithAStatusAndIsNeverOverrun)
{
  nu_surface* sphere = nurbs_test::buildSurface(nurbs_test::sphere());
  nu_surface* plane = nurbs_test::buildSurface(level(0.3, 0.1, 0.2));
  const double sentinel = 12345.0;
  const struct {
    int capacity;
    // An exact fit of 8 succeeds; one place fewer reports a count of 0, not the 7 that had room.
    int count, err;
  } cases[] = {{8, 8, 0}, {7, 0, NU_KNT_PTS_FULL}, {3, 0, NU_KNT_PTS_FULL}, {0, 0, NU_KNT_PTS_FULL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capacity);
    // The buffer is larger than any capacity passed, so a write past the capacity stays in owned
    // memory and shows as a changed sentinel.
    std::vector<double> pts(3 * 16, sentinel);
    int err = -7;
    EXPECT_EQ(nu_srf_srf_knt_crvs(sphere, plane, pts.data(), c.capacity, &err), c.count);
    EXPECT_EQ(err, c.err);
    for (std::size_t k = 3 * static_cast<std::size_t>(c.capacity); k < pts.size(); ++k)
      ASSERT_EQ(pts[k], sentinel) << "written beyond the capacity at " << k;
  }
  nurbs_test::drop(plane);
  nurbs_test::drop(sphere);
}

}  // namespace
