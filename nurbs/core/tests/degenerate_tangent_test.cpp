// The unit tangent where the first derivative vanishes, through
// nu_eval1_0tk on splines and curves; the oracle is the tangent a little
// inside, where the derivative does not vanish.
#include "nurbs/core/degenerate_tangent.h"

#include "nurbs/core/parametric.h"
#include "nurbs/core/vectors.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using DegenerateTangentTest = nurbs_test::KernelTest;
using nurbs_test::SplineFixture;

// The tangent at t and the one at t + h (the limit's oracle).
void expectLimitTangent(nu_ob* ob, double t, double h, int side, const char* what)
{
  double P[2], T[2], D1[2], Tnear[2];
  ASSERT_GE(nu_eval1_1(t, ob, P, D1), 0) << what;
  EXPECT_EQ(nu_v_len(D1, 2), 0.0) << what << ": the fixture's derivative vanishes";
  ASSERT_GE(nu_eval1_0tk(t, ob, side, P, T, nullptr), 0) << what;
  ASSERT_GE(nu_eval1_0tk(t + h, ob, side, nullptr, Tnear, nullptr), 0) << what;
  EXPECT_NEAR(T[0], Tnear[0], 1e-4) << what;
  EXPECT_NEAR(T[1], Tnear[1], 1e-4) << what;
  EXPECT_NEAR(nu_v_len(T, 2), 1.0, 1e-12) << what;
}

TEST_F(DegenerateTangentTest, ClampedEndsAFoldAndACurvesCurrentSpline)
{
  // Rational (homogeneous) cubic with doubled first and last control
  // points: the polygon gives the end tangents in real coordinates.
  const double w[6] = {1, 2, 0.5, 1.5, 3, 3};
  const double xy[6][2] = {{0, 0}, {0, 0}, {1, 2}, {3, 1}, {4, 0}, {4, 0}};
  std::vector<double> pts;
  for (int i = 0; i < 6; ++i) pts.insert(pts.end(), {xy[i][0] * w[i], xy[i][1] * w[i], w[i]});
  nu_spline* ends = nurbs_test::buildSpline(SplineFixture{"ends", 3, 2, -1, {0, 0, 0, 1, 2, 3, 3, 3}, pts});
  expectLimitTangent(O(ends), 0.0, 1e-7, 1, "start");
  double T[2];
  nu_eval1_0tk(0.0, O(ends), 1, nullptr, T, nullptr);
  EXPECT_NEAR(T[0], 1 / std::sqrt(5.0), 1e-12);
  expectLimitTangent(O(ends), 3.0, -1e-7, -1, "end");
  nu_eval1_0tk(3.0, O(ends), -1, nullptr, T, nullptr);
  EXPECT_NEAR(T[0], std::sqrt(0.5), 1e-12);  // from (3, 1) to (4, 0)
  EXPECT_NEAR(T[1], -std::sqrt(0.5), 1e-12);

  // A Bezier fold: out to (0.75, 0.75) and back; the derivative vanishes
  // at 0.5, where the second derivative (from the right) gives the way
  // back.
  nu_spline* fold = nurbs_test::buildSpline(SplineFixture{"fold", 3, 2, 0, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1, 1, 1, 0, 0}});
  expectLimitTangent(O(fold), 0.5, 1e-6, 1, "fold");
  nu_eval1_0tk(0.5, O(fold), 1, nullptr, T, nullptr);
  EXPECT_NEAR(T[0], -std::sqrt(0.5), 1e-12);

  // On a curve the rule runs on the current spline: the start of the
  // second spline, right of the junction, and the curve's end.
  nu_spline* first = nurbs_test::segment(-1, 0, 0, 0, -1, 0);
  nu_curve* crv = nurbs_test::curveOf({first, ends});
  expectLimitTangent(O(crv), 0.0, 1e-7, 1, "right of the junction");
  expectLimitTangent(O(crv), 3.0, -1e-7, -1, "curve end");

  // Without a tangent asked for, or where the rule has nothing: -1.
  double P[2];
  EXPECT_EQ(nu_eval1_0tk(3.0, O(crv), -1, P, nullptr, T), -1) << "curvature alone";
  nu_db_crv(&crv);
  nurbs_test::drop(fold);

  // An unclamped start whose first three points coincide: the derivative
  // vanishes there, but the polygon rule needs a clamped end.
  nu_spline* unclamped = nurbs_test::buildSpline(
      SplineFixture{"unclamped", 3, 2, 0, {-2, -1, 0, 1, 2, 3, 4}, {0, 0, 0, 0, 0, 0, 1, 1, 2, 0}});
  double D1[2];
  nu_eval1_1(0.0, O(unclamped), P, D1);
  ASSERT_EQ(nu_v_len(D1, 2), 0.0);
  EXPECT_EQ(nu_eval1_0tk(0.0, O(unclamped), 1, P, T, nullptr), -1);
  EXPECT_EQ(nu_degenerate_tangent(nullptr, 0.0, T), -1);
  nurbs_test::drop(unclamped);
}

}  // namespace
