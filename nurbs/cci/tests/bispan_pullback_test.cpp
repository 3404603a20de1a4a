// Parameter-space splines of 3-D splines on surfaces, walked through the
// surfaces' bi-span cells.

#include "nurbs/cci/bispan_pullback.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/project/bispan_edge_records.h"
#include "nurbs/project/parameter_curve_images.h"
#include "nurbs/project/rational_span_fitting.h"
#include "nurbs/tests/projection_fixtures.h"
#include "nurbs/tests/shape_checks.h"
#include "testing/brep_fixtures.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace nurbs_test;

class BispanPullbackTest : public KernelTest {};

TEST_F(BispanPullbackTest, QuadraticOnAPlaneIsMappedExactly)
{
  nu_surface* srf = planeSurface({1, 2, 0}, {1, 0.5, 0.2}, {-0.4, 1, 0.3}, 0, 4, 0, 4);
  srf->stype = 1;  // a plane
  const std::vector<std::vector<double>> uv = {{0.5, 0.5}, {3.5, 1.0}, {3.0, 3.5}, {0.7, 2.5}};
  SplineFixture onPlane{"quadratic on a plane", 2, 3, 0, clampedKnots(2, {0.4}, 0.0, 2.0), {}};
  for (const auto& p : uv) {
    const Vec3 X = pointOn(srf, p[0], p[1]);
    onPlane.points.insert(onPlane.points.end(), X.begin(), X.end());
  }
  nu_spline* ebs = buildSpline(onPlane);
  nu_bsxbi* grid = nu_bld_bsxbi(srf);
  int made = 7, status = 7;
  nu_spline* pbs = nu_pebs_ebs_srf_fit(ebs, srf, grid, 1e-6, 1e-6, &made, &status);
  ASSERT_NE(pbs, nullptr);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(status, 0);
  const SplineFixture back = readBack(pbs);
  EXPECT_EQ(back.knots, onPlane.knots);
  for (std::size_t i = 0; i < uv.size(); ++i)
    for (std::size_t k = 0; k < 2; ++k) EXPECT_NEAR(back.points[2 * i + k], uv[i][k], 1e-12);
  drop(pbs);
  nu_db_bsxbi(0, &grid);

  nu_spline* wrapped = nu_ebs_to_pebs(ebs, srf, 1e-6, 1e-6, &status);
  ASSERT_NE(wrapped, nullptr);
  EXPECT_EQ(status, 0);
  drop(wrapped);
  drop(ebs);
  dropObject(srf);
}

TEST_F(BispanPullbackTest, SplineOverThreeBispansIsPulledBackPieceByPiece)
{
  // The image of a (u, v) segment crossing the u knots 0.5 and 1.5 of the
  // wavy field: three pieces, joined at those knot lines.
  nu_surface* srf = buildSurface(projection_test::wavyField());
  nu_spline* segment = clampedSpline(1, {{0.2, 1.1}, {1.9, 1.4}});
  int status = -1;
  nu_curve* image = nu_crv_fit_bs_uv(segment, srf, 1e-6, 0.0, &status);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(image->nbs, 1);
  nu_spline* ebs = image->bs0;
  const double t0 = *ebs->node0->t, t1 = *ebs->noden->t;

  nu_bsxbi* grid = nu_bld_bsxbi(srf);
  int made = 7;
  nu_spline* pbs = nu_pebs_ebs_srf_fit(ebs, srf, grid, 1e-5, 1e-5, &made, &status);
  nu_db_bsxbi(0, &grid);
  ASSERT_NE(pbs, nullptr);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pbs->next, pbs);  // one joined spline
  EXPECT_EQ(pbs->dim, 2);
  EXPECT_NEAR(*pbs->node0->t, t0, 1e-9);
  EXPECT_NEAR(*pbs->noden->t, t1, 1e-9);
  EXPECT_LT(shapeDistance(pbs, t0, t1, segment, 0.0, 1.0), 1e-4);
  // The pieces meet where the spline crosses the knot lines u = 0.5 and
  // u = 1.5: both are knots of the joined spline.
  for (double u : {0.5, 1.5}) {
    bool joint = false;
    for (nu_cnode* c = pbs->node0; c != pbs->noden; c = c->next)
      if (std::fabs(pointAt(pbs, *c->t)[0] - u) < 1e-6) joint = true;
    EXPECT_TRUE(joint) << u;
  }
  drop(pbs);

  // A spline off the surface is refused.
  nu_spline* lifted = nu_bs_copy(ebs, nullptr, nullptr);
  for (nu_cnode* c = lifted->node0; c; c = c->next) c->Pw[2] += 0.5 * (lifted->rat == -1 ? c->Pw[3] : 1.0);
  EXPECT_EQ(nu_ebs_to_pebs(lifted, srf, 1e-5, 1e-5, &status), nullptr);
  drop(lifted);
  dropObject(image);
  drop(segment);
  drop(srf);
}

// A helix on the unit cylinder about z: angle t, height 0.5 + 0.4 t.
void helixAt(double t, void*, double* P, double* T)
{
  P[0] = std::cos(t);
  P[1] = std::sin(t);
  P[2] = 0.5 + 0.4 * t;
  if (T) {
    T[0] = -std::sin(t);
    T[1] = std::cos(t);
    T[2] = 0.4;
  }
}

TEST_F(BispanPullbackTest, SplineAcrossTheSeamContinuesOnTheOtherSide)
{
  // The helix crosses the seam u = 0 (= 4) of the closed cylinder: the walk
  // goes on in the first cell, so the (u, v) pieces lie on both sides.
  nu_surface* srf = buildSurface(cylinder());
  int status = -1;
  nu_spline* ebs = nu_bs_fit_pcrv(-0.6, 0.6, helixAt, nullptr, 1e-6, &status);
  ASSERT_NE(ebs, nullptr);
  nu_spline* pbs = nu_ebs_to_pebs(ebs, srf, 1e-5, 1e-5, &status);
  ASSERT_NE(pbs, nullptr);
  EXPECT_EQ(status, 0);
  // Every piece maps back onto the helix.
  nu_spline* piece = pbs;
  double low = 4, high = 0;
  do {
    const double a = *piece->node0->t, b = *piece->noden->t;
    for (int i = 0; i <= 20; ++i) {
      const std::vector<double> uv = pointAt(piece, a + (b - a) * i / 20.0);
      low = std::min(low, uv[0]);
      high = std::max(high, uv[0]);
      const Vec3 X = pointOn(srf, uv[0], uv[1]);
      EXPECT_LT(distanceToSpline(ebs, *ebs->node0->t, *ebs->noden->t, {X[0], X[1], X[2]}), 1e-4);
    }
    piece = piece->next;
  } while (piece != pbs);
  EXPECT_LT(low, 0.5);   // after the seam
  EXPECT_GT(high, 3.5);  // before it
  nu_db_bs_loop(&pbs);
  drop(ebs);
  drop(srf);
}

}  // namespace
