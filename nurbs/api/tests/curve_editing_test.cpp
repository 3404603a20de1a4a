#include "nurbs/api/curve_editing.h"

#include "nurbs/api/tolerances.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/surface.h"
#include "testing/curve_fixtures.h"
#include "nurbs/tests/shape_checks.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using CurveEditingTest = nurbs_test::KernelTest;
using nurbs_test::pointAt;

std::vector<double> startOf(nu_spline* bs) { return pointAt(bs, *bs->node0->t); }
std::vector<double> endOf(nu_spline* bs) { return pointAt(bs, *bs->noden->t); }

TEST_F(CurveEditingTest, SplinesOfACurveRunHeadToTail)
{
  // P-Q, R-Q, R-T: the second is turned round.
  nu_spline* pq = nurbs_test::segment(0, 0, 1, 0, 0, 1);
  nu_spline* rq = nurbs_test::segment(1, 1, 1, 0, 1, 2);
  nu_spline* rt = nurbs_test::segment(1, 1, 2, 1, 2, 3);
  nu_curve* crv = nurbs_test::curveOf({pq, rq, rt});
  EXPECT_EQ(NUI_orientSplines(crv), 0);
  EXPECT_EQ(startOf(rq), (std::vector<double>{1, 0}));
  EXPECT_EQ(endOf(rq), (std::vector<double>{1, 1}));
  EXPECT_EQ(startOf(rt), (std::vector<double>{1, 1}));
  EXPECT_EQ(crv->form, 0);
  nu_db_crv(&crv);
}

TEST_F(CurveEditingTest, SplinesApartAreReportedAfterTheEarlierPairs)
{
  // Ends 0.01 apart do not touch: the squared distance is compared with the
  // squared object tolerance (0.001).
  nu_spline* a = nurbs_test::segment(1, 0, 0, 0, 0, 1);
  nu_spline* b = nurbs_test::segment(1, 0, 2, 0, 1, 2);
  nu_spline* c = nurbs_test::segment(2.01, 0, 3, 0, 2, 3);
  nu_curve* crv = nurbs_test::curveOf({a, b, c});
  EXPECT_EQ(NUI_orientSplines(crv), -1);
  // The first pair was oriented before the gap was found.
  EXPECT_EQ(endOf(a), (std::vector<double>{1, 0}));
  nu_db_crv(&crv);
}

TEST_F(CurveEditingTest, ListOfCurvesReversedInPlace)
{
  auto* list = reinterpret_cast<nu_list*>(nu_create(NU_LIST_ID));
  nu_curve* first = nurbs_test::curveOf({nurbs_test::segment(0, 0, 1, 0, 0, 1)});
  nu_curve* second = nurbs_test::curveOf({nurbs_test::segment(5, 5, 6, 5, 0, 1)});
  nu_add_link(list, O(first), 1);
  nu_add_link(list, O(second), 1);
  EXPECT_EQ(NUI_reverseListOfCurves(list), 0);
  EXPECT_EQ(list->link0->object, O(first));
  EXPECT_EQ(startOf(first->bs0), (std::vector<double>{1, 0}));
  EXPECT_EQ(startOf(second->bs0), (std::vector<double>{6, 5}));
  nu_ob* ob = O(list);
  nu_delete(&ob);
}

TEST_F(CurveEditingTest, CurveBecomesOneCurvePerSpline)
{
  nu_curve* crv = nurbs_test::curveOf({nurbs_test::segment(0, 0, 1, 0, 0, 1), nurbs_test::segment(1, 0, 1, 1, 1, 2)});
  nu_crvs_list* list = nullptr;
  ASSERT_EQ(NUI_convertCurveToCurveList(crv, &list), 0);
  ASSERT_EQ(list->n, 2);
  EXPECT_EQ(endOf(list->crvs0->crv->bs0), (std::vector<double>{1, 0}));
  EXPECT_EQ(endOf(list->crvs0->next->crv->bs0), (std::vector<double>{1, 1}));
  nu_db_crvl(&list);
  nu_db_crv(&crv);

  nu_curve* single = nurbs_test::curveOf({nurbs_test::segment(0, 0, 1, 0, 0, 1)});
  ASSERT_EQ(NUI_convertCurveToCurveList(single, &list), 0);
  EXPECT_EQ(list->crvs0->crv, single);
  nu_db_crvl(&list);
}

TEST_F(CurveEditingTest, KnotsScaleAboutZero)
{
  nu_spline* bs = nurbs_test::buildSpline(
      nurbs_test::makeFixture("cubic", 3, 2, 0, nurbs_test::clampedKnots(3, {2, 2, 3}, 1, 4)));
  NUI_scaleSplineKnots(bs, 2);
  EXPECT_EQ(nurbs_test::knotRuns(bs), (nurbs_test::KnotRuns{{2, 3}, {4, 2}, {6, 1}, {8, 3}}));
  nurbs_test::drop(bs);
}

TEST_F(CurveEditingTest, SubCopyOfTheFirstSpan)
{
  const nurbs_test::SplineFixture f =
      nurbs_test::makeFixture("cubic", 3, 2, 0, nurbs_test::clampedKnots(3, {1, 2}, 0, 3));
  nu_spline* bs = nurbs_test::buildSpline(f);
  bs->node = bs->node0;
  nu_spline* first = NUI_curveSubCopy(1, bs);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->n, 1);
  EXPECT_EQ(nurbs_test::knotRuns(first), (nurbs_test::KnotRuns{{0, 3}, {1, 1}, {2, 1}, {3, 1}}));
  EXPECT_LT(nurbs_test::deviation(first, bs, 0, 1), 1e-12);
  EXPECT_EQ(NUI_curveSubCopy(4, bs), nullptr);
  nurbs_test::drop(first);
  nurbs_test::drop(bs);
}

TEST_F(CurveEditingTest, PartOfAnOpenSplineInIncreasingOrder)
{
  nu_spline* bs = nurbs_test::buildSpline(
      nurbs_test::makeFixture("cubic", 3, 2, 0, nurbs_test::clampedKnots(3, {0.5}, 0, 1)));
  double t1 = 0.7, t2 = 0.2;
  nu_spline* part = nullptr;
  ASSERT_EQ(NUI_extractPartOfCurve(bs, nullptr, nullptr, &t1, &t2, &part), 0);
  EXPECT_EQ(t1, 0.2);
  EXPECT_EQ(t2, 0.7);
  EXPECT_NEAR(*part->node0->t, 0.2, 1e-12);
  EXPECT_NEAR(*part->noden->t, 0.7, 1e-12);
  EXPECT_LT(nurbs_test::deviation(part, bs, 0.2, 0.7), 1e-12);
  nurbs_test::drop(part);

  // By points: the parameters of their nearest points.
  const std::vector<double> P = pointAt(bs, 0.3), Q = pointAt(bs, 0.9);
  t1 = t2 = 0;
  ASSERT_EQ(NUI_extractPartOfCurve(bs, Q.data(), P.data(), &t1, &t2, &part), 0);
  EXPECT_NEAR(t1, 0.3, 1e-9);
  EXPECT_NEAR(t2, 0.9, 1e-9);
  nurbs_test::drop(part);
  EXPECT_EQ(NUI_extractPartOfCurve(bs, nullptr, P.data(), &t1, &t1, &part), -1);
  EXPECT_EQ(NUI_extractPartOfCurve(bs, P.data(), P.data(), &(t1 = 0), &(t2 = 0), &part), -2);
  t1 = 0.5, t2 = 1.5;
  EXPECT_EQ(NUI_extractPartOfCurve(bs, nullptr, nullptr, &t1, &t2, &part), -3);
  EXPECT_EQ(part, nullptr);
  nurbs_test::drop(bs);
}

TEST_F(CurveEditingTest, PartOfACircleThroughItsSeam)
{
  nu_spline* circle = nurbs_test::buildSpline(nurbs_test::rationalCircle());
  double t1 = 3.2, t2 = 0.8;
  nu_spline* arc = nullptr;
  ASSERT_EQ(NUI_extractPartOfCurve(circle, nullptr, nullptr, &t1, &t2, &arc), 0);
  const std::vector<double> S = startOf(arc), E = endOf(arc), A = pointAt(circle, 3.2), B = pointAt(circle, 0.8);
  EXPECT_LT(nu_v_dist(S.data(), A.data(), 2), 1e-9);
  EXPECT_LT(nu_v_dist(E.data(), B.data(), 2), 1e-9);
  // The arc runs through the seam point (1, 0) and stays near the circle
  // (the joint is smoothed by spreading its knot).
  const double t0 = *arc->node0->t, tn = *arc->noden->t;
  double nearestSeam = 1;
  for (int i = 0; i <= 200; ++i) {
    const std::vector<double> P = pointAt(arc, t0 + (tn - t0) * i / 200.0);
    EXPECT_GT(P[0], 0.25);
    EXPECT_NEAR(std::hypot(P[0], P[1]), 1, 1e-2);
    nearestSeam = std::min(nearestSeam, std::hypot(P[0] - 1, P[1]));
  }
  EXPECT_LT(nearestSeam, 1e-2);
  nurbs_test::drop(arc);
  nurbs_test::drop(circle);
}

TEST_F(CurveEditingTest, ExtrusionByTheDirectionAsGiven)
{
  nu_spline* bs = nurbs_test::clampedSpline(2, {{0, 0, 0}, {1, 2, 0}, {2, 0, 1}}, 3);
  const double dir[3] = {0, 0, 2};
  nu_surface* srf = nullptr;
  ASSERT_EQ(NUI_extrudeCurve(bs, dir, 3, &srf), 0);
  for (double u : {0.0, 0.4, 1.0}) {
    double S[3], C[3];
    nu_eval2_0(u, 1, O(srf), S);
    nu_eval1_0(u, O(bs), C);
    EXPECT_NEAR(S[0], C[0], 1e-12);
    EXPECT_NEAR(S[1], C[1], 1e-12);
    EXPECT_NEAR(S[2], C[2] + 6, 1e-12);
  }
  nu_ob* ob = O(srf);
  nu_delete(&ob);
  const double zero[3] = {0, 0, 0};
  EXPECT_EQ(NUI_extrudeCurve(bs, zero, 3, &srf), -4);
  EXPECT_EQ(NUI_extrudeCurve(bs, dir, 1e-9, &srf), -3);
  EXPECT_EQ(NUI_extrudeCurve(nullptr, dir, 3, &srf), -1);
  nu_spline* flat = nurbs_test::segment(0, 0, 1, 0, 0, 1);
  EXPECT_EQ(NUI_extrudeCurve(flat, dir, 3, &srf), -2);
  EXPECT_EQ(srf, nullptr);
  nurbs_test::drop(flat);
  nurbs_test::drop(bs);
}

}  // namespace
