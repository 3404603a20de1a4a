// The one-parameter protocol's generic operations on multi-spline curves:
// trimming (copy and divide slots) and tangent continuity across the
// junctions and inner knots. Oracles: the untrimmed curve's own points, and
// polygons whose legs are (or are not) parallel at the joints.
#include "nurbs/core/parametric.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/vectors.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

namespace {

using CurveProtocolTest = nurbs_test::KernelTest;
using nurbs_test::SplineFixture;

// Two quadratic pieces meeting at (2, 0); the second leaves along the
// first's last leg (smooth) or turned upwards (a kink).
nu_curve* twoPieces(bool smooth)
{
  nu_spline* a = nurbs_test::buildSpline(SplineFixture{"a", 2, 2, 0, {0, 0, 0.5, 1, 1}, {0, 1, 0.5, 0, 1.5, 0, 2, 0}});
  const double y = smooth ? 0.0 : 1.0;
  nu_spline* b = nurbs_test::buildSpline(SplineFixture{"b", 2, 2, 0, {1, 1, 3, 3}, {2, 0, 3, y, 4, 2}});
  return nurbs_test::curveOf({a, b});
}

TEST_F(CurveProtocolTest, TrimmingKeepsThePointsOfTheRange)
{
  nu_curve* crv = twoPieces(true);
  nu_ob* trimmed = nu_trim1(O(crv), 0.25, 2.5);
  ASSERT_NE(trimmed, nullptr);
  double domain[2];
  ASSERT_EQ(nu_domain(trimmed, domain), 0);
  EXPECT_EQ(domain[0], 0.25);
  EXPECT_EQ(domain[1], 2.5);
  for (int i = 0; i <= 20; ++i) {
    const double t = 0.25 + 2.25 * i / 20;
    double P[2], Q[2];
    ASSERT_GE(nu_eval1_0(t, O(crv), P), 0);
    ASSERT_GE(nu_eval1_0(t, trimmed, Q), 0);
    EXPECT_NEAR(nu_v_dist(P, Q, 2), 0.0, 1e-12) << t;
  }
  EXPECT_EQ(nu_domain(O(crv), domain), 0);
  EXPECT_EQ(domain[1], 3.0) << "the input is untouched";
  EXPECT_EQ(nu_trim1(O(crv), 1.0, 1.0), nullptr);
  nu_delete(&trimmed);
  nu_db_crv(&crv);
}

TEST_F(CurveProtocolTest, TangentContinuityAcrossJunctionsAndKnots)
{
  for (bool smooth : {true, false}) {
    nu_curve* crv = twoPieces(smooth);
    EXPECT_EQ(nu_q_G1(O(crv)), smooth ? 1 : 0) << smooth;
    EXPECT_EQ(nu_q_G1_at_t(O(crv), 1.0, NU_tol_parall), smooth ? 1 : 0) << smooth;
    EXPECT_EQ(nu_q_G1_at_t(O(crv), 0.5, NU_tol_parall), 1) << "an inner knot of a smooth piece";
    nu_db_crv(&crv);
  }
}

}  // namespace
