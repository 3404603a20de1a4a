/*
 * Joins straight lines and a rational arc end to end through NUI_joinCurves and NUI_joinCurveList
 * and checks the single spline that comes back. The pairwise tests hand over two splines, a mode
 * and a flag that allows the nearest ends to be taken, then evaluate the result at both ends of
 * its own domain, since its parameter range is not assumed. The inputs survive a join, so they are
 * dropped along with the result. The list test differs: the list itself is rewritten to hold the
 * joined spline.
 */
#include "nurbs/api/curve_joining.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/object_list.h"
#include "testing/curve_fixtures.h"
#include "nurbs/tests/shape_checks.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using CurveJoiningTest = nurbs_test::KernelTest;
using nurbs_test::pointAt;

void expectPoint(nu_spline* bs, double t, double x, double y)
{
  const std::vector<double> P = pointAt(bs, t);
  EXPECT_NEAR(P[0], x, 1e-9);
  EXPECT_NEAR(P[1], y, 1e-9);
}

TEST_F(CurveJoiningTest, ReversedSecondLineGivesOneStraightLine)
{
  nu_spline* a = nurbs_test::segment(0, 0, 1, 0, 0, 1);
  // b runs from (2, 0) back to (1, 0), so the ends that touch are the ends of both lines, and b
  // has to be turned round for the result to run from x = 0 to x = 2.
  nu_spline* b = nurbs_test::segment(2, 0, 1, 0, 0, 1);
  nu_spline* joined = nullptr;
  ASSERT_EQ(NUI_joinCurves(a, b, -1, 0, &joined), 0);
  ASSERT_NE(joined, nullptr);
  const double t0 = *joined->node0->t, t1 = *joined->noden->t;
  for (double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    const std::vector<double> P = pointAt(joined, t0 + f * (t1 - t0));
    EXPECT_NEAR(P[1], 0, 1e-12);
  }
  expectPoint(joined, t0, 0, 0);
  expectPoint(joined, t1, 2, 0);
  // The caller's splines are unchanged.
  expectPoint(b, 0, 2, 0);
  for (nu_spline* s : {a, b, joined}) nurbs_test::drop(s);
}

TEST_F(CurveJoiningTest, GapIsRefusedUnlessTheNearestEndsAreTaken)
{
  nu_spline* a = nurbs_test::segment(0, 0, 1, 0, 0, 1);
  nu_spline* b = nurbs_test::segment(2, 0, 3, 0, 0, 1);
  nu_spline* joined = nullptr;
  // a stops at x = 1 and b starts at x = 2, a gap of 1; with the last flag 0 this gives -4 and no
  // spline, with 1 the gap is bridged and the result reaches x = 3.
  EXPECT_EQ(NUI_joinCurves(a, b, -1, 0, &joined), -4);
  EXPECT_EQ(joined, nullptr);
  ASSERT_EQ(NUI_joinCurves(a, b, -1, 1, &joined), 0);
  expectPoint(joined, *joined->node0->t, 0, 0);
  expectPoint(joined, *joined->noden->t, 3, 0);
  for (nu_spline* s : {a, b, joined}) nurbs_test::drop(s);
}

// Mode 3 by the kink at the joint of two lines: the joint knot removed
// (one span), spread (two more knots) or kept as merged.
TEST_F(CurveJoiningTest, AngleModeFollowsTheKink)
{
  // n is one more than the number of interior knots counted with multiplicity: no joint knot gives
  // 1, the merged knot alone gives 2, and that knot with two more gives 4.
  const struct {
    double degrees;
    int spans;
  } rows[] = {{2, 1}, {5, 4}, {30, 2}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.degrees);
    const double a = row.degrees * M_PI / 180;
    nu_spline* first = nurbs_test::segment(0, 0, 1, 0, 0, 1);
    // The first line runs along +x, so the direction (cos a, sin a) makes the kink at (1, 0)
    // exactly a.
    nu_spline* second = nurbs_test::segment(1, 0, 1 + std::cos(a), std::sin(a), 0, 1);
    nu_spline* joined = nullptr;
    ASSERT_EQ(NUI_joinCurves(first, second, 3, 0, &joined), 0);
    EXPECT_EQ(joined->n, row.spans);
    for (nu_spline* s : {first, second, joined}) nurbs_test::drop(s);
  }
}

TEST_F(CurveJoiningTest, RationalArcWithPolynomialLineIsRational)
{
  // The weight cos 45° on the middle point (1, 1) makes the quadratic an exact quarter of the unit
  // circle from (1, 0) to (0, 1); with any other weight the circle check below would fail.
  const double r = std::sqrt(0.5);
  nu_spline* arc = nurbs_test::buildSpline({"quarter", 2, 2, 1, {0, 0, 1, 1}, {1, 0, 1, 1, 1, r, 0, 1, 1}});
  nu_spline* line = nurbs_test::segment(0, 1, -1, 1, 0, 1);
  nu_spline* joined = nullptr;
  ASSERT_EQ(NUI_joinCurves(arc, line, -1, 0, &joined), 0);
  EXPECT_EQ(joined->m, 2);
  EXPECT_NE(joined->rat, 0);
  const double t0 = *joined->node0->t, t1 = *joined->noden->t;
  for (int i = 0; i <= 40; ++i) {
    // x falls from 1 to 0 on the arc and from 0 to -1 on the line, so its sign tells which shape
    // to measure against; the joint (0, 1) lies on both.
    const std::vector<double> P = pointAt(joined, t0 + (t1 - t0) * i / 40.0);
    // On the unit circle or on the line y = 1.
    const double miss = P[0] > 1e-9 ? std::fabs(std::hypot(P[0], P[1]) - 1) : std::fabs(P[1] - 1);
    EXPECT_LT(miss, 1e-9) << i;
  }
  for (nu_spline* s : {arc, line, joined}) nurbs_test::drop(s);
}

TEST_F(CurveJoiningTest, RefusalsOfTheJoin)
{
  nu_spline* a = nurbs_test::segment(0, 0, 1, 0, 0, 1);
  nu_spline* joined = nullptr;
  // The flag for nearest ends is 1 in all three calls, so a gap cannot be what refuses them: the
  // same spline twice gives -1, a periodic one -2, and one with three coordinates against a planar
  // one -3.
  EXPECT_EQ(NUI_joinCurves(a, a, 0, 1, &joined), -1);
  nu_spline* periodic = nurbs_test::periodicCubic();
  EXPECT_EQ(NUI_joinCurves(a, periodic, 0, 1, &joined), -2);
  nu_spline* spatial = nurbs_test::clampedSpline(1, {{1, 0, 0}, {2, 0, 0}}, 3);
  EXPECT_EQ(NUI_joinCurves(a, spatial, 0, 1, &joined), -3);
  EXPECT_EQ(joined, nullptr);
  for (nu_spline* s : {a, periodic, spatial}) nurbs_test::drop(s);
}

TEST_F(CurveJoiningTest, ListOfScatteredPiecesBecomesOneSpline)
{
  auto* list = reinterpret_cast<nu_list*>(nu_create(NU_LIST_ID));
  // An empty list and a list with one spline give the same code, as there is no pair to join.
  EXPECT_EQ(NUI_joinCurveList(&list, 0, 0), -3);
  nu_add_link(list, O(nurbs_test::segment(0, 0, 1, 0, 0, 1)), 1);
  EXPECT_EQ(NUI_joinCurveList(&list, 0, 0), -3);
  nu_add_link(list, O(nurbs_test::segment(2, 1, 3, 1, 0, 1)), 1);
  // This piece is stored out of order and backwards. The chain is (0, 0), (1, 0), (2, 1), (3, 1),
  // so the ends of the result differ by 3 in x and 1 in y.
  nu_add_link(list, O(nurbs_test::segment(2, 1, 1, 0, 0, 1)), 1);
  EXPECT_EQ(NUI_joinCurveList(&list, -1, 0), 0);
  ASSERT_EQ(list->length, 1);
  auto* joined = reinterpret_cast<nu_spline*>(list->link0->object);
  const std::vector<double> P = pointAt(joined, *joined->node0->t), Q = pointAt(joined, *joined->noden->t);
  // One chain through all three pieces, in either direction.
  EXPECT_NEAR(std::fabs(P[0] - Q[0]), 3, 1e-12);
  EXPECT_NEAR(std::fabs(P[1] - Q[1]), 1, 1e-12);
  nu_ob* ob = O(list);
  nu_delete(&ob);
  nu_list* none = nullptr;
  EXPECT_EQ(NUI_joinCurveList(&none, 0, 0), -1);
}

}  // namespace
