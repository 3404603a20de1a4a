/*
 * Converts one or more joined spline segments into a single compact spline and checks the result
 * against the kernel's own evaluation of the source curve. Each test builds its curve, hands it to
 * the converter and frees it through drop, because the source stays with the caller after
 * conversion. Refused input is checked by the return value and by the target spline's degree
 * staying 0.
 */
#include "tessellator/curve_to_compact_spline.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "testing/curve_fixtures.h"
#include "nurbs/wrappers/compact_spline.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using nurbs_test::buildSpline;
using nurbs_test::curveOf;

class CurveToCompactSpline : public nurbs_test::KernelTest {};

// A line, a rational quarter circle and a cubic, joined end to end on
// [0, 3] with their own parameters.
nu_curve* mixedChain()
{
  // Weight of the arc's corner point (2, 0), cos 45 degrees, which makes the quadratic from (1, 0)
  // to (2, 1) a true quarter circle.
  const double r = std::sqrt(0.5);
  // Each knot vector has control points + degree - 1 entries, without an extra knot at either end:
  // the cubic has 4 + 3 - 1 = 6.
  return curveOf({
      buildSpline({"line", 1, 2, 0, {0, 1}, {0, 0, 1, 0}}),
      buildSpline({"arc", 2, 2, 1, {1, 1, 2, 2}, {1, 0, 1, 2, 0, r, 2, 1, 1}}),
      buildSpline({"cubic", 3, 2, 0, {2, 2, 2, 3, 3, 3}, {2, 1, 3, 2, 1, 3, 2, 4}}),
  });
}

void drop(nu_curve* crv)
{
  nu_ob* ob = O(crv);
  nu_delete(&ob);
}

TEST_F(CurveToCompactSpline, TracesEveryChainOnOneSplineOfTheTopDegree)
{
  struct Case {
    const char* name;
    nu_curve* (*make)();
    int degree;
    bool rational;
  } cases[] = {
      {"line, rational arc and cubic", mixedChain, 3, true},
      {"one quadratic", [] { return curveOf({buildSpline({"q", 2, 2, 0, {0, 0, 1, 2, 2}, {0, 0, 1, 2, 3, 0, 4, 1}})}); },
       2, false},
      {"two lines", [] { return curveOf({nurbs_test::segment(0, 0, 1, 1, 0, 2), nurbs_test::segment(1, 1, 3, 0, 2, 5)}); },
       1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_curve* crv = c.make();
    zeNU::nuCompactSpline spline;
    ASSERT_TRUE(zeTess::curveToCompactSpline(crv, spline));
    EXPECT_EQ(spline.getDegree(), c.degree);
    EXPECT_EQ(spline.isInputRational(), c.rational);
    double domain[2] = {}, lo = 0, hi = 0;
    ASSERT_GE(nu_domain(O(crv), domain), 0);
    spline.getDomain(lo, hi);
    EXPECT_DOUBLE_EQ(lo, domain[0]);
    EXPECT_DOUBLE_EQ(hi, domain[1]);
    // The 61 parameters include each inner knot: on [0, 3] the step is 0.05, so k = 20 and k = 40
    // land on the joints at 1 and 2.
    for (int k = 0; k <= 60; ++k) {
      const double t = domain[0] + (domain[1] - domain[0]) * k / 60.0;
      double want[4] = {}, got[4] = {};
      nu_eval1_0(t, O(crv), want);
      spline.eval(t, got);
      EXPECT_NEAR(got[0], want[0], 1e-9) << "t = " << t;
      EXPECT_NEAR(got[1], want[1], 1e-9) << "t = " << t;
    }
    drop(crv);
  }
}

TEST_F(CurveToCompactSpline, LeavesTheSourceCurveAlone)
{
  nu_curve* crv = mixedChain();
  zeNU::nuCompactSpline spline;
  ASSERT_TRUE(zeTess::curveToCompactSpline(crv, spline));
  EXPECT_EQ(crv->nbs, 3);
  EXPECT_EQ(nurbs_test::domains(crv), (std::vector<std::pair<double, double>>{{0, 1}, {1, 2}, {2, 3}}));
  // The result is a rational cubic, so raising the line in place instead of on a copy would change
  // these two values.
  EXPECT_EQ(crv->bs0->m, 1);
  EXPECT_EQ(crv->bs0->rat, 0);
  drop(crv);
}

TEST_F(CurveToCompactSpline, RefusesCurvesItCannotConvert)
{
  zeNU::nuCompactSpline spline;
  EXPECT_FALSE(zeTess::curveToCompactSpline(nullptr, spline));
  nu_curve* crv = mixedChain();
  crv->form = -1;
  EXPECT_FALSE(zeTess::curveToCompactSpline(crv, spline));
  // The same spline goes through each refusal, so degree 0 shows that none left a partial result
  // behind.
  EXPECT_EQ(spline.getDegree(), 0);
  drop(crv);
  // Splines that do not join make a curve of form -1.
  crv = curveOf({nurbs_test::segment(0, 0, 1, 0, 0, 1), nurbs_test::segment(5, 5, 6, 5, 1, 2)});
  EXPECT_FALSE(zeTess::curveToCompactSpline(crv, spline));
  EXPECT_EQ(spline.getDegree(), 0);
  drop(crv);
}

}  // namespace
