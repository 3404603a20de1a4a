/*
 * Checks that raising a spline's degree, changing its number of coordinates and setting its flags
 * keep the curve or the stored values intact. nu_bs_deg_up returns a new spline and leaves its
 * input alone, while nu_set_deg_bs and nu_bs_Bez_up_deg change the spline they are given. Raised
 * curves are compared with the fixture they were built from, so one reference serves both input
 * and result. Several checks rest on the node layout: a spline of degree m has n + 2m - 1 knot
 * nodes, and a clamped end repeats its knot m times.
 */
#include "nurbs/curves/degree_change.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/generic.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/span_lookup.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/tests/shape_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using DegreeChangeTest = nurbs_test::KernelTest;
using nurbs_test::drop;

// Rewinds through prev first, because m - 1 knot nodes lie to the left of node0 and a count from
// node0 would miss them.
int nodeCount(const nu_spline* bs)
{
  int k = 0;
  const nu_cnode* c = bs->node0;
  while (c->prev) c = c->prev;
  for (; c; c = c->next) ++k;
  return k;
}

// Clamped splines of degrees 1 to 5 with multiple interior knots, in every
// rational form: raising keeps the curve, each multiplicity grows by one.
TEST_F(DegreeChangeTest, RaisingTheDegreeIsExact)
{
  // Degree 1 gets simple interior knots only, since a double knot there could break the polyline
  // apart; from degree 2 on the curve stays continuous at the double knot 1.0.
  std::vector<nurbs_test::SplineFixture> cases;
  for (int m = 1; m <= 5; ++m)
    for (int rat : {0, 1, -1})
      cases.push_back(nurbs_test::makeFixture("degree " + std::to_string(m) + " rat " + std::to_string(rat), m, 3,
                                              rat,
                                              nurbs_test::clampedKnots(m, m > 1 ? std::vector<double>{0.5, 1.0, 1.0, 2.0}
                                                                                : std::vector<double>{0.5, 1.0, 2.0},
                                                                       0.0, 3.0)));
  cases.push_back(nurbs_test::rationalCircle());
  for (const auto& fixture : cases) {
    nu_spline* bs = nurbs_test::buildSpline(fixture);
    nu_spline* up = nu_bs_deg_up(bs);
    ASSERT_NE(up, nullptr) << fixture.name;
    EXPECT_EQ(up->m, bs->m + 1);
    EXPECT_EQ(up->rat, bs->rat);
    EXPECT_EQ(up->next, up);
    EXPECT_LT(nurbs_test::deviationFromReference(up, fixture, 200), 1e-12) << fixture.name;
    // Distinct knots: bs n + 2m - 1 nodes in R runs gives R more nodes.
    int runs = 0;
    for (const nu_cnode* c = nu_cnd_bs_left(bs); c; c = nu_bs_run_end(c, nullptr)->next) ++runs;
    // Each run gains one node, so n' + 2(m + 1) - 1 = n + 2m - 1 + R, hence n' = n + R - 2. Degree
    // 2 with 0.5, 1, 1, 2 inside 0 to 3 has 8 nodes, n = 5 and R = 5, which gives n' = 8 and 13
    // nodes.
    EXPECT_EQ(up->n, bs->n + runs - 2) << fixture.name;
    EXPECT_EQ(nodeCount(up), nodeCount(bs) + runs);
    EXPECT_LT(nurbs_test::deviationFromReference(bs, fixture), 1e-13);  // input untouched
    nu_db_bs(&up);
    drop(bs);
  }
}

TEST_F(DegreeChangeTest, ACubicBezierBecomesAQuarticOfEightNodes)
{
  const auto fixture = nurbs_test::makeFixture("bezier", 3, 2, 0, nurbs_test::clampedKnots(3, {}, 0.0, 1.0));
  nu_spline* bs = nurbs_test::buildSpline(fixture);
  nu_spline* up = nu_bs_deg_up(bs);
  ASSERT_NE(up, nullptr);
  // The cubic has three nodes at 0 and three at 1; each run gains one, 6 + 2 = 8.
  EXPECT_EQ(nodeCount(up), 8);
  EXPECT_EQ(up->n, 1);
  const nu_cnode* c = nu_cnd_bs_left(up);
  // node0 is the last of the four nodes at the start knot, three steps from the left end.
  for (int i = 0; i < 3; ++i) c = c->next;
  EXPECT_EQ(c, up->node0);
  EXPECT_LT(nurbs_test::deviationFromReference(up, fixture, 200), 1e-14);
  nu_db_bs(&up);

  // A simple interior knot becomes double and n grows by one.
  const auto one = nurbs_test::makeFixture("one knot", 3, 2, 0, nurbs_test::clampedKnots(3, {0.4}, 0.0, 1.0));
  nu_spline* b2 = nurbs_test::buildSpline(one);
  up = nu_bs_deg_up(b2);
  EXPECT_EQ(up->n, b2->n + 1);
  // t is a pointer, so this compares addresses: both nodes of the run share one stored knot value.
  EXPECT_EQ(up->node0->next->t, up->node0->next->next->t);
  EXPECT_EQ(*up->node0->next->t, 0.4);
  nu_db_bs(&up);
  drop(b2);
  drop(bs);
}

TEST_F(DegreeChangeTest, RefusalsLeaveTheSplineAlone)
{
  // Unclamped input and inputs beyond the work limits are refused.
  const auto unclamped = nurbs_test::makeFixture("u", 3, 2, 0, {-2, -1, 0, 1, 2, 3, 4});
  nu_spline* bs = nurbs_test::buildSpline(unclamped);
  EXPECT_EQ(nu_bs_deg_up(bs), nullptr);
  // The codes tell refusals apart: -1 for a degree below the current one, 3 for one too high and,
  // further down, 2 for a null spline.
  EXPECT_EQ(nu_set_deg_bs(bs, 2), -1);
  EXPECT_EQ(nu_set_deg_bs(bs, 34), 3);
  EXPECT_LT(nurbs_test::deviationFromReference(bs, unclamped), 1e-14);
  EXPECT_EQ(bs->m, 3);
  // An arbitrary marker: it would be lost if a call for the degree already held reset the flags.
  bs->ctype = 7;
  EXPECT_EQ(nu_set_deg_bs(bs, 3), 0);
  EXPECT_EQ(bs->ctype, 7);  // nothing done, flags untouched
  // The unclamped cubic raised to degree 5: clamped first, same curve.
  EXPECT_EQ(nu_set_deg_bs(bs, 5), 0);
  EXPECT_EQ(bs->m, 5);
  EXPECT_LT(nurbs_test::deviationFromReference(bs, unclamped), 1e-12);
  drop(bs);
  EXPECT_EQ(nu_set_deg_bs(nullptr, 4), 2);

  nu_spline* high = nu_bld_bs_Bez(2, 0, 33, 0, 0);
  EXPECT_EQ(nu_bs_deg_up(high), nullptr);
  nu_db_bs(&high);
  nu_spline* wide = nu_bld_bs_Bez(24, 0, 2, 1, 0);
  EXPECT_EQ(nu_bs_deg_up(wide), nullptr);
  nu_db_bs(&wide);
}

TEST_F(DegreeChangeTest, BezierSegmentsRaisedInPlace)
{
  for (const auto& fixture : nurbs_test::splineCatalogue()) {
    nu_spline* bs = nurbs_test::buildSpline(fixture);
    nu_spline* ring = nu_bs_copy(bs, bs, bs);  // bs keeps its ring through the change
    // The spans are split first because nu_bs_Bez_up_deg works segment by segment on Bezier
    // pieces.
    nu_bs_Bez_spans(bs);
    const int m = bs->m;
    nu_bs_Bez_up_deg(bs);
    EXPECT_EQ(bs->m, m + 1) << fixture.name;
    EXPECT_EQ(bs->next, ring);
    EXPECT_LT(nurbs_test::deviationFromReference(bs, fixture), 1e-11) << fixture.name;
    drop(ring);
    drop(bs);
  }
}

TEST_F(DegreeChangeTest, AddingAndRemovingCoordinates)
{
  const auto fixture = nurbs_test::makeFixture("r", 2, 2, -1, nurbs_test::clampedKnots(2, {1}, 0.0, 2.0));
  nu_spline* bs = nurbs_test::buildSpline(fixture);
  nu_box(O(bs));
  const double maxX = bs->box->max[0];
  // The new coordinate goes in before the weight. The first point runs from (a, b, w) to (a, b, 5,
  // w), then (b, 5, w) and (b, w) as coordinates are dropped.
  nu_bs_dim_up(bs, 5.0);
  EXPECT_EQ(bs->dim, 3);
  EXPECT_EQ(bs->box->min[2], 5.0);
  EXPECT_EQ(bs->box->max[0], maxX);
  EXPECT_EQ(bs->node0->Pw[2], 5.0);
  EXPECT_EQ(bs->node0->Pw[3], fixture.points[2]);  // the weight stays last
  nu_bs_dim_down(bs, 0);
  EXPECT_EQ(bs->dim, 2);
  EXPECT_EQ(bs->node0->Pw[0], fixture.points[1]);
  EXPECT_EQ(bs->node0->Pw[2], fixture.points[2]);
  nu_bs_dim_down(bs, 1);  // the last coordinate: the weight is kept
  EXPECT_EQ(bs->dim, 1);
  EXPECT_EQ(bs->node0->Pw[1], fixture.points[2]);
  nu_bs_dim_down(bs, 0);  // a one-dimensional spline is left alone
  EXPECT_EQ(bs->dim, 1);
  drop(bs);
}

TEST_F(DegreeChangeTest, FlagsTypeAndStartWeightSign)
{
  nu_spline* line = nurbs_test::buildSpline({"line", 1, 3, 0, {0, 1}, {0, 0, 0, 1, 2, 3}});
  nu_set_flags_bs(line);
  EXPECT_EQ(line->ctype, NU_LINE);
  drop(line);
  for (int rat : {1, -1}) {
    // Start weight 2, then every weight negated (the whole point when
    // homogeneous): the same curve with start weight -2.
    auto fixture = nurbs_test::makeFixture("w", 2, 2, rat, {0, 0, 1, 2, 2});
    const double f = 2.0 / fixture.points[2];
    // Gives the first point weight 2. In homogeneous form x and y carry the weight and must scale
    // with it, or the point would move; otherwise only index 2 changes.
    for (int k = rat == -1 ? 0 : 2; k < 3; ++k) fixture.points[static_cast<std::size_t>(k)] *= f;
    for (std::size_t i = 0; i < fixture.points.size(); ++i)
      if (rat == -1 || i % 3 == 2) fixture.points[i] = -fixture.points[i];
    nu_spline* bs = nurbs_test::buildSpline(fixture);
    // Sampled only now, because rescaling one weight has already changed the curve that
    // makeFixture gave.
    std::vector<double> before = nurbs_test::pointAt(bs, 0.7);
    nu_set_flags_bs(bs);
    EXPECT_DOUBLE_EQ(bs->node0->Pw[2], 2.0) << rat;
    std::vector<double> after = nurbs_test::pointAt(bs, 0.7);
    EXPECT_NEAR(after[0], before[0], 1e-14);
    EXPECT_NEAR(after[1], before[1], 1e-14);
    EXPECT_EQ(bs->ctype, 0);
    drop(bs);
  }
}

}  // namespace
