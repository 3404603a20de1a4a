#include "nurbs/project/point_on_curves.h"

#include "nurbs/core/startup.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/project/bezier_polynomials.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using PointOnCurveTest = nurbs_test::KernelTest;
using nurbs_test::drop;

// The point of the reference evaluator, padded to three coordinates.
std::vector<double> referencePoint(const nurbs_test::SplineFixture& f, double t)
{
  std::vector<double> P = nurbs_test::ReferenceSpline(f).evaluate(t, 0, false)[0];
  P.resize(3, 0.0);
  return P;
}

TEST_F(PointOnCurveTest, PointsOfCatalogueSplinesAreFoundWithTheirParameters)
{
  for (const nurbs_test::SplineFixture& f : nurbs_test::splineCatalogue()) {
    SCOPED_TRACE(f.name);
    nu_spline* bs = nurbs_test::buildSpline(f);
    nurbs_test::ReferenceSpline ref(f);
    const double a = ref.start(), b = ref.end();
    int status = 0;
    double t = -99;

    // The start point: the first knot, exactly.
    EXPECT_EQ(nu_pt_on_bs(bs, referencePoint(f, a).data(), &t, 1e-6, &status), 1);
    EXPECT_EQ(t, a);
    // Interior knots: the end of the span before them, exactly.
    for (std::size_t k = static_cast<std::size_t>(f.m); k + 1 < f.knots.size() - f.m + 1; ++k) {
      const double knot = f.knots[k];
      if (knot <= a || knot >= b) continue;
      t = -99;
      EXPECT_EQ(nu_pt_on_bs(bs, referencePoint(f, knot).data(), &t, 1e-6, &status), 1) << knot;
      EXPECT_EQ(t, knot);
    }
    // Points inside spans: a parameter whose point is the given one.
    for (double u : {0.13, 0.41, 0.77, 0.95}) {
      const double s = a + u * (b - a);
      const std::vector<double> P = referencePoint(f, s);
      t = -99;
      ASSERT_EQ(nu_pt_on_bs(bs, P.data(), &t, 1e-6, &status), 1) << s;
      const std::vector<double> X = referencePoint(f, t);
      double d2 = 0;
      for (int i = 0; i < f.dim; ++i) d2 += (X[i] - P[i]) * (X[i] - P[i]);
      EXPECT_LE(d2, 1e-12) << s << " -> " << t;
      EXPECT_EQ(bs->node, bs->node0) << "the span cursor is restored";
    }
    // A point far from every span.
    const std::vector<double> far = {100, 100, 100};
    EXPECT_EQ(nu_pt_on_bs(bs, far.data(), &t, 1e-6, &status), 0);
    drop(bs);
  }
}

nu_spline* quarterCircle3d()
{
  const double xyz[] = {1, 0, 0, 1, 1, 0, 0, 1, 0};
  const double w[] = {1, std::sqrt(0.5), 1};
  const double knots[] = {0, 0, 1, 1};
  return nu_bs_from_array(nullptr, 0, 2, 1, 1, xyz, w, 0, knots);
}

TEST_F(PointOnCurveTest, ConicSpanRejectsPointsOffItsPlaneAndLinesUseTheDistanceRatio)
{
  nu_spline* arc = quarterCircle3d();
  const double c = std::sqrt(0.5);
  int status = 0;
  double t = -1;
  const double on[3] = {c, c, 0}, above[3] = {c, c, 1e-3};
  EXPECT_EQ(nu_pt_on_bs(arc, on, &t, 1e-6, &status), 1);
  EXPECT_NEAR(t, 0.5, 1e-12);
  EXPECT_EQ(nu_pt_on_bs(arc, above, &t, 1e-4, &status), 0) << "on the circle, off its plane";
  EXPECT_EQ(status, 0);
  drop(arc);

  nu_spline* line = nurbs_test::segment(0, 0, 2, 0, 1, 3);
  const double near[2] = {0.5, 0.5e-6};
  EXPECT_EQ(nu_pt_on_bs(line, near, &t, 1e-6, &status), 1) << "off the line but within tol";
  EXPECT_NEAR(t, 1.5, 1e-9);
  nu_curve* crv = nurbs_test::curveOf({line});
  const double end[2] = {2, 0};
  EXPECT_EQ(nu_pt_on_crv(crv, end, &t, 1e-6, &status), 1);
  EXPECT_EQ(t, 3.0);
  nu_ob* ob = O(crv);
  nu_delete(&ob);
}

TEST_F(PointOnCurveTest, SphereRootsOfPieces)
{
  // A segment through the unit sphere: crossings at 1/4 and 3/4, nearest
  // to the centre at 1/2.
  nu_spline* line = nu_bs_from_array(nullptr, 0, 1, 1, 0, std::vector<double>{-2, 0, 0, 2, 0, 0}.data(),
                                     nullptr, 0, std::vector<double>{0, 1}.data());
  const double O3[3] = {0, 0, 0};
  double r1[8], r2[8];
  int c1 = 0, c2 = 0;
  nu_x_Bez_isph_eps(line, O3, 1.0, r1, &c1, r2, &c2);
  ASSERT_EQ(c1, 2);
  EXPECT_NEAR(r1[0], 0.25, 1e-12);
  EXPECT_NEAR(r1[1], 0.75, 1e-12);
  ASSERT_EQ(c2, 1);
  EXPECT_NEAR(r2[0], 0.5, 1e-12);
  drop(line);

  // A circular arc lies on its sphere: the first set is degenerate, and its
  // distance to the centre is constant.
  nu_spline* arc = quarterCircle3d();
  nu_x_Bez_isph_eps(arc, O3, 1.0, r1, &c1, r2, &c2);
  EXPECT_EQ(c1, -1);
  EXPECT_EQ(c2, -1);
  drop(arc);
}

TEST_F(PointOnCurveTest, ToleranceTestsKeepEndAndInteriorHitsApart)
{
  const nurbs_test::SplineFixture f =
      nurbs_test::makeFixture("cubic", 3, 3, 0, nurbs_test::clampedKnots(3, {1.0}, 0.0, 2.0));
  nu_spline* bs = nurbs_test::buildSpline(f);
  nu_pt_on_hit hit{};

  // Exactly on the spline inside a span: an interior answer at distance 0.
  const std::vector<double> P = referencePoint(f, 0.6);
  EXPECT_EQ(nu_pt_on_bs_eps(P.data(), bs, 0.0, &hit), 1);
  EXPECT_EQ(hit.in_hit, 1);
  EXPECT_LT(hit.in_dist, 1e-9);
  EXPECT_EQ(hit.end_hit, 0);
  std::vector<double> X = referencePoint(f, hit.in_t);
  EXPECT_NEAR(X[0], P[0], 1e-9);

  // A tolerance below the kernel's distance tolerance acts as that one.
  std::vector<double> Q = referencePoint(f, 1.0);
  Q[2] += 0.5 * NU_tol_dist;
  EXPECT_EQ(nu_pt_on_bs_eps(Q.data(), bs, 1e-12, &hit), 1);
  EXPECT_EQ(hit.end_hit, 1);
  EXPECT_EQ(hit.end_t, 1.0);
  EXPECT_NEAR(hit.end_dist, 0.5 * NU_tol_dist, 1e-12);

  nu_curve* crv = nurbs_test::curveOf({bs});
  const double hint = 0.6;
  EXPECT_EQ(nu_pt_on_crv_eps(P.data(), crv, &hint, 1e-6, &hit), 1);
  const double far[3] = {50, 50, 50};
  EXPECT_EQ(nu_pt_on_crv_eps(far, crv, nullptr, 1e-6, &hit), 0);
  nu_ob* ob = O(crv);
  nu_delete(&ob);
}

}  // namespace
