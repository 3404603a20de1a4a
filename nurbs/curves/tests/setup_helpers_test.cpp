#include "nurbs/curves/setup_helpers.h"

#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using SetupHelpersTest = nurbs_test::KernelTest;

TEST_F(SetupHelpersTest, CircleTangentsAtEachOfThreePoints)
{
  const double P0[2] = {1, 0}, P1[2] = {0, 1}, P2[2] = {-1, 0};
  const struct {
    int which;
    double x, y;
  } cases[] = {{0, 0, 1}, {1, -1, 0}, {2, 0, -1}};
  for (const auto& c : cases) {
    double T[2];
    int status = -1;
    nu_set_cir_tan_3pt(c.which, P0, P1, P2, T, 2, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(T[0], c.x, 1e-15) << c.which;
    EXPECT_NEAR(T[1], c.y, 1e-15) << c.which;
  }
  // Coinciding points: the longer chord, not normalised.
  const double Q[2] = {1, 0};
  double T[2];
  int status = -1;
  nu_set_cir_tan_3pt(1, Q, Q, P2, T, 2, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(T[0], -2.0);
  EXPECT_EQ(T[1], 0.0);
}

TEST_F(SetupHelpersTest, FourPointEndTangents)
{
  const double A[3] = {0, 0, 0}, B[3] = {1, 2, 2}, C[3] = {2, 4, 4}, D[3] = {3, 6, 6};
  for (int end : {0, 1}) {
    double T[3];
    int status = -1;
    nu_set_cub_dP_4pt(end, A, B, C, D, T, 3, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(T[0], 1.0 / 3, 1e-14);
    EXPECT_NEAR(T[1], 2.0 / 3, 1e-14);
    EXPECT_NEAR(T[2], 2.0 / 3, 1e-14);
  }
  // P1 = P0: the circle through P0, P2, P3; the tangents point along travel.
  const double P0[2] = {1, 0}, P2[2] = {0, 1}, P3[2] = {-1, 0};
  double T[2];
  int status = -1;
  nu_set_cub_dP_4pt(0, P0, P0, P2, P3, T, 2, &status);
  EXPECT_EQ(status, 2);
  EXPECT_NEAR(T[0], 0.0, 1e-14);
  EXPECT_NEAR(T[1], 1.0, 1e-14);
  nu_set_cub_dP_4pt(1, P0, P0, P2, P3, T, 2, &status);
  EXPECT_EQ(status, 2);
  EXPECT_NEAR(T[0], 0.0, 1e-14);
  EXPECT_NEAR(T[1], -1.0, 1e-14);
  // All points equal.
  nu_set_cub_dP_4pt(0, P0, P0, P0, P0, T, 2, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(T[0], 0.0);
}

TEST_F(SetupHelpersTest, NormalsOfThreePoints)
{
  const double A[3] = {1, 0, 0}, B[3] = {0, 0, 0}, E[3] = {0, 1, 0};
  double N[3];
  EXPECT_EQ(nu_set_nrm_3pt(A, B, E, N), 0);
  EXPECT_NEAR(N[2], 1.0, 1e-15);
  EXPECT_EQ(nu_nrm_3pt(E, B, A, 2, N), 0);
  EXPECT_EQ(N[2], -1.0);
  // Collinear in 3-D: a unit vector perpendicular to the line.
  const double L0[3] = {0, 0, 0}, L1[3] = {1, 1, 1}, L2[3] = {2, 2, 2};
  EXPECT_EQ(nu_nrm_3pt(L0, L1, L2, 3, N), 1);
  EXPECT_NEAR(nu_v_len(N, 3), 1.0, 1e-14);
  EXPECT_NEAR(N[0] + N[1] + N[2], 0.0, 1e-14);
  EXPECT_EQ(nu_nrm_3pt(L0, L1, L2, 2, N), 1);
}

// A quadratic piecewise Bezier filled node by node: a new knot and the
// weighted middle point, then a null knot and the end point.
TEST_F(SetupHelpersTest, FillingNodesSharesDoubleKnots)
{
  nu_spline* bs = nu_bld_bs(2, nullptr, nullptr, 0, 2, 3, 1, -2);
  const double P[5][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
  const double r = std::sqrt(0.5), one = 1, two = 2;
  nu_set_cnode_1(bs, 0.0, P[0], 1.0);
  nu_cnode* a = nu_set_cnode_2(bs, &one, P[1], r);
  nu_cnode* b = nu_set_cnode_2(bs, nullptr, P[2], 1.0);
  nu_set_cnode_2(bs, &two, P[3], r);
  nu_cnode* e = nu_set_cnode_2(bs, nullptr, P[4], 1.0);
  EXPECT_EQ(a->t, b->t);
  EXPECT_EQ(bs->node0->prev->t, bs->node0->t);
  EXPECT_EQ(e->next, nullptr);
  EXPECT_EQ(nu_set_cnode_2(bs, &two, P[4], 1.0), nullptr);  // no node left
  // The upper half of the unit circle.
  for (double t : {0.0, 0.5, 1.0, 1.7, 2.0}) {
    double Q[2];
    ASSERT_GE(nu_eval_bs_0(t, bs, Q), 0);
    EXPECT_NEAR(nu_v_len(Q, 2), 1.0, 1e-14) << t;
  }
  // Filling again releases the knots of the first filling.
  nu_set_cnode_1(bs, 0.0, P[0], 1.0);
  nurbs_test::drop(bs);
}

}  // namespace
