/*
 * Spreads or removes multiple knots and compares the result with literal knot values, on a cubic
 * over [0, 1] and on a surface with a double knot in u. The spread calls work on the current node,
 * so a test sets bs->node or srf->node before calling them. Results are read back as runs, a run
 * being a distinct knot value with its number of copies.
 */
#include "nurbs/api/multiple_knots.h"

#include "nurbs/core/predicates.h"
#include "nurbs/core/surface.h"
#include "nurbs/tests/shape_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

namespace {

using MultipleKnotsTest = nurbs_test::KernelTest;
using nurbs_test::KnotRuns;

// A cubic over [0, 1] with a double knot at 0.5.
nu_spline* cubicWithDoubleKnot()
{
  return nurbs_test::buildSpline(
      nurbs_test::makeFixture("double knot", 3, 2, 0, nurbs_test::clampedKnots(3, {0.5, 0.5}, 0, 1)));
}

// Returns the first node that holds t, or null when none does. The comparison is exact, which
// suits 0.5 because the fixture is given the same literal.
nu_cnode* nodeWithKnot(nu_spline* bs, double t)
{
  for (nu_cnode* c = bs->node0; c; c = c->next)
    if (*c->t == t) return c;
  return nullptr;
}

TEST_F(MultipleKnotsTest, DoubleKnotSpreadsIntoItsNeighbours)
{
  nu_spline* bs = cubicWithDoubleKnot();
  bs->node = nodeWithKnot(bs, 0.5);
  EXPECT_EQ(NUI_removeMultCnode(bs, 1), 0);
  const KnotRuns runs = nurbs_test::knotRuns(bs);
  // The five runs are 0, 0.45, 0.5, 0.55 and 1, since the ends of the domain count too.
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_NEAR(runs[1].first, 0.45, 1e-12);
  EXPECT_EQ(runs[2], (std::pair<double, int>{0.5, 1}));
  EXPECT_NEAR(runs[3].first, 0.55, 1e-12);
  // Both neighbours are present as runs, so a sum of 2 means one copy each: the double knot has
  // become three simple ones.
  EXPECT_EQ(runs[1].second + runs[3].second, 2);
  ASSERT_NE(bs->node, nullptr);
  EXPECT_EQ(*bs->node->t, 0.5);
  nurbs_test::drop(bs);
}

TEST_F(MultipleKnotsTest, SpreadTypesGiveTheirKnots)
{
  const struct {
    int type;
    std::vector<double> inner;  // the interior knots afterwards, one copy each
  } rows[] = {{0, {}}, {2, {0.39, 0.49, 0.5, 0.51, 0.61}}};
  // Type 0 leaves no interior knot, so just the two end runs remain; type 2 leaves five simple
  // knots and seven runs.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.type);
    nu_spline* bs = cubicWithDoubleKnot();
    bs->node = nodeWithKnot(bs, 0.5);
    EXPECT_EQ(NUI_removeMultCnode(bs, row.type), 0);
    const KnotRuns runs = nurbs_test::knotRuns(bs);
    ASSERT_EQ(runs.size(), row.inner.size() + 2);
    for (std::size_t i = 0; i < row.inner.size(); ++i) {
      EXPECT_NEAR(runs[i + 1].first, row.inner[i], 1e-12);
      EXPECT_EQ(runs[i + 1].second, 1);
    }
    nurbs_test::drop(bs);
  }
}

TEST_F(MultipleKnotsTest, UnknownSpreadTypeChangesNothing)
{
  nu_spline* bs = cubicWithDoubleKnot();
  bs->node = nodeWithKnot(bs, 0.5);
  const KnotRuns before = nurbs_test::knotRuns(bs);
  EXPECT_EQ(NUI_removeMultCnode(bs, 3), -1);
  EXPECT_EQ(nurbs_test::knotRuns(bs), before);
  nurbs_test::drop(bs);
}

TEST_F(MultipleKnotsTest, KnotOutsideTheDomainIsNotRemoved)
{
  nu_spline* bs = cubicWithDoubleKnot();
  const KnotRuns before = nurbs_test::knotRuns(bs);
  // The result is the number of knots removed, so 0 means nothing happened, unlike the 0 that the
  // spread calls return on success.
  EXPECT_EQ(NUI_removeKnot(bs, bs->node0->prev, 2), 0);
  EXPECT_EQ(nurbs_test::knotRuns(bs), before);
  nurbs_test::drop(bs);
}

TEST_F(MultipleKnotsTest, RemovedKnotOfAPeriodicSplineKeepsItPeriodic)
{
  nu_spline* bs = nurbs_test::periodicCubic();
  // Read before the call, because removing a knot lowers bs->n.
  const int spans = bs->n;
  EXPECT_EQ(NUI_removeKnot(bs, bs->node0, 2), 1);
  EXPECT_EQ(bs->n, spans - 1);
  EXPECT_EQ(nu_q_bsp(bs, 1e-9, 1e-9), 2);
  nurbs_test::drop(bs);
}

TEST_F(MultipleKnotsTest, SurfaceDoubleUKnotSpreads)
{
  nu_surface* srf = nurbs_test::buildSurface(nurbs_test::gridSurface(
      "double u knot", 3, 1, nurbs_test::clamped(3, {0.5, 0.5}, 0, 1), nurbs_test::clamped(1, {}, 0, 1),
      [](int i, int j) { return std::array<double, 3>{double(i), double(j), 0.3 * i * i - 0.1 * j}; }));
  // Stops at the first of the two equal u knots. The loop has no end test and relies on the
  // fixture containing 0.5.
  nu_snode* s = srf->node0;
  while (*s->u != 0.5) s = s->unext;
  srf->node = s;
  EXPECT_EQ(NUI_removeMultSnodeU(srf, 4), -1);
  EXPECT_EQ(NUI_removeMultSnodeU(srf, 1), 0);
  // Walking in u up to and including noden, equal neighbours are collapsed, so the list holds
  // distinct values and says nothing about multiplicity.
  std::vector<double> knots;
  for (nu_snode* c = srf->node0; c != srf->noden->unext && c; c = c->unext)
    if (knots.empty() || knots.back() != *c->u) knots.push_back(*c->u);
  ASSERT_EQ(knots.size(), 5u);
  EXPECT_NEAR(knots[1], 0.45, 1e-12);
  EXPECT_EQ(knots[2], 0.5);
  EXPECT_NEAR(knots[3], 0.55, 1e-12);
  nurbs_test::drop(srf);
}

}  // namespace
