#include "nurbs/project/curve_derivatives_to_surface.h"

#include "nurbs/core/vectors.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using CurveDerivativesToSurfaceTest = nurbs_test::KernelTest;

// A curve lying on the surface keeps its derivatives when carried onto
// it; fix 0 keeps only the u part of the first derivative. The curve is
// the helix (cos t, sin t, t) on the unit cylinder at t = 0.9.
TEST_F(CurveDerivativesToSurfaceTest, CurveDerivativesCarriedOntoTheSurface)
{
  nu_surface* cylinder = nurbs_test::buildSurface(nurbs_test::cylinder());
  const double t = 0.9, c = std::cos(t), s = std::sin(t);
  const double h[4][3] = {{c, s, t}, {-s, c, 1}, {-c, -s, 0}, {s, -c, 0}};
  double S[3], D1[3], D2[3], D3[3], u = 0, v = 0;
  ASSERT_EQ(nu_crv_derivs_to_srf(3, -1, h[0], h[1], h[2], h[3], cylinder, nullptr, 1, S, D1, D2, D3, &u, &v), 1);
  EXPECT_LT(nu_v_dist(S, h[0], 3), 1e-9);
  EXPECT_LT(nu_v_dist(D1, h[1], 3), 1e-9);
  EXPECT_LT(nu_v_dist(D2, h[2], 3), 1e-9);
  EXPECT_LT(nu_v_dist(D3, h[3], 3), 1e-9);
  EXPECT_NEAR(v, 0.9, 1e-9);
  // Along u only (around the axis): the axial part of D1 is dropped.
  ASSERT_EQ(nu_crv_derivs_to_srf(1, 0, h[0], h[1], h[2], h[3], cylinder, nullptr, 1, S, D1, D2, D3, &u, &v), 1);
  const double around[3] = {h[1][0], h[1][1], 0};
  EXPECT_LT(nu_v_dist(D1, around, 3), 1e-9);
  EXPECT_EQ(nu_crv_derivs_to_srf(4, -1, h[0], h[1], h[2], h[3], cylinder, nullptr, 1, S, D1, D2, D3, &u, &v), 0);
  nurbs_test::drop(cylinder);
}

}  // namespace
