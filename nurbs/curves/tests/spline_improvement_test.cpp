/*
 * Exercises the three switches of jxw_improve_bs one at a time: rescaling the domain to the
 * control polygon length, evening out speeds at joints, and removing knots within a tolerance. One
 * further test turns all three on for a spline shrunk to a point. Each test records the shape or
 * size before the call and compares afterwards, since the spline is changed in place.
 */
#include "nurbs/curves/spline_improvement.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/domain_shrinking.h"
#include "nurbs/curves/knot_insertion.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;
using Vec = std::vector<double>;

class SplineImprovement : public KernelTest {};

Vec domainOf(nu_spline* bs)
{
  Vec d(2);
  nu_domain(O(bs), d.data());
  return d;
}

// Length of the first derivative at t, taken from the left or from the right. The two differ at a
// knot of full multiplicity, where the derivative may jump.
double speed(nu_spline* bs, double t, bool left)
{
  Vec P(static_cast<std::size_t>(bs->dim)), D(static_cast<std::size_t>(bs->dim));
  if (left) nu_evalb1_1(t, O(bs), P.data(), D.data());
  else nu_eval1_1(t, O(bs), P.data(), D.data());
  double s = 0;
  for (double x : D) s += x * x;
  return std::sqrt(s);
}

// The point set of a spline at dense samples of its own domain.
std::vector<Vec> trace(nu_spline* bs)
{
  // The domain is read afresh, so sample i sits at the same fraction i / 64 before and after a
  // rescaling, though the parameter itself differs.
  const Vec d = domainOf(bs);
  std::vector<Vec> out;
  for (int i = 0; i <= 64; ++i) {
    Vec X(static_cast<std::size_t>(bs->dim));
    nu_eval1_0(d[0] + (d[1] - d[0]) * i / 64.0, O(bs), X.data());
    out.push_back(X);
  }
  return out;
}

TEST_F(SplineImprovement, RescaleGivesTheControlPolygonLength)
{
  nu_spline* bs = buildSpline(splineCatalogue()[2]);
  // Measured before the call, as it is the expected upper end of the new domain.
  const double L = jxw_length_polygon(bs);
  ASSERT_GT(L, 0.0);
  const auto ends = trace(bs);
  jxw_improve_bs(bs, 1, 0, 0, 0.0);
  EXPECT_EQ(domainOf(bs), (Vec{0.0, L}));
  const auto after = trace(bs);
  EXPECT_NEAR(after.front()[0], ends.front()[0], 1e-12);
  EXPECT_NEAR(after.back()[0], ends.back()[0], 1e-12);
  drop(bs);
}

TEST_F(SplineImprovement, CoincidentControlPointsAreLeftAlone)
{
  SplineFixture f = makeFixture("point", 3, 2, 0, clampedKnots(3, {0.5, 0.5, 0.5}, 0.0, 1.0));
  // Coordinates alternate 1, 2, so every control point is (1, 2) and the polygon length is 0.
  // Rescaling to that length would collapse the domain, and no speed exists to match at the triple
  // knot.
  for (std::size_t i = 0; i < f.points.size(); ++i) f.points[i] = i % 2 ? 2.0 : 1.0;
  nu_spline* bs = buildSpline(f);
  const int n = bs->n;
  jxw_improve_bs(bs, 1, 1, 1, 1.0);
  EXPECT_EQ(bs->n, n);
  EXPECT_EQ(domainOf(bs), (Vec{0.0, 1.0}));
  drop(bs);
}

TEST_F(SplineImprovement, EvenOutMatchesSpeedsAtJointsAndKeepsTheDomain)
{
  // Two cubic pieces on [0, 1] and [1, 2] at a triple knot, the second
  // traversed at a quarter of the first's speed (its points crowd).
  SplineFixture f = makeFixture("joint", 3, 2, 0, clampedKnots(3, {1, 1, 1}, 0.0, 2.0));
  f.points = {0, 0, 1, 0, 2, 0, 3, 0, 3.25, 0, 3.5, 0, 3.75, 0};
  nu_spline* bs = buildSpline(f);
  // Control points lie 1 apart in the first piece and 0.25 in the second, over spans of equal
  // length. The speeds are 3 * 1 = 3 and 3 * 0.25 = 0.75, hence the ratio 4.
  ASSERT_NEAR(speed(bs, 1.0, true) / speed(bs, 1.0, false), 4.0, 1e-12);
  const auto shape = trace(bs);
  jxw_improve_bs(bs, 0, 1, 0, NU_tol_knot);
  EXPECT_NEAR(domainOf(bs)[0], 0.0, 1e-15);
  EXPECT_NEAR(domainOf(bs)[1], 2.0, 1e-12);
  // The joint moved; find it and compare speeds.
  nu_cnode* c = bs->node0->next;
  // Read after the call because the knot value has changed. Equal speeds on [0, 2] with the same
  // control points need the joint at 1.6: 3 / 1.6 = 0.75 / 0.4 = 1.875.
  const double joint = *c->t;
  EXPECT_NEAR(speed(bs, joint, true), speed(bs, joint, false), 1e-9);
  // Same point set: ends, and the joint point still (3, 0).
  Vec X(2);
  nu_eval1_0(joint, O(bs), X.data());
  EXPECT_NEAR(X[0], 3.0, 1e-12);
  const auto after = trace(bs);
  EXPECT_NEAR(after.back()[0], shape.back()[0], 1e-12);

  // Without a full-multiplicity knot nothing is re-parametrised.
  nu_spline* smooth = buildSpline(splineCatalogue()[2]);
  const auto before = trace(smooth);
  jxw_improve_bs(smooth, 0, 1, 0, NU_tol_knot);
  const auto same = trace(smooth);
  // Exact equality, as an untouched spline must evaluate to the same bits.
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i], same[i]);
  drop(smooth);
  drop(bs);
}

TEST_F(SplineImprovement, RemovesKnotsThatTheShapeDoesNotNeed)
{
  const SplineFixture f = splineCatalogue()[2];
  nu_spline* bs = buildSpline(f);
  const int n = bs->n;
  const auto shape = trace(bs);
  // The shape was sampled before these insertions, so the final comparison covers insertion and
  // removal together. The asserts make sure there is something to remove.
  ASSERT_EQ(nu_bs_add_knot(0.8, 2, bs, NU_tol_knot), 2);
  ASSERT_EQ(nu_bs_add_knot(2.6, 1, bs, NU_tol_knot), 1);
  jxw_improve_bs(bs, 0, 0, 1, 1e-9);
  EXPECT_EQ(bs->n, n);
  // The search hint must be back at the first node, since a hint left on a removed node would
  // dangle.
  EXPECT_EQ(bs->node, bs->node0);
  const auto after = trace(bs);
  for (std::size_t i = 0; i < shape.size(); ++i)
    for (std::size_t k = 0; k < shape[i].size(); ++k) EXPECT_NEAR(after[i][k], shape[i][k], 1e-9);
  drop(bs);
}

}  // namespace
