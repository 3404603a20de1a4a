#include "nurbs/api/spline_knot_helpers.h"

#include "nurbs/api/spline_knot_pointers.h"
#include "nurbs/core/parametric.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

using SplineKnotHelpersTest = nurbs_test::KernelTest;
using nurbs_test::SplineFixture;
using nurbs_test::knotRuns;
using Runs = nurbs_test::KnotRuns;

// A one-dimensional spline of degree m on the knots (equal neighbours
// sharing one double), control points 0, 1, 2, ...
nu_spline* onKnots(int m, std::vector<double> knots)
{
  SplineFixture f = nurbs_test::makeFixture("knots", m, 2, 0, std::move(knots));
  return nurbs_test::buildSpline(f);
}

// The same with every node owning its double.
nu_spline* separated(int m, std::vector<double> knots)
{
  nu_spline* bs = onKnots(m, std::move(knots));
  NUI_separateSplineKnotPointers(bs);
  return bs;
}

TEST_F(SplineKnotHelpersTest, LargestKnot)
{
  struct Case {
    const char* name;
    int m;
    std::vector<double> knots;
    double expected;
  } cases[] = {
      {"domain [0, 0]", 1, {0, 0}, 1e-10},
      {"domain [-5, 2]", 2, {-5, -5, 2, 2}, 5},
      {"end knot larger", 1, {1, 3}, 3},
  };
  for (const Case& c : cases) {
    nu_spline* bs = onKnots(c.m, c.knots);
    EXPECT_EQ(NUI_getLargestKnot(bs), c.expected) << c.name;
    nurbs_test::drop(bs);
  }
  EXPECT_EQ(NUI_getLargestKnot(nullptr), 1e-10);
}

TEST_F(SplineKnotHelpersTest, SeparatingGivesEveryNodeItsOwnDouble)
{
  nu_spline* bs = onKnots(3, {0, 0, 0, 1, 1, 1, 2, 2, 2});
  NUI_knotPointersSeparate(bs);
  std::set<const double*> seen;
  int nodes = 0;
  for (const nu_cnode* c = NUI_getFirstSplineNode(bs); c; c = c->next, ++nodes) seen.insert(c->t);
  EXPECT_EQ(static_cast<int>(seen.size()), nodes);
  EXPECT_EQ(knotRuns(bs), (Runs{{0, 1}, {0, 1}, {0, 1}, {1, 1}, {1, 1}, {1, 1}, {2, 1}, {2, 1}, {2, 1}}));
  nurbs_test::drop(bs);
}

TEST_F(SplineKnotHelpersTest, JoiningWithinTheTolerance)
{
  // 1 + 1e-12 joins the 1 before it and takes its value.
  nu_spline* bs = separated(3, {0, 0, 0, 1, 1 + 1e-12, 2});
  NUI_knotPointersJoin(bs);
  EXPECT_EQ(knotRuns(bs), (Runs{{0, 3}, {1, 2}, {2, 1}}));
  nurbs_test::drop(bs);

  // noden keeps its own double even next to an equal knot.
  bs = separated(2, {0, 0, 1, 1 + 1e-12, 2});
  ASSERT_EQ(*bs->noden->t, 1 + 1e-12);
  NUI_knotPointersJoin(bs);
  EXPECT_EQ(knotRuns(bs), (Runs{{0, 2}, {1, 1}, {1 + 1e-12, 1}, {2, 1}}));
  nurbs_test::drop(bs);

  // A wide tolerance joins whole runs, still not noden to its predecessor.
  bs = separated(2, {0, 0.05, 0.1, 1, 1.05, 3});
  NUI_knotPointersJoinTol(bs, 0.15);
  EXPECT_EQ(knotRuns(bs), (Runs{{0, 3}, {1, 1}, {1.05, 1}, {3, 1}}));
  nurbs_test::drop(bs);
}

TEST_F(SplineKnotHelpersTest, SpreadingCoincidentKnots)
{
  nu_spline* bs = onKnots(3, {0, 0, 0, 0.5, 0.5, 1, 1, 1});
  double* last = NUI_knotValuesSeparate(bs, 0.01, 1);
  EXPECT_EQ(last, nurbs_test::lastNode(bs)->t);
  const Runs got = knotRuns(bs);
  const Runs expected{{0, 3}, {0.5, 1}, {0.51, 1}, {1.01, 3}};
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].first, expected[i].first, 1e-14) << i;
    EXPECT_EQ(got[i].second, expected[i].second) << i;
  }
  nurbs_test::drop(bs);
}

TEST_F(SplineKnotHelpersTest, ScalingAboutTheFirstKnotKeepsTheShape)
{
  nu_spline* bs = onKnots(3, {1, 1, 1, 1.5, 2.25, 3, 3, 3});
  const SplineFixture before = nurbs_test::readBack(bs);
  EXPECT_EQ(NUI_knotsScale(bs, 2), 1);
  EXPECT_EQ(knotRuns(bs), (Runs{{1, 3}, {2, 1}, {3.5, 1}, {5, 3}}));
  const nurbs_test::ReferenceSpline reference(before);
  for (int i = 0; i <= 20; ++i) {
    const double t = 1 + 2.0 * i / 20;
    double P[3] = {0, 0, 0};
    ASSERT_GE(nu_eval1_0(1 + 2 * (t - 1), O(bs), P), 0);
    const auto expected = reference.evaluate(t, 0, i == 20)[0];
    EXPECT_NEAR(P[0], expected[0], 1e-12) << t;
    EXPECT_NEAR(P[1], expected[1], 1e-12) << t;
  }
  nurbs_test::drop(bs);
}

}  // namespace
