/*
 * Checks conversions between B-splines, Bezier spans and power form by evaluating each result
 * beside the spline it came from. The catalogue tests convert a spline span by span, or as a
 * whole, and compare points, end knots and the rational flag. Smaller tests feed in hand-worked
 * coefficients, points and boundary curves whose answers are known or come from the surface
 * evaluator. The span conversions read the current span from the spline's node field, so the tests
 * set it before they call them.
 */
#include "nurbs/curves/bezier_spans.h"

#include "nurbs/core/point_chain.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/power_form.h"
#include "nurbs/curves/representation.h"
#include "nurbs/curves/span_lookup.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/tests/shape_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using BezierSpansTest = nurbs_test::KernelTest;
using nurbs_test::drop;
using nurbs_test::pointAt;

// The point of a power-form span at t.
std::vector<double> powerPoint(nu_spline* pow, double t)
{
  std::vector<double> P(static_cast<std::size_t>(pow->dim));
  nu_cpoint record{nullptr, nullptr, P.data()};
  nu_eval_pow(t, 0, pow, &record);
  return P;
}

// Every span of every catalogue spline, both rational forms: the span's
// Bezier (record and arrays) and its power form reproduce the spline there.
TEST_F(BezierSpansTest, EverySpanConvertsToBezierAndPowerForm)
{
  for (const auto& fixture : nurbs_test::splineCatalogue()) {
    nu_spline* bs = nurbs_test::buildSpline(fixture);
    const int width = nu_bs_width(bs);
    for (nu_cnode* k = bs->node0; k != bs->noden; k = k->next) {
      // The conversion works on the span that starts at bs->node. It is set again before the later
      // calls, so no check depends on where an earlier call left it.
      bs->node = k;
      nu_spline* bez = nu_bs_sp_to_Bez(bs, nullptr);
      // This compares the knot pointers, not the values: repeated knots are expected to share one
      // stored number. Such a span has zero length and must give no Bezier.
      if (k->t == k->next->t) {
        EXPECT_EQ(bez, nullptr) << fixture.name;
        continue;
      }
      ASSERT_NE(bez, nullptr) << fixture.name;
      EXPECT_EQ(bez->rat, bs->rat) << fixture.name;
      const double a = *k->t, b = *k->next->t;
      EXPECT_EQ(*bez->node0->t, a);
      EXPECT_EQ(*bez->noden->t, b);
      // The array form packs m + 1 points of width doubles each, so coordinate x of point i sits
      // at i * width + x.
      std::vector<double> flat(static_cast<std::size_t>((bs->m + 1) * width));
      bs->node = k;
      ASSERT_EQ(nu_bs_sp_to_Bez_ary(bs, flat.data(), 0), 0);
      int i = 0;
      for (nu_cnode* c = bez->node0; c; c = c->next, ++i)
        for (int x = 0; x < width; ++x) EXPECT_NEAR(flat[static_cast<std::size_t>(i * width + x)], c->Pw[x], 1e-12);
      // The change to power form happens in place, so it is made on a copy and bez keeps its
      // points for the comparison after the way back.
      nu_spline* pow = nu_Bez_copy(bez, nullptr);
      nu_bs_Bez_to_pow(pow);
      for (double f : {0.0, 0.3, 0.8, 1.0}) {
        const double t = a + f * (b - a);
        bs->node = k;
        std::vector<double> expected(static_cast<std::size_t>(bs->dim));
        double* out[1] = {expected.data()};
        // This evaluates the span held in node, so at f = 1 the value still comes from this span
        // and not from the one that starts there.
        nu_eval_span_n(t, 0, bs, out);
        const std::string what = fixture.name + " t " + std::to_string(t);
        EXPECT_LT(nu_v_dist(pointAt(bez, t).data(), expected.data(), bs->dim), 1e-11) << what;
        EXPECT_LT(nu_v_dist(powerPoint(pow, t).data(), expected.data(), bs->dim), 1e-10) << what;
      }
      // And back: the Bezier's points again.
      nu_bs_pow_to_Bez(pow);
      EXPECT_EQ(pow->rat, bs->rat ? 1 : 0);
      // The way back gives real coordinates with rat 1 even when the spline held weighted ones
      // (rat -1). The Bezier must be brought to the same form before coordinates can be compared.
      if (bs->rat == -1) nu_bs_to_real(bez);
      for (nu_cnode *c = bez->node0, *d = pow->node0; c; c = c->next, d = d->next)
        for (int x = 0; x < width; ++x) EXPECT_NEAR(d->Pw[x], c->Pw[x], 1e-10 * (1 + std::fabs(c->Pw[x]))) << fixture.name;
      nu_Bez_ret(&pow);
      nu_Bez_ret(&bez);
    }
    drop(bs);
  }
}

TEST_F(BezierSpansTest, BezierSpanFormKeepsTheShape)
{
  for (const auto& fixture : nurbs_test::splineCatalogue()) {
    nu_spline* bs = nurbs_test::buildSpline(fixture);
    nu_bs_Bez_spans(bs);
    EXPECT_LT(nurbs_test::deviationFromReference(bs, fixture), 1e-10) << fixture.name;
    // Every interior knot has multiplicity m, both ends are clamped.
    const nu_cnode* c = bs->node0;
    while (c->prev) c = c->prev;
    // The walk starts at the very first knot, not at node0, because a clamped end has further
    // copies of its knot before node0 and the first run would otherwise come out too short.
    while (c) {
      int run = 0;
      c = nu_bs_run_end(c, &run)->next;
      EXPECT_EQ(run, bs->m) << fixture.name;
    }
    // One span gives n = 1 and each further span adds m knots, so three cubic spans give n = 7 and
    // 6 % 3 = 0.
    EXPECT_EQ((bs->n - 1) % bs->m, 0) << fixture.name;
    drop(bs);
  }
  EXPECT_EQ(nu_bs_Bez_spans(nullptr), 0);
}

TEST_F(BezierSpansTest, SplittingABezierGivesTwoMeetingHalves)
{
  const auto fixture = nurbs_test::makeFixture("b", 4, 3, 1, nurbs_test::clampedKnots(4, {}, 1.0, 3.0));
  nu_spline* bs = nurbs_test::buildSpline(fixture);
  nu_spline* left = nu_Bez_copy(bs, nullptr);
  nu_spline* right = nu_Bez_copy(bs, nullptr);
  // Each split overwrites its argument and keeps one side in the original parameter range, here
  // [1, 2.2] or [2.2, 3]. Separate copies leave bs whole as the reference.
  nu_Bez_spl_l(left, 2.2);
  nu_Bez_spl_r(right, 2.2);
  EXPECT_EQ(left->rat, 1);
  EXPECT_EQ(*left->noden->t, 2.2);
  EXPECT_EQ(*right->node0->t, 2.2);
  EXPECT_LT(nurbs_test::deviation(left, bs, 1.0, 2.2), 1e-12);
  EXPECT_LT(nurbs_test::deviation(right, bs, 2.2, 3.0), 1e-12);
  nu_Bez_ret(&left);
  nu_Bez_ret(&right);
  drop(bs);
}

TEST_F(BezierSpansTest, PowerFormInTheSplinesParameter)
{
  // A cubic of type 105 over [0, 2]: going to the local parameter scales by
  // 1, 2, 4, 8; and back.
  nu_spline* bs = nu_bld_bs_Bez(1, NU_POWER_STD, 3, 0, 0);
  *bs->noden->t = 2.0;
  int k = 0;
  for (nu_cnode* c = bs->node0; c; c = c->next) c->Pw[0] = 1.0 + k++;
  nu_bs_pow_std_to_pow(bs);
  EXPECT_EQ(bs->ctype, NU_POWER);
  // Coefficients 1, 2, 3, 4 times 1, 2, 4, 8. The products are exact in double, so plain equality
  // holds.
  const double scaled[4] = {1, 4, 12, 32};
  k = 0;
  for (nu_cnode* c = bs->node0; c; c = c->next) EXPECT_EQ(c->Pw[0], scaled[k++]);
  // The same call goes either way: it looks at ctype and switches to the other form.
  nu_bs_pow_std_to_pow(bs);
  EXPECT_EQ(bs->ctype, NU_POWER_STD);
  k = 0;
  for (nu_cnode* c = bs->node0; c; c = c->next) EXPECT_DOUBLE_EQ(c->Pw[0], 1.0 + k++);
  // Over [1, 3]: c0 + c1 t + ... at t equals the local form at (t - 1) / 2.
  *bs->node0->t = 1.0;
  *bs->noden->t = 3.0;
  nu_bs_pow_std_to_pow(bs);
  // At t = 2.5 the local parameter is 0.75, and the sum is 1 + 5 + 18.75 + 62.5 = 87.25.
  EXPECT_NEAR(powerPoint(bs, 2.5)[0], 1 + 2 * 2.5 + 3 * 2.5 * 2.5 + 4 * 2.5 * 2.5 * 2.5, 1e-12);
  nu_db_bs(&bs);

  // Taylor coefficients with the factorial in double (beyond 12!).
  double D[16], out[16];
  double factorial = 1;
  // D[i] is 3 * i!, for example 72 at i = 4, so dividing by i! must give 3 throughout. The test on
  // i keeps the product from becoming zero at the start.
  for (int i = 0; i < 16; ++i) D[i] = (factorial *= (i ? i : 1)) * 3.0;
  nu_der1_to_pow_1(D, out, 15);
  for (double v : out) EXPECT_EQ(v, 3.0);
}

TEST_F(BezierSpansTest, RefusalsAndPointLists)
{
  // A zero-length span and a reuse record of another degree are refused.
  const auto fixture = nurbs_test::makeFixture("d", 2, 2, 0, {0, 0, 1, 1, 2, 2});
  nu_spline* bs = nurbs_test::buildSpline(fixture);
  // The second node is the first of the two knots at 1, so the span from it to the next knot is
  // empty.
  bs->node = bs->node0->next;
  EXPECT_EQ(nu_bs_sp_to_Bez(bs, nullptr), nullptr);
  double flat[9];
  EXPECT_EQ(nu_bs_sp_to_Bez_ary(bs, flat, 0), 1);
  // Back on a span of positive length, so that the refusal below can come only from the degree: 3
  // in the record against 2 in the spline. The refused record still belongs to the caller.
  bs->node = bs->node0;
  nu_spline* cubic = nu_bld_bs_Bez(2, 0, 3, 0, 0);
  EXPECT_EQ(nu_bs_sp_to_Bez(bs, cubic), nullptr);
  nu_db_bs(&cubic);
  EXPECT_EQ(nu_bs_sp_to_Bez(nullptr, nullptr), nullptr);
  drop(bs);

  // Point lists: weights 1 and 0 are left alone.
  double p[3][3] = {{2, 4, 2}, {3, 3, 1}, {5, 5, 0}};
  nu_cpoint records[3];
  nu_set_cpn(records, &p[0][0], 2, 3);
  // With 0 the coordinates are divided by their weight, so (2, 4) with weight 2 becomes (1, 2).
  // The later call with 1 multiplies again and brings the 2 back to 4.
  nu_cpt_hom_real(0, records, 3, 2);
  EXPECT_EQ(p[0][0], 1.0);
  EXPECT_EQ(p[1][0], 3.0);
  EXPECT_EQ(p[2][0], 5.0);
  nu_cpt_hom_real(1, records, 1, 2);
  EXPECT_EQ(p[0][1], 4.0);
}

}  // namespace

#include "nurbs/core/surface.h"
#include "nurbs/surfaces/surface_eval.h"

namespace {

TEST_F(BezierSpansTest, BoundaryCurvesOfABiBezierPatch)
{
  for (int ratu : {0, 1}) {
    nu_surface* srf = nu_bld_srf_Bez(3, 0, 3, 2, ratu, 0, 0, 0);
    const int width = nu_srf_width(srf);
    int i = 0;
    for (nu_snode* row = srf->node0; row; row = row->vnext, ++i) {
      int j = 0;
      for (nu_snode* c = row; c; c = c->unext, ++j) {
        // Columns j run along u and rows i along v. Weights take the values 1, 1.25 and 1.5, so a
        // curve that dropped them would miss the surface points.
        c->Pw[0] = j;
        c->Pw[1] = i;
        c->Pw[2] = std::sin(1.3 * i + 0.7 * j);
        if (width == 4) c->Pw[3] = 1.0 + 0.25 * ((i + j) % 3);
      }
    }
    for (int end : {0, 1}) {
      // Holding u at an end leaves a curve in v, of degree 2, and holding v leaves one in u, of
      // degree 3. The evaluator calls below put end and s in the matching order.
      nu_spline* alongV = nu_bs_Bez_ukn(end, srf, nullptr);
      nu_spline* alongU = nu_bs_Bez_vkn(end, srf, nullptr);
      ASSERT_NE(alongV, nullptr);
      ASSERT_NE(alongU, nullptr);
      EXPECT_EQ(alongV->m, 2);
      EXPECT_EQ(alongU->m, 3);
      for (double s : {0.0, 0.3, 0.8, 1.0}) {
        double P[3];
        nu_eval_srf_0(end, s, srf, P);
        const std::vector<double> a = pointAt(alongV, s);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[static_cast<std::size_t>(k)], P[k], 1e-13) << ratu << end << s;
        nu_eval_srf_0(s, end, srf, P);
        const std::vector<double> b = pointAt(alongU, s);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(b[static_cast<std::size_t>(k)], P[k], 1e-13) << ratu << end << s;
      }
      nu_Bez_ret(&alongV);
      nu_Bez_ret(&alongU);
    }
    nu_ob* ob = O(srf);
    nu_delete(&ob);
  }
  EXPECT_EQ(nu_bs_Bez_ukn(0, nullptr, nullptr), nullptr);
}

}  // namespace
