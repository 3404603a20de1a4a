/*
 * Checks that a change of parameter moves knots and weights without moving the curve. Each
 * accuracy check builds a spline from a fixture, changes it in place, and compares it with the
 * untouched fixture through a map from old to new parameter. Linear changes need only new knots,
 * while the fractional-linear ones also change weights, so the fixtures cover both rational
 * storage forms. Refused calls are checked by comparing exact snapshots taken before and after.
 */
#include "nurbs/curves/reparametrisation.h"

#include "nurbs/curves/span_lookup.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/tests/shape_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using ReparametrisationTest = nurbs_test::KernelTest;
using nurbs_test::drop;

// Random rational splines (fixed seed): clamped and unclamped, both
// rational forms, with a double knot.
std::vector<nurbs_test::SplineFixture> randomRational()
{
  std::mt19937 rng(5911);
  // Weights stay between 0.3 and 3, so the denominator, a weighted mean of them inside the domain,
  // cannot approach zero.
  std::uniform_real_distribution<double> coord(-3, 3), weight(0.3, 3);
  std::vector<nurbs_test::SplineFixture> out;
  for (int rat : {1, -1})
    for (const auto& knots : {nurbs_test::clampedKnots(3, {0.7, 1.5, 1.5, 2.2}, -1.0, 3.0),
                              std::vector<double>{-2, -1, 0, 0.5, 1, 1, 2, 3, 4}}) {
      nurbs_test::SplineFixture f{"random rat " + std::to_string(rat), 3, 3, rat, knots, {}};
      for (int i = 0; i < f.spans() + 3; ++i) {
        const double w = weight(rng);
        // With rat -1 the stored coordinates are already multiplied by the weight, with rat 1 they
        // are the real ones. Scaling by w here keeps the real control points in the same range for
        // both forms.
        for (int k = 0; k < 3; ++k) f.points.push_back(coord(rng) * (rat == -1 ? w : 1.0));
        f.points.push_back(w);
      }
      out.push_back(f);
    }
  out.push_back(nurbs_test::rationalCircle());
  return out;
}

// Knots, points and flags, to show that a refused call changed nothing.
std::vector<double> snapshot(const nu_spline* bs)
{
  // The walk starts at the leftmost node, not at node0, so knots before the domain are compared
  // too. Nodes without a point contribute only their knot.
  std::vector<double> s{double(bs->rat), double(bs->m), double(bs->n)};
  for (const nu_cnode* c = nu_cnd_bs_left(bs); c; c = c->next) {
    s.push_back(*c->t);
    if (c->Pw)
      for (int k = 0; k < nu_bs_width(bs); ++k) s.push_back(c->Pw[k]);
  }
  return s;
}

TEST_F(ReparametrisationTest, LinearChangesKeepThePointSet)
{
  for (const auto& fixture : randomRational()) {
    nurbs_test::ReferenceSpline ref(fixture);
    const double t0 = ref.start(), tn = ref.end();
    nu_spline* bs = nurbs_test::buildSpline(fixture);
    nu_bs_chv_ln(bs, 10.0, 12.5);
    // The ends are compared exactly: they must be stored as given, not computed as scale times
    // knot plus shift, which could round.
    EXPECT_EQ(*bs->node0->t, 10.0);
    EXPECT_EQ(*bs->noden->t, 12.5);
    // For the domain [-1, 3], t = 1 must land at 10 + 2.5 * 2 / 4 = 11.25.
    EXPECT_LT(nurbs_test::deviationFromReference(bs, fixture, 100,
                                                 [&](double t) { return 10.0 + 2.5 * (t - t0) / (tn - t0); }),
              1e-12)
        << fixture.name;
    // This acts on the spline already moved to [10, 12.5]. Linear maps compose to a linear map, so
    // the expected parameter can still be written from the original t0 and tn.
    nu_bs_chv_ln01(bs);
    EXPECT_EQ(*bs->node0->t, 0.0);
    EXPECT_EQ(*bs->noden->t, 1.0);
    EXPECT_LT(nurbs_test::deviationFromReference(bs, fixture, 100, [&](double t) { return (t - t0) / (tn - t0); }),
              1e-12)
        << fixture.name;
    drop(bs);
  }
}

TEST_F(ReparametrisationTest, ZeroLengthDomains)
{
  // chv_ln01 only shifts and still stores exactly 0 and 1; chv_ln refuses.
  nu_spline* bs = nurbs_test::buildSpline({"flat", 1, 1, 0, {0.0, 1e-17}, {0, 1}});
  const std::vector<double> before = snapshot(bs);
  // The two knots differ by 1e-17, so the refusal has to come from a tolerance and not from a test
  // for equal knots.
  nu_bs_chv_ln(bs, 0.0, 1.0);
  EXPECT_EQ(snapshot(bs), before);
  nu_bs_chv_ln01(bs);
  EXPECT_EQ(*bs->node0->t, 0.0);
  EXPECT_EQ(*bs->noden->t, 1.0);
  drop(bs);
}

TEST_F(ReparametrisationTest, FractionalLinearChangesKeepThePointSet)
{
  for (const auto& fixture : randomRational()) {
    nurbs_test::ReferenceSpline ref(fixture);
    const double t0 = ref.start(), tn = ref.end(), len = tn - t0;
    // x = 1 is the identity; values on either side of it bend the parameter in opposite
    // directions.
    for (double x : {0.3, 1.0, 2.5}) {
      nu_spline* bs = nurbs_test::buildSpline(fixture);
      ASSERT_EQ(nu_bs_chv_fln(bs, x), 1) << fixture.name;
      EXPECT_EQ(bs->rat, fixture.rat);
      EXPECT_EQ(*bs->node0->t, t0);
      EXPECT_EQ(*bs->noden->t, tn);
      // Both ends stay fixed for any positive x: u = 0 gives 0 and u = 1 gives 1. With x = 2.5, u
      // = 0.5 goes to 0.5 / 1.75, about 0.286.
      auto map = [&](double t) {
        const double u = (t - t0) / len;
        return t0 + len * u / (x + (1 - x) * u);
      };
      EXPECT_LT(nurbs_test::deviationFromReference(bs, fixture, 100, map), 1e-11) << fixture.name << " x " << x;
      drop(bs);
    }
    // s_to_t: the point at s is at t afterwards.
    nu_spline* bs = nurbs_test::buildSpline(fixture);
    // Moving u = 0.3 to 0.6 needs 0.3 / (x + 0.3 (1 - x)) = 0.6, so x = 2/7.
    const double s = t0 + 0.3 * len, t = t0 + 0.6 * len;
    ASSERT_EQ(nu_bs_s_to_t(bs, s, t), 1);
    const std::vector<double> expected = ref.evaluate(s, 0, false)[0];
    EXPECT_LT(nu_v_dist(nurbs_test::pointAt(bs, t).data(), expected.data(), bs->dim), 1e-12) << fixture.name;
    drop(bs);
  }
  // A polynomial spline leaves rational with rat 1.
  const auto poly = nurbs_test::makeFixture("p", 2, 2, 0, nurbs_test::clampedKnots(2, {1}, 0.0, 2.0));
  nu_spline* bs = nurbs_test::buildSpline(poly);
  // Equal s and t ask for the identity, so the form changes to rational while every point keeps
  // its parameter.
  ASSERT_EQ(nu_bs_s_to_t(bs, 1.0, 1.0), 1);
  EXPECT_EQ(bs->rat, 1);
  EXPECT_LT(nurbs_test::deviationFromReference(bs, poly), 1e-14);
  drop(bs);
}

TEST_F(ReparametrisationTest, RefusedChangesLeaveTheSplineUntouched)
{
  nu_spline* open = nurbs_test::buildSpline(nurbs_test::makeFixture("open", 3, 2, 1, nurbs_test::clampedKnots(3, {1}, 0.0, 2.0)));
  {
    nu_spline* bs = open;
    const std::vector<double> before = snapshot(bs);
    EXPECT_EQ(nu_bs_chv_fln(bs, 0.0), 0);
    EXPECT_EQ(nu_bs_chv_fln(bs, -1.0), 0);
    // NAN fails every ordered comparison, so a guard written as x <= 0 would let it through.
    EXPECT_EQ(nu_bs_chv_fln(bs, NAN), 0);
    // The map fixes both ends, so no positive finite x can bring an end to an interior parameter
    // or an interior point to an end.
    EXPECT_EQ(nu_bs_s_to_t(bs, 2.0, 1.0), 0);  // s at the end
    EXPECT_EQ(nu_bs_s_to_t(bs, 1.0, 0.0), 0);  // t at the start
    EXPECT_EQ(nu_bs_wtab(bs, -1.0, 1.0), 0);
    EXPECT_EQ(nu_bs_wtab(bs, 1.0, 0.0), 0);
    EXPECT_EQ(snapshot(bs), before);
  }
  EXPECT_EQ(nu_bs_chv_fln(nullptr, 1.0), 0);
  EXPECT_EQ(nu_bs_wtab(nullptr, 1.0, 1.0), 0);
  drop(open);
}

TEST_F(ReparametrisationTest, EndWeightsAndNormalisedWeights)
{
  // A polynomial spline asked for weights 1 and 1 is left polynomial.
  const auto poly = nurbs_test::makeFixture("p", 3, 2, 0, nurbs_test::clampedKnots(3, {1}, 0.0, 2.0));
  nu_spline* bs = nurbs_test::buildSpline(poly);
  EXPECT_EQ(nu_bs_wtab(bs, 1.0, 1.0), 1);
  EXPECT_EQ(bs->rat, 0);
  drop(bs);
  for (int rat : {1, -1}) {
    auto fixture = nurbs_test::makeFixture("w", 3, 3, rat, nurbs_test::clampedKnots(3, {0.5, 1.2}, 0.0, 2.0));
    // End weights 2 and 3.
    const std::size_t last = fixture.points.size() - 4;
    const double f0 = 2.0 / fixture.points[3], f1 = 3.0 / fixture.points[last + 3];
    // Only the weight is scaled for rat 1. For rat -1 the stored coordinates carry the weight and
    // must be scaled with it, or the end points would move.
    for (int k = rat == -1 ? 0 : 3; k < 4; ++k) {
      fixture.points[static_cast<std::size_t>(k)] *= f0;
      fixture.points[last + static_cast<std::size_t>(k)] *= f1;
    }
    bs = nurbs_test::buildSpline(fixture);
    ASSERT_EQ(nu_bs_wtab(bs, 1.0, 1.0), 1);
    EXPECT_EQ(bs->node0->Pw[3], 1.0);
    EXPECT_EQ(nurbs_test::lastNode(bs)->Pw[3], 1.0);
    EXPECT_EQ(bs->rat, rat);
    // The same point set: the change is the fractional-linear one with
    // x = (b c / (d a))^(1/m), end weights c = 2, d = 3 asked as a = b = 1.
    const double x = std::cbrt(2.0 / 3.0);
    // Here x is about 0.874, so the middle t = 1 moves to 1 / 0.937, about 1.067.
    auto map = [&](double t) {
      const double u = t / 2.0;
      return 2.0 * u / (x + (1 - x) * u);
    };
    EXPECT_LT(nurbs_test::deviationFromReference(bs, fixture, 100, map), 1e-12) << rat;
    // Normalising multiplies all weights by one common factor, which cancels in the quotient. The
    // point at 0.7 must therefore stay at 0.7, with no parameter map.
    const std::vector<double> middle = nurbs_test::pointAt(bs, 0.7);
    nu_bs_nrm_wts(bs);
    double sum = 0;
    for (const nu_cnode* c = bs->node0; c; c = c->next) sum += std::fabs(c->Pw[3]);
    // The chain from node0 holds n + m control points, so this is the mean absolute weight.
    EXPECT_NEAR(sum / (bs->n + bs->m), 1.0, 1e-14);
    EXPECT_LT(nu_v_dist(nurbs_test::pointAt(bs, 0.7).data(), middle.data(), 3), 1e-12) << rat;
    drop(bs);
  }
}

}  // namespace
