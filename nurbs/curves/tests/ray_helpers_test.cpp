#include "nurbs/curves/ray_helpers.h"

#include "nurbs/core/startup.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using RayHelpersTest = nurbs_test::KernelTest;

void expectPoint(const double* P, double x, double y, double z, double tol = 1e-14)
{
  EXPECT_NEAR(P[0], x, tol);
  EXPECT_NEAR(P[1], y, tol);
  EXPECT_NEAR(P[2], z, tol);
}

TEST_F(RayHelpersTest, ClosestPointsOfSkewAndParallelLines)
{
  // Skew lines: the x axis and the line through (0, 0, 1) along y.
  const double O1[3] = {3, 0, 0}, D1[3] = {1, 0, 0}, O2[3] = {0, -2, 1}, D2[3] = {0, 1, 0};
  double dist, X1[3], X2[3];
  EXPECT_EQ(nu_dist_ray_ray(O1, D1, O2, D2, &dist, X1, X2, 3), 0);
  expectPoint(X1, 0, 0, 0);
  expectPoint(X2, 0, 0, 1);
  EXPECT_NEAR(dist, 1.0, 1e-15);
  // Parallel lines: the feet are half the projections of the other origin.
  const double P2[3] = {4, 1, 0};
  EXPECT_EQ(nu_dist_ray_ray(O1, D1, P2, D1, &dist, X1, X2, 3), 1);
  expectPoint(X1, 3.5, 0, 0);
  expectPoint(X2, 3.5, 1, 0);
  EXPECT_NEAR(dist, 1.0, 1e-15);
}

TEST_F(RayHelpersTest, TriangleApexInFrontOfBothRaysOrTheMidpoint)
{
  const double O1[2] = {0, 0}, O2[2] = {2, 0};
  const double up[2] = {1, 1}, down[2] = {1, -1}, back[2] = {-1, 1};
  double X[2];
  EXPECT_EQ(nu_tri_rayray(O1, up, O2, down, X, 2), 1);
  EXPECT_NEAR(X[0], 1.0, 1e-15);
  EXPECT_NEAR(X[1], 1.0, 1e-15);
  // Rays diverging behind their origins: the midpoint.
  EXPECT_EQ(nu_tri_rayray(O1, back, O2, down, X, 2), 0);
  EXPECT_EQ(X[0], 1.0);
  EXPECT_EQ(X[1], 0.0);
}

TEST_F(RayHelpersTest, QuadrilateralPointsMeetPassOrFallBack)
{
  const double O1[3] = {0, 0, 0}, O2[3] = {2, 0, 0};
  const double s = std::sqrt(0.5);
  const double D1[3] = {s, s, 0}, D2[3] = {s, -s, 0};
  double X1[3], X2[3];
  EXPECT_EQ(nu_quad_rayray(O1, D1, O2, D2, X1, X2), 1);
  expectPoint(X1, 1, 1, 0);
  expectPoint(X2, 1, 1, 0);
  // Tilted out of the plane: the rays pass each other.
  const double n = std::sqrt(1 + 1 + 0.09);
  const double tilted[3] = {1 / n, -1 / n, 0.3 / n};
  EXPECT_EQ(nu_quad_rayray(O1, D1, O2, tilted, X1, X2), 2);
  EXPECT_GT(X1[1], 0.5);
  EXPECT_NEAR(X2[2], -0.3 * (2 - X2[0]), 1e-12);  // X2 lies on its ray
  // Meeting nearly at the first origin (ratio below 0.1): the midpoint twice.
  const double m = std::sqrt(4 + 0.01);
  const double steep[3] = {0, 1, 0}, flat[3] = {2 / m, -0.1 / m, 0};
  EXPECT_EQ(nu_quad_rayray(O1, steep, O2, flat, X1, X2), 0);
  expectPoint(X1, 1, 0, 0);
  expectPoint(X2, 1, 0, 0);
}

TEST_F(RayHelpersTest, CircularCornerPointAndWeight)
{
  const double A[3] = {1, 0, 0}, B[3] = {0, 1, 0}, V[3] = {0, 0, 0};
  double X[3], w;
  int status = -1;
  nu_pt_elp_vtx_3d(A, B, V, X, &w, &status);
  EXPECT_EQ(status, 0);
  expectPoint(X, 1, 1, 0);
  EXPECT_NEAR(w, std::cos(M_PI / 4), 1e-15);
  // A 30-degree piece off the axes in 3-D.
  const double C[3] = {2, 0, 5}, P[3] = {2 + 3 * std::cos(0.2), 3 * std::sin(0.2), 5},
               Q[3] = {2 + 3 * std::cos(0.2 + M_PI / 6), 3 * std::sin(0.2 + M_PI / 6), 5};
  nu_pt_elp_vtx_3d(P, Q, C, X, &w, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(w, std::cos(M_PI / 12), 1e-14);
  EXPECT_TRUE(nurbs_test::errors().empty());
}

TEST_F(RayHelpersTest, DegenerateCornerReportsAndUsesWeightOne)
{
  const double tiny = 1e-14;
  const double cases[][3][3] = {
      {{tiny, 0, 0}, {0, tiny, 0}, {0, 0, 0}},  // the tangents meet at the centre
      {{1, 0, 0}, {-1, 0, 0}, {0, 0, 0}},       // a half turn: no plane
  };
  for (const auto& c : cases) {
    nurbs_test::errors().clear();
    double X[3], w = 0;
    int status = 0;
    nu_pt_elp_vtx_3d(c[0], c[1], c[2], X, &w, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(w, 1.0);
    ASSERT_EQ(nurbs_test::errors().size(), 1u);
    const auto& e = nurbs_test::errors()[0];
    EXPECT_EQ(e.routine, 1141);
    EXPECT_EQ(e.subcode, 1);
    EXPECT_EQ(e.category, 904);
    EXPECT_EQ(e.severity, 1);
  }
}

}  // namespace
