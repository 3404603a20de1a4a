#include "nurbs/api/seam_splitting.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/spline_division.h"
#include "testing/curve_fixtures.h"
#include "nurbs/tests/shape_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

namespace {

using SeamSplittingTest = nurbs_test::KernelTest;
using Domains = std::vector<std::pair<double, double>>;

std::vector<double> curvePoint(nu_curve* crv, double t)
{
  std::vector<double> P(2);
  nu_eval1_0(t, O(crv), P.data());
  return P;
}

// The unit cylinder closed in u, its u domain scaled to [0, 1].
nu_surface* unitCylinder()
{
  nurbs_test::SurfaceFixture f = nurbs_test::cylinder();
  for (double& u : f.uknots) u /= 4;
  return nurbs_test::buildSurface(f);
}

TEST_F(SeamSplittingTest, SplitAtAParameterKeepsTheShape)
{
  nu_spline* bs = nurbs_test::clampedSpline(3, {{0, 0}, {1, 2}, {2, -1}, {3, 1}, {4, 0}});
  nu_spline* reference = nu_bs_copy(bs, nullptr, nullptr);
  nu_curve* crv = nurbs_test::curveOf({bs});
  nu_crv_chv_ln(crv, 0, 1);
  nu_curve* held = crv;
  EXPECT_EQ(NUI_splitCurve(&held, 0.0005), -2);
  EXPECT_EQ(NUI_splitCurveTol(&held, 0.5, 0.0001), 0);
  EXPECT_EQ(held, crv);
  EXPECT_EQ(nurbs_test::domains(crv), (Domains{{0, 0.5}, {0.5, 1}}));
  EXPECT_EQ(NUI_splitCurve(&held, 0.5), -3);
  for (int i = 0; i <= 20; ++i) {
    const double t = i / 20.0;
    const std::vector<double> P = curvePoint(crv, t), Q = nurbs_test::pointAt(reference, 2 * t);
    EXPECT_LT(nu_v_dist(P.data(), Q.data(), 2), 1e-12) << t;
  }
  EXPECT_EQ(NUI_splitCurveTol(&held, 0.0005, 0.0001), 0);
  EXPECT_EQ(crv->nbs, 3);
  nu_curve* none = nullptr;
  EXPECT_EQ(NUI_splitCurve(&none, 0.5), -1);
  nurbs_test::drop(reference);
  nu_db_crv(&crv);
}

TEST_F(SeamSplittingTest, SelfCrossingPolylineSplitsAtBothParameters)
{
  // (0,0) -> (2,2) -> (2,0) -> (0,2): the first and last legs cross at (1, 1).
  nu_spline* bs = nurbs_test::buildSpline({"bow", 1, 2, 0, {0, 1, 2, 3}, {0, 0, 2, 2, 2, 0, 0, 2}});
  nu_curve* crv = nurbs_test::curveOf({bs});
  EXPECT_EQ(NUI_splitSelfIntersectingCurve(&crv), 1);
  const Domains d = nurbs_test::domains(crv);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_NEAR(d[0].second, 0.5, 1e-9);
  EXPECT_NEAR(d[2].first, 2.5, 1e-9);
  EXPECT_EQ(crv->form, -1);
  nu_db_crv(&crv);

  nu_curve* arc = nurbs_test::curveOf({nurbs_test::clampedSpline(2, {{0, 0}, {1, 1}, {2, 0}})});
  EXPECT_EQ(NUI_splitSelfIntersectingCurve(&arc), 0);
  EXPECT_EQ(arc->nbs, 1);
  nu_db_crv(&arc);
}

TEST_F(SeamSplittingTest, LineAcrossTheSeamIsSplitAndMovedIntoTheDomain)
{
  nu_surface* srf = unitCylinder();
  const double A[2] = {0.8, 0.5}, B[2] = {1.3, 0.5};
  nu_spline* line = nu_bs_line_2pt(A, B, 2);
  nu_curve* out = nullptr;
  EXPECT_EQ(NUI_adjustPCurveToSeam(srf, line, &out), 1);
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(out->nbs, 2);
  EXPECT_LT(nurbs_test::distanceToSpline(out->bs0, *out->bs0->node0->t, *out->bs0->noden->t, {1, 0.5}), 1e-9);
  nu_spline* second = out->bs0->next;
  const std::vector<double> S = nurbs_test::pointAt(second, *second->node0->t),
                            E = nurbs_test::pointAt(second, *second->noden->t);
  EXPECT_NEAR(S[0], 0, 1e-9);
  EXPECT_NEAR(E[0], 0.3, 1e-9);
  EXPECT_NEAR(E[1], 0.5, 1e-9);
  nu_db_crv(&out);

  // The same in place on a curve.
  nu_curve* crv = nurbs_test::curveOf({nu_bs_copy(line, nullptr, nullptr)});
  EXPECT_EQ(NUI_splitPCurveAcrossSeam(srf, crv), 1);
  ASSERT_EQ(crv->nbs, 2);
  const std::vector<double> E2 = nurbs_test::pointAt(crv->bs0->next, *crv->bs0->next->noden->t);
  EXPECT_NEAR(E2[0], 0.3, 1e-9);
  nu_db_crv(&crv);
  nurbs_test::drop(line);
  nurbs_test::drop(srf);
}

TEST_F(SeamSplittingTest, NothingToDoInsideTheDomainOrForA3DSpline)
{
  nu_surface* srf = unitCylinder();
  const double A[2] = {0.2, 0.5}, B[2] = {0.7, 1.5};
  nu_spline* inside = nu_bs_line_2pt(A, B, 2);
  nu_curve* out = nullptr;
  EXPECT_EQ(NUI_adjustPCurveToSeam(srf, inside, &out), 0);
  EXPECT_EQ(out, nullptr);
  nu_spline* spatial = nurbs_test::clampedSpline(1, {{0, 0, 0}, {2, 0, 0}}, 3);
  EXPECT_EQ(NUI_adjustPCurveToSeam(srf, spatial, &out), -2);
  nu_curve* crv = nurbs_test::curveOf({nu_bs_copy(inside, nullptr, nullptr)});
  EXPECT_EQ(NUI_splitPCurveAcrossSeam(srf, crv), 0);
  EXPECT_EQ(crv->nbs, 1);
  nu_db_crv(&crv);
  for (nu_spline* s : {inside, spatial}) nurbs_test::drop(s);
  nurbs_test::drop(srf);
}

TEST_F(SeamSplittingTest, CurveTouchingTheSeamLineIsNotSplit)
{
  nu_surface* srf = unitCylinder();
  // Parabolas over u whose tip reaches u = 1 with a vertical tangent (a
  // touch) or goes on to u = 1.2 (two crossings).
  const struct {
    double tip;
    int splits;
  } rows[] = {{1.4, 0}, {1.8, 2}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tip);
    nu_spline* bs = nurbs_test::clampedSpline(2, {{0.6, 0.2}, {row.tip, 1.0}, {0.6, 1.8}});
    nu_curve* out = nullptr;
    EXPECT_EQ(NUI_adjustPCurveToSeam(srf, bs, &out), row.splits);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->nbs, row.splits + 1);
    nu_db_crv(&out);
    nurbs_test::drop(bs);
  }
  nurbs_test::drop(srf);
}

}  // namespace
