/*
 * Removes parts that have shrunk to a point, at three levels: splines in a curve, curves in a
 * list, and knot spans inside one spline. The first two calls return how many items they removed
 * and have to repair the head pointer and the count; the span call returns 0 and edits the spline
 * in place. For spans, an untouched copy is built from the same fixture and the remaining curve is
 * compared with it.
 */
#include "nurbs/api/degenerate_spans.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "testing/curve_fixtures.h"
#include "nurbs/tests/shape_checks.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

namespace {

using DegenerateSpansTest = nurbs_test::KernelTest;
using nurbs_test::SplineFixture;

TEST_F(DegenerateSpansTest, PointSplineLeavesTheCurveLastOneStays)
{
  nu_spline* a = nurbs_test::segment(0, 0, 1, 0, 0, 1);
  // The dot starts and ends at (1, 0). It is put first in the curve, so removing it must also move
  // bs0 on to a.
  nu_spline* dot = nurbs_test::segment(1, 0, 1, 0, 1, 2);
  nu_spline* b = nurbs_test::segment(1, 0, 1, 1, 2, 3);
  nu_curve* crv = nurbs_test::curveOf({dot, a, b});
  EXPECT_EQ(NUI_removeDegenerateSplines(crv), 1);
  EXPECT_EQ(crv->nbs, 2);
  EXPECT_EQ(crv->bs0, a);
  EXPECT_EQ(a->next, b);
  nu_db_crv(&crv);

  // A curve must keep at least one spline, so its only one stays even though it is a point, and
  // the count returned is 0.
  nu_curve* lone = nurbs_test::curveOf({nurbs_test::segment(2, 2, 2, 2, 0, 1)});
  EXPECT_EQ(NUI_removeDegenerateSplines(lone), 0);
  EXPECT_EQ(lone->nbs, 1);
  nu_db_crv(&lone);
}

TEST_F(DegenerateSpansTest, PointCurveLeavesTheList)
{
  nu_crvs_list* list = nu_bld_crvl(nurbs_test::curveOf({nurbs_test::segment(3, 3, 3, 3, 0, 1)}));
  nu_crvs* second = nu_bld_crvs(nullptr, list->crvs0, nurbs_test::curveOf({nurbs_test::segment(0, 0, 1, 0, 0, 1)}));
  // nu_bld_crvs is given only the previous record, not the list, so the count is set by hand.
  list->n = 2;
  EXPECT_EQ(NUI_removeDegenerateCurves(list), 1);
  EXPECT_EQ(list->n, 1);
  EXPECT_EQ(list->crvs0, second);
  EXPECT_EQ(NUI_removeDegenerateCurves(list), 0);
  nu_db_crvl(&list);
}

// Three cubic Bezier spans over [0, 3]; the middle one sits on one point.
SplineFixture collapsedMiddleSpan()
{
  // Of the ten control points, the fourth to the seventh are all (3, 0); these four alone shape
  // the span over [1, 2].
  return SplineFixture{"collapsed middle", 3, 2, 0, nurbs_test::clampedKnots(3, {1, 1, 1, 2, 2, 2}, 0, 3),
                       {0, 0, 1, 1, 2, 1, 3, 0, 3, 0, 3, 0, 3, 0, 4, -1, 5, 1, 6, 0}};
}

TEST_F(DegenerateSpansTest, ZeroLengthInteriorSpanGoesAndTheDomainShrinks)
{
  const SplineFixture f = collapsedMiddleSpan();
  nu_spline* before = nurbs_test::buildSpline(f);
  nu_spline* bs = nurbs_test::buildSpline(f);
  EXPECT_EQ(NUI_removeDegenerateSpans(bs), 0);
  // The spline had six interior knots, so n was 7; the removal takes three of them away with the
  // span and leaves 4.
  EXPECT_EQ(bs->n, 4);
  EXPECT_DOUBLE_EQ(*bs->node0->t, 0);
  EXPECT_DOUBLE_EQ(*bs->noden->t, 2);
  EXPECT_EQ(nurbs_test::knotRuns(bs), (nurbs_test::KnotRuns{{0, 3}, {1, 3}, {2, 3}}));
  // The first span as it was, the last one moved down by one.
  EXPECT_LT(nurbs_test::deviation(bs, before, 0, 1), 1e-12);
  // Past the removed span the new parameter lags by its length: the new curve at 1.5 is the old
  // one at 2.5.
  EXPECT_LT(nurbs_test::deviation(bs, before, 1, 2, 50, [](double t) { return t + 1; }), 1e-12);
  nurbs_test::drop(before);
  nurbs_test::drop(bs);
}

TEST_F(DegenerateSpansTest, CollapsedEndSpansAreCutOff)
{
  // A quadratic whose first and last spans sit on their end points.
  const SplineFixture f{"collapsed ends", 2, 2, 0, nurbs_test::clampedKnots(2, {1, 2, 3, 4}, 0, 5),
                        {0, 0, 0, 0, 0, 0, 1, 2, 2, 0, 2, 0, 2, 0}};
  // The first three control points are (0, 0) and the last three (2, 0), so the spans [0, 1] and
  // [4, 5] have no extent. Cutting at the ends shifts nothing: the rest keeps its parameters over
  // [1, 4], and the comparison needs no mapping.
  nu_spline* before = nurbs_test::buildSpline(f);
  nu_spline* bs = nurbs_test::buildSpline(f);
  EXPECT_EQ(NUI_removeDegenerateSpans(bs), 0);
  EXPECT_NEAR(*bs->node0->t, 1, 1e-12);
  EXPECT_NEAR(*bs->noden->t, 4, 1e-12);
  EXPECT_LT(nurbs_test::deviation(bs, before, 1, 4), 1e-12);
  nurbs_test::drop(before);
  nurbs_test::drop(bs);
}

TEST_F(DegenerateSpansTest, SplineWithExtentEverywhereIsUnchanged)
{
  // The double knot at 1 encloses an interval of zero parameter length, but no stretch of the
  // curve collapses there, so the knot must stay.
  const SplineFixture f = nurbs_test::makeFixture("double knot", 3, 3, 0, nurbs_test::clampedKnots(3, {1, 1, 2}, 0, 3));
  nu_spline* before = nurbs_test::buildSpline(f);
  nu_spline* bs = nurbs_test::buildSpline(f);
  EXPECT_EQ(NUI_removeDegenerateSpans(bs), 0);
  EXPECT_EQ(bs->n, before->n);
  EXPECT_LT(nurbs_test::deviation(bs, before, 0, 3), 1e-12);
  nurbs_test::drop(before);
  nurbs_test::drop(bs);
}

}  // namespace
