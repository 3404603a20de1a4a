/*
 * Projects a spline onto a wavy surface and checks that the fitted result runs at the same
 * parameter as the input, not merely along the same path. The input comes from hoveringCubic, and
 * both curves are read back into reference splines that are sampled at equal t. The tests go from
 * projection along a direction, through normal projection of a curve already on the surface, to
 * fitting on fixed knots and to refused calls. The fit pointer works both ways: null asks for a
 * new curve, anything else is the caller's own start.
 */
#include "nurbs/cci/match_parameter_projection.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/spline.h"
#include "nurbs/tests/projection_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using nurbs_test::KernelTest;
using nurbs_test::ReferenceSpline;
using zeLinear::Point;

// A cubic spline of three spans hovering at height z over the wavy field.
nu_spline* hoveringCubic(double z)
{
  nurbs_test::SplineFixture f{"hover", 3, 3, 0, nurbs_test::clampedKnots(3, {0.7, 1.6}, 0, 2.5), {}};
  // Three spans of degree 3 need six control points. As they share one z, the curve stays in a
  // plane and its x and y are what a vertical projection must keep.
  const double xy[6][2] = {{0.4, 0.6}, {1.2, 1.4}, {2.1, 0.9}, {3.0, 2.2}, {3.6, 3.1}, {4.4, 2.6}};
  for (const auto& p : xy) f.points.insert(f.points.end(), {p[0], p[1], z});
  return nurbs_test::buildSpline(f);
}

class MatchParameterProjection : public KernelTest {};

TEST_F(MatchParameterProjection, AlongDirectionFollowsInputParameterAndLiesOnSurface)
{
  struct Case {
    int degree;
    double tol;
  } cases[] = {{3, 1e-3}, {2, 1e-3}, {4, 5e-4}};
  const auto field = projection_test::wavyField();
  const auto compact = projection_test::compactOf(field);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degree);
    nu_surface* srf = nurbs_test::buildSurface(field);
    nu_spline* bs = hoveringCubic(2.0);
    double dir[3] = {0, 0, -1};
    nu_spline* fit = nullptr;
    double maxDev = -1;
    // Starting from -1 shows up a call that returns without setting the status, since success is
    // 0.
    int status = -1;
    nu_bs_project_srf_match_par(srf, bs, 0, dir, c.tol, 40, &fit, c.degree, 0, &maxDev, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->m, c.degree);
    EXPECT_LE(maxDev, c.tol);
    const auto inputData = nurbs_test::readBack(bs), fitData = nurbs_test::readBack(fit);
    const ReferenceSpline input(inputData), fitted(fitData);
    // Equal domains come first, because the loop below feeds parameters of the input to the fitted
    // curve.
    EXPECT_NEAR(fitted.start(), input.start(), 1e-12);
    EXPECT_NEAR(fitted.end(), input.end(), 1e-12);
    for (int i = 0; i <= 60; ++i) {
      const double t = input.start() + (input.end() - input.start()) * i / 60;
      const auto P = input.evaluate(t, 0, false)[0];
      const auto F = fitted.evaluate(t, 0, false)[0];
      // Projection along -z keeps x and y of the input point at the same t.
      EXPECT_NEAR(F[0], P[0], 10 * c.tol) << "t " << t;
      EXPECT_NEAR(F[1], P[1], 10 * c.tol) << "t " << t;
      // The x and y checks say nothing about height: a curve still hovering at z = 2 would pass
      // them. The distance to the surface closes that gap.
      EXPECT_LT(projection_test::denseDistance(compact, Point{F[0], F[1], F[2]}), 10 * c.tol) << "t " << t;
    }
    nurbs_test::drop(fit);
    nurbs_test::drop(bs);
    nurbs_test::drop(srf);
  }
}

TEST_F(MatchParameterProjection, NormalProjectionOfCurveOnSurfaceReproducesIt)
{
  // A curve already on the surface projects onto itself.
  const auto field = projection_test::wavyField();
  const auto compact = projection_test::compactOf(field);
  nu_surface* srf = nurbs_test::buildSurface(field);
  nu_spline* bs = hoveringCubic(2.0);
  double dir[3] = {0, 0, -1};
  nu_spline* onSurface = nullptr;
  double maxDev = -1;
  int status = -1;
  // This first projection is ten times tighter than the second, 1e-4 against 1e-3, so the error of
  // the prepared curve stays small beside the one under test.
  nu_bs_project_srf_match_par(srf, bs, 0, dir, 1e-4, 60, &onSurface, 3, 0, &maxDev, &status);
  ASSERT_EQ(status, 0);
  nu_spline* fit = nullptr;
  // Normal projection is asked for with mode 1 and takes no direction. The result goes to a second
  // curve, as onSurface is still needed for the comparison.
  nu_bs_project_srf_match_par(srf, onSurface, 1, nullptr, 1e-3, 40, &fit, 3, 0, &maxDev, &status);
  ASSERT_EQ(status, 0);
  EXPECT_LE(maxDev, 1e-3);
  const auto aData = nurbs_test::readBack(onSurface), bData = nurbs_test::readBack(fit);
  const ReferenceSpline a(aData), b(bData);
  for (int i = 0; i <= 40; ++i) {
    const double t = a.start() + (a.end() - a.start()) * i / 40;
    const auto P = a.evaluate(t, 0, false)[0], F = b.evaluate(t, 0, false)[0];
    // Comparing at equal t also catches a curve with the right shape that runs along it at another
    // pace.
    EXPECT_LT(std::hypot(P[0] - F[0], P[1] - F[1], P[2] - F[2]), 1e-2) << "t " << t;
    EXPECT_LT(projection_test::denseDistance(compact, Point{F[0], F[1], F[2]}), 1e-2) << "t " << t;
  }
  nurbs_test::drop(fit);
  nurbs_test::drop(onSurface);
  nurbs_test::drop(bs);
  nurbs_test::drop(srf);
}

TEST_F(MatchParameterProjection, KeepKnotsFitsOnceOnTheInputKnots)
{
  const auto field = projection_test::wavyField();
  nu_surface* srf = nurbs_test::buildSurface(field);
  nu_spline* bs = hoveringCubic(2.0);
  double dir[3] = {0, 0, -1};
  // The input has three spans, so a budget of 3 is just enough and 10 leaves room to refine. Both
  // must give the same knots.
  for (int maxSpans : {3, 10}) {
    nu_spline* fit = nullptr;
    double maxDev = -1;
    int status = -1;
    // Degree 5 and a tolerance of 1e-9 are there to be overruled by the keep-knots argument of 1;
    // if either took effect, the knots would differ from the input's.
    nu_bs_project_srf_match_par(srf, bs, 0, dir, 1e-9, maxSpans, &fit, 5, 1, &maxDev, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(fit, nullptr);
    // No refinement: the degree and knots of the input, whatever the tolerance.
    const auto in = nurbs_test::readBack(bs), out = nurbs_test::readBack(fit);
    EXPECT_EQ(out.m, in.m);
    ASSERT_EQ(out.knots.size(), in.knots.size());
    for (size_t k = 0; k < in.knots.size(); ++k) EXPECT_DOUBLE_EQ(out.knots[k], in.knots[k]);
    // No upper bound is tested, as a single fit need not reach 1e-9; the starting value -1 only
    // shows that the deviation was written.
    EXPECT_GE(maxDev, 0.0);
    nurbs_test::drop(fit);
  }
  nurbs_test::drop(bs);
  nurbs_test::drop(srf);
}

TEST_F(MatchParameterProjection, FailuresReportStatusAndKeepCallersStart)
{
  const auto field = projection_test::wavyField();
  nu_surface* srf = nurbs_test::buildSurface(field);
  nu_spline* bs = hoveringCubic(2.0);
  nu_spline* away = hoveringCubic(2.0);
  // The input has no weights, so adding to the stored x moves each control point by exactly 50.
  // The loop ends at the first node without a control point.
  for (nu_cnode* c = away->node0; c && c->Pw; c = c->next) c->Pw[0] += 50.0;  // beside the field
  double down[3] = {0, 0, -1};
  // A negative budget is refused even with the knots kept, where no refinement would take place.
  // Status 1 stands for refused arguments, 2 for rays that find no surface.
  struct Case {
    const char* name;
    nu_spline* input;
    int maxSpans;
    int keepKnots;
    int expected;
  } cases[] = {
      {"no span budget", bs, 0, 0, 1},
      {"negative budget", bs, -2, 1, 1},
      {"rays miss the surface", away, 10, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_spline* fit = nullptr;
    int status = -1;
    nu_bs_project_srf_match_par(srf, c.input, 0, down, 1e-3, c.maxSpans, &fit, 3, c.keepKnots, nullptr, &status);
    EXPECT_EQ(status, c.expected);
    EXPECT_EQ(fit, nullptr);
  }
  // A caller's start reaching beyond the input's domain is refused and left alone.
  nu_spline* wide = hoveringCubic(2.0);
  *wide->noden->t = 3.5;
  // The start now ends at 3.5 while the input ends at 2.5. fit is a second pointer to the same
  // spline, so only wide is dropped; an unchanged fit shows that the call neither replaced nor
  // took over the caller's curve.
  nu_spline* fit = wide;
  int status = -1;
  nu_bs_project_srf_match_par(srf, bs, 0, down, 1e-3, 10, &fit, 3, 0, nullptr, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(fit, wide);
  nurbs_test::drop(wide);
  nurbs_test::drop(away);
  nurbs_test::drop(bs);
  nurbs_test::drop(srf);
}

}  // namespace
