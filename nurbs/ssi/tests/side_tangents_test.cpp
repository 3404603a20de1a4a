/*
 * Checks the spline that nu_bs_srf_side_tan builds along a side of a surface against derivatives
 * from a reference evaluator. Sides 0 and 2 are the lower and upper ends of v and run along u;
 * sides 1 and 3 are the upper and lower ends of u and run along v. Directions are compared, not
 * lengths, by way of cross and dot products.
 */
#include "nurbs/ssi/side_tangents.h"

#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using SideTangentsTest = nurbs_test::KernelTest;

std::vector<double> cross3(const std::vector<double>& a, const std::vector<double>& b)
{
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double dot3(const std::vector<double>& a, const std::vector<double>& b)
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The reference derivative across the side pointing into the surface.
std::vector<double> inwardDerivative(const nurbs_test::ReferenceSurface& ref, const nurbs_test::SurfaceFixture& f,
                                     unsigned side, double t)
{
  const bool even = side % 2 == 0;
  const double u = even ? t : (side == 1 ? f.umax() : f.umin());
  const double v = even ? (side == 0 ? f.vmin() : f.vmax()) : t;
  const auto d = ref.evaluate(u, v, 1, 1, side == 1, side == 2);
  // The derivative across a side is taken in the parameter held fixed there: v for even sides, u
  // for odd ones.
  std::vector<double> T = even ? d[0][1] : d[1][0];
  // cross3 and dot3 work on three components, so both vectors are cut to that size.
  T.resize(3);
  // On the two upper sides the parameter grows towards the boundary, so its derivative points out
  // of the surface and must be flipped.
  if (side == 1 || side == 2)
    for (double& x : T) x = -x;
  return T;
}

// Every side of curved, rational (equal and unequal weights across the
// side) and polynomial surfaces: the spline's value points along the
// reference cross-boundary derivative into the surface, at sample points
// including knots.
TEST_F(SideTangentsTest, ValuesPointAlongTheInwardCrossDerivative)
{
  for (const auto& f : {nurbs_test::cone(), nurbs_test::sphere(), nurbs_test::torus(), nurbs_test::cylinder(),
                        nurbs_test::surfaceCatalogue()[0], nurbs_test::surfaceCatalogue()[1]}) {
    nu_surface* srf = nurbs_test::buildSurface(f);
    const nurbs_test::ReferenceSurface ref(f);
    for (unsigned side = 0; side < 4; ++side) {
      nu_spline* bs = nu_bs_srf_side_tan(srf, side);
      ASSERT_NE(bs, nullptr) << f.name << " side " << side;
      // The spline is expected to be non-rational even when the surface has weights.
      EXPECT_EQ(bs->rat, 0) << f.name;
      EXPECT_EQ(srf->ratu, f.ratu) << "the surface's flags come back";
      EXPECT_EQ(srf->ratv, f.ratv);
      const nurbs_test::SplineFixture values = nurbs_test::readBack(bs);
      const nurbs_test::ReferenceSpline tan(values);
      const double a = side % 2 == 0 ? f.umin() : f.vmin(), b = side % 2 == 0 ? f.umax() : f.vmax();
      // Seventeen samples include both ends; over a range of 0 to 4 the step is 0.25, which lands
      // on the whole-number knots.
      for (int k = 0; k <= 16; ++k) {
        const double t = a + (b - a) * k / 16.0;
        const std::vector<double> T = inwardDerivative(ref, f, side, t);
        std::vector<double> S = tan.evaluate(t, 0, k == 16)[0];
        S.resize(3);
        const double nT = std::sqrt(dot3(T, T)), nS = std::sqrt(dot3(S, S));
        // A vanishing reference derivative has no direction to compare, and the division below
        // would fail.
        if (nT < 1e-9) continue;
        ASSERT_GT(nS, 1e-12) << f.name << " side " << side << " t " << t;
        const auto c = cross3(T, S);
        // This ratio is the sine of the angle between the vectors. It is also zero for opposite
        // ones, such as (0, 0, 2) and (0, 0, -1), so the sign of the dot product is checked too.
        EXPECT_LT(std::sqrt(dot3(c, c)) / (nT * nS), 1e-9) << f.name << " side " << side << " t " << t;
        EXPECT_GT(dot3(T, S), 0.0) << f.name << " side " << side << " t " << t;
      }
      nurbs_test::drop(bs);
    }
    nurbs_test::drop(srf);
  }
}

// The side is unsigned, so 4 is the smallest invalid value.
TEST_F(SideTangentsTest, NullSurfaceOrSideAboveThreeGivesNull)
{
  nu_surface* srf = nurbs_test::buildSurface(nurbs_test::cone());
  EXPECT_EQ(nu_bs_srf_side_tan(srf, 4), nullptr);
  EXPECT_EQ(nu_bs_srf_side_tan(nullptr, 0), nullptr);
  nurbs_test::drop(srf);
}

}  // namespace
