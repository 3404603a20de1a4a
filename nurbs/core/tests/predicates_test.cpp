/*
 * Tables of calls to the nu_q_ predicates, first on points and vectors, then on splines. Many of
 * them return more than yes or no: a sign for direction or a separate code for degenerate input,
 * so callers cannot treat the result as a plain truth value. The spline part compares a curve with
 * its reversed twin and with a copy that is changed midway.
 */
#include "nurbs/core/predicates.h"

#include "nurbs/core/startup.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using PredicateTest = nurbs_test::KernelTest;

TEST_F(PredicateTest, PointAndVectorTable)
{
  const double o[3] = {0, 0, 0}, x[3] = {3, 4, 0}, y[3] = {-6, -8, 0}, z[3] = {0, 0, 2};
  // The distance is 5 (a 3-4-5 triangle); the tolerance itself counts as within.
  EXPECT_EQ(nu_q_dist(o, x, 5.0, 3), 1);  // exactly at the tolerance
  EXPECT_EQ(nu_q_dist(o, x, 4.999, 3), 0);
  EXPECT_EQ(nu_q_dist2(o, x, 25.0, 3), 1);
  // 1 is same direction, -1 opposite, 0 not parallel; 3 reports a zero first vector and 2 a zero
  // second one.
  EXPECT_EQ(nu_q_V_parallel(x, x, 3), 1);
  EXPECT_EQ(nu_q_V_parallel(x, y, 3), -1);
  EXPECT_EQ(nu_q_V_parallel(x, z, 3), 0);
  EXPECT_EQ(nu_q_V_parallel(o, z, 3), 3);
  EXPECT_EQ(nu_q_V_parallel(z, o, 3), 2);
  // The last argument works like a number of decimals: a difference of 1e-7 passes at 6 and fails
  // at 8.
  EXPECT_EQ(nu_q_feq(1.0, 1.0000001, 6), 1);
  EXPECT_EQ(nu_q_feq(1.0, 1.0000001, 8), 0);
  EXPECT_EQ(nu_q_feq(0.0, 1e-7, 6), 1);
  // The bounds may come in descending order. The tolerance widens them: 3.1 is still beyond 3.05.
  EXPECT_EQ(nu_q_between(2.5, 3.0, 1.0, 0.0), 1);
  EXPECT_EQ(nu_q_between(3.1, 3.0, 1.0, 0.05), 0);

  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {2, 1e-9, 0}, d[3] = {1, 1, 0};
  EXPECT_EQ(nu_q_collinear(a, b, c, NU_tol_ortho, 1e-6, 3), 1);
  EXPECT_EQ(nu_q_collinear(a, d, c, NU_tol_ortho, 1e-6, 3), 0);
  // Two coinciding points give 2 rather than a plain yes.
  EXPECT_EQ(nu_q_collinear(a, a, c, NU_tol_ortho, 1e-6, 3), 2);
  int coincident = -1;
  EXPECT_EQ(nu_q_3pt_colin(a, b, c, 3, &coincident), 1);
  EXPECT_EQ(coincident, 0);

  const double s0[3] = {0, 0, 0}, s1[3] = {1, 0, 0}, s2[3] = {1, 1, 0}, s3[3] = {0, 1, 0};
  EXPECT_EQ(nu_q_convex_4pt(s0, s1, s2, s3), 4);
  EXPECT_EQ(nu_q_convex_4pt(s0, s1, s3, s2), 0);  // bow-tie
  EXPECT_EQ(nu_q_convex_4pt(s0, s0, s2, s3), 3);  // one corner degenerate
  const double lifted[3] = {0, 1, 1};
  EXPECT_EQ(nu_q_copln_4pt(s1, s0, s3, s2), 1);
  EXPECT_EQ(nu_q_copln_4pt(s1, s0, s3, lifted), 0);
}

TEST_F(PredicateTest, SplineTable)
{
  nurbs_test::SplineFixture forward = nurbs_test::makeFixture("f", 3, 2, 0, nurbs_test::clampedKnots(3, {0.5, 1.25, 2.0}, 0, 3));
  nurbs_test::SplineFixture backward = forward;
  int count = forward.spans() + forward.m;
  // Reverses the points pairwise, keeping x before y, and then mirrors the knots: 0.5, 1.25, 2
  // become 1, 1.75, 2.5.
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < 2; ++k)
      backward.points[static_cast<std::size_t>(2 * i + k)] = forward.points[static_cast<std::size_t>(2 * (count - 1 - i) + k)];
  for (std::size_t i = 0; i < forward.knots.size(); ++i)
    backward.knots[i] = 3.0 - forward.knots[forward.knots.size() - 1 - i];
  nu_spline* a = nurbs_test::buildSpline(forward);
  nu_spline* b = nurbs_test::buildSpline(backward);
  nu_spline* c = nurbs_test::buildSpline(forward);
  int direction = 0;
  EXPECT_EQ(nu_q_bs_same(a, b, 1e-12, &direction), -1);
  EXPECT_EQ(direction, -1);
  EXPECT_EQ(nu_q_bs_same(a, c, 1e-12, &direction), 1);
  // Moves one coordinate but no knot, so the curves differ while staying compatible.
  c->node0->next->Pw[0] += 0.1;
  EXPECT_EQ(nu_q_bs_same(a, c, 1e-12, &direction), 0);
  EXPECT_EQ(nu_q_bs2_compat(a, c), 1);
  EXPECT_EQ(nu_q_bs2_compat(a, b), 0);
  // The start of a is the end of b.
  EXPECT_EQ(nu_q_Bez_eq_end(a, b, 1e-12, 0, 1), 1);

  EXPECT_EQ(nu_q_bs_msek(a, 0), 1);
  EXPECT_EQ(nu_q_bs_mek(a), 1);
  EXPECT_EQ(nu_q_bs_endknot(a, 3.0), 1);
  // Near the start knot 0 the answer is -1, at the end knot 3 it is 1.
  EXPECT_EQ(nu_q_bs_endknot(a, 1e-11), -1);
  EXPECT_EQ(nu_q_bs_endknot(a, 1.0), 0);
  EXPECT_EQ(nu_q_bs_at_knot(1.25, a), 1);
  EXPECT_EQ(nu_q_bs_at_knot(1.2, a), 0);
  EXPECT_EQ(nu_q_Bez(a), 0);
  EXPECT_EQ(nu_q_bs_rat(a, 1e-9), 0);

  nu_spline* circle = nurbs_test::buildSpline(nurbs_test::rationalCircle());
  EXPECT_EQ(nu_q_bsp(circle, NU_tol_knot, NU_tol_dist), 1);  // clamped at the seam
  EXPECT_EQ(nu_q_bs_clsd(circle), 1);
  EXPECT_EQ(nu_q_bs_rat(circle, 1e-9), 1);
  EXPECT_EQ(nu_q_bs_clsd(a), 0);
  nu_db_bs(&circle);
  nu_db_bs(&a);
  nu_db_bs(&b);
  nu_db_bs(&c);
}

}  // namespace
