#include "nurbs/curves/arc_length_positions.h"

#include "nurbs/core/startup.h"
#include "nurbs/curves/arc_length.h"
#include "nurbs/curves/knot_insertion.h"
#include "testing/curve_fixtures.h"
#include "nurbs/tests/shape_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using ArcLengthPositionsTest = nurbs_test::KernelTest;
using nurbs_test::drop;

TEST_F(ArcLengthPositionsTest, ClosedFormsOnLinesAndArcs)
{
  // A line with end weights 1 and 3: half the length lies at a quarter of
  // the knot interval.
  nu_spline* line = nurbs_test::buildSpline({"l", 1, 2, 1, {2, 6}, {0, 0, 1, 4, 0, 3}});
  double P[2], t = -1;
  int err = -1;
  nu_crvp_fract_bs(line, 0.5, 0.0, P, &t, &err);
  EXPECT_EQ(err, 0);
  EXPECT_DOUBLE_EQ(t, 3.0);
  EXPECT_NEAR(P[0], 2.0, 1e-14);
  drop(line);

  // A quarter circle (weights 1, cos 45°, 1): half its length at 45°; 0.5
  // and 0.6 solve from the two different ends.
  const double r = std::sqrt(0.5);
  nu_spline* arc = nurbs_test::buildSpline({"a", 2, 2, 1, {0, 0, 1, 1}, {1, 0, 1, 1, 1, r, 0, 1, 1}});
  arc->ctype = NU_CIRCLE;
  for (double f : {0.5, 0.6, 0.2}) {
    nu_crvp_fract_bs(arc, f, 0.0, P, &t, &err);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(std::atan2(P[1], P[0]), f * std::numbers::pi / 2, 1e-12) << f;
    EXPECT_NEAR(std::hypot(P[0], P[1]), 1.0, 1e-14);
  }
  // The ends: status 2 and 3 with the exact end parameters.
  EXPECT_EQ(nu_crvp_fs_bs(arc, 0.0, 0.0, P, &t, &err), 2);
  EXPECT_EQ(t, 0.0);
  EXPECT_EQ(nu_crvp_fs_bs(arc, 10.0, 0.0, P, &t, &err), 3);
  EXPECT_EQ(t, 1.0);
  drop(arc);
}

TEST_F(ArcLengthPositionsTest, LengthsAndPositionsAreInverse)
{
  for (const auto& fixture : nurbs_test::splineCatalogue()) {
    nu_spline* bs = nurbs_test::buildSpline(fixture);
    int err = 0;
    const double total = nu_len_bs(bs, 1e-8, &err);
    for (double f : {0.1, 0.37, 0.5, 0.83}) {
      std::vector<double> P(static_cast<std::size_t>(bs->dim));
      double t = 0;
      ASSERT_EQ(nu_crvp_fs_bs(bs, f * total, 1e-8, P.data(), &t, &err), 1) << fixture.name;
      const double back = nu_crvd_fs_bs(bs, t, 1e-8, &err);
      EXPECT_NEAR(back, f * total, 1e-5 * total) << fixture.name << " " << f;
      const std::vector<double> at = nurbs_test::pointAt(bs, t);
      EXPECT_LT(nu_v_dist(at.data(), P.data(), bs->dim), 1e-10);
    }
    drop(bs);
  }
}

TEST_F(ArcLengthPositionsTest, CurvesJunctionsAndOffsets)
{
  nu_curve* crv = nurbs_test::curveOf({nurbs_test::segment(0, 0, 3, 4, 0, 1), nurbs_test::segment(3, 4, 3, 0, 1, 2)});
  int err = -1;
  EXPECT_NEAR(nu_crvd_fs_crv(crv, 1.0, 0.0, &err), 5.0, 1e-12);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(nu_crvd_fs_crv(crv, 0.0, 0.0, &err), 0.0);
  EXPECT_NEAR(nu_crvd_fs_crv(crv, 2.0, 0.0, &err), 9.0, 1e-12);
  double P[2], t = 0;
  EXPECT_EQ(nu_crvp_fs_crv(crv, 7.0, 0.0, P, &t, &err), 1);
  EXPECT_NEAR(t, 1.5, 1e-12);
  EXPECT_NEAR(P[1], 2.0, 1e-12);
  nu_crvp_fract_crv(crv, 0.5, 0.0, P, &t, &err);
  EXPECT_NEAR(P[0], 2.7, 1e-12);  // 4.5 of the first leg's 5
  EXPECT_NEAR(P[1], 3.6, 1e-12);
  // A signed distance back past the start clamps to it.
  EXPECT_EQ(nu_crvp_ad_crv(crv, 0.5, -4.0, 0.0, P, &t, &err), 2);
  EXPECT_EQ(t, 0.0);
  EXPECT_EQ(nu_crvp_ad_crv(crv, 0.5, 3.0, 0.0, P, &t, &err), 1);
  EXPECT_NEAR(t, 1.125, 1e-12);  // 5.5: half a unit into the second leg
  nu_db_crv(&crv);
}

TEST_F(ArcLengthPositionsTest, KnotInsertionDropsTheCachedSpanLengths)
{
  // The lengths cached span by span must not outlive the spans: after a
  // knot goes into a measured spline, positions by length still invert
  // lengths on the new spans.
  for (const auto& fixture : nurbs_test::splineCatalogue()) {
    nu_spline* bs = nurbs_test::buildSpline(fixture);
    int err = 0;
    const double total = nu_len_bs(bs, 1e-8, &err);
    const double a = *bs->node0->t, b = *bs->noden->t;
    ASSERT_GT(nu_bs_add_knot(a + 0.3 * (b - a), 1, bs, NU_tol_knot), 0) << fixture.name;
    EXPECT_EQ(nu_lbs_of(bs), nullptr) << fixture.name;
    for (double f : {0.1, 0.5, 0.83}) {
      std::vector<double> P(static_cast<std::size_t>(bs->dim));
      double t = 0;
      ASSERT_EQ(nu_crvp_fs_bs(bs, f * total, 1e-8, P.data(), &t, &err), 1) << fixture.name;
      EXPECT_NEAR(nu_crvd_fs_bs(bs, t, 1e-8, &err), f * total, 1e-5 * total) << fixture.name << " " << f;
      const std::vector<double> at = nurbs_test::pointAt(bs, t);
      EXPECT_LT(nu_v_dist(at.data(), P.data(), bs->dim), 1e-10) << fixture.name << " " << f;
    }
    drop(bs);
  }
}

}  // namespace
