/*
 * Checks that a ring of curve pieces is merged into one spline where the pieces meet, and is
 * otherwise given a common degree, rational form and running parameter. Each test builds a ring,
 * calls nu_bs_from_bsl and then looks at the ring that is left. Points are read through the
 * reference evaluator, not the kernel's own.
 */
#include "nurbs/curves/chain_unification.h"

#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace nurbs_test;

class ChainUnification : public KernelTest {};

nu_spline* ringOf(const std::vector<nu_spline*>& pieces)
{
  nu_spline* first = nullptr;
  for (nu_spline* s : pieces) nu_ring::appendToRing(first, s);
  return first;
}

std::vector<double> pointAt(const nu_spline* bs, double t)
{
  const SplineFixture f = readBack(bs);
  const ReferenceSpline r(f);
  return r.evaluate(t, 0, t >= r.end())[0];
}

TEST_F(ChainUnification, LinesMeetingEndToEndBecomeOneSpline)
{
  // The second piece comes in on [5, 6] and is moved to follow the first, so the result runs over
  // [0, 2] with the corner at 1.
  nu_spline* first = ringOf({segment(0, 0, 1, 0, 0, 1), segment(1, 0, 1, 1, 5, 6)});
  ASSERT_EQ(nu_bs_from_bsl(first), first);
  // A spline that is its own next is a ring of one.
  ASSERT_EQ(first->next, first);
  EXPECT_EQ(first->m, 1);
  EXPECT_EQ(*first->node0->t, 0.0);
  EXPECT_EQ(*first->noden->t, 2.0);
  const std::vector<std::vector<double>> expected{{0, 0}, {1, 0}, {1, 1}};
  for (double t : {0.0, 1.0, 2.0})
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(pointAt(first, t)[k], expected[static_cast<std::size_t>(t)][k], 1e-12) << t;
  drop(first);
  EXPECT_EQ(nu_bs_from_bsl(nullptr), nullptr);
}

TEST_F(ChainUnification, CollinearPiecesLoseTheirJoinKnot)
{
  // The pieces have lengths 1 and 2 over equal parameter ranges. The join can go only if the
  // parameter is adapted to that, so the end is read from noden below.
  nu_spline* first = ringOf({segment(0, 0, 1, 0, 0, 1), segment(1, 0, 3, 0, 0, 1)});
  ASSERT_EQ(nu_bs_from_bsl(first), first);
  ASSERT_EQ(first->next, first);
  EXPECT_EQ(first->n, 1);
  EXPECT_NEAR(pointAt(first, *first->noden->t)[0], 3.0, 1e-12);
  drop(first);
}

TEST_F(ChainUnification, PiecesWithAGapStayApartWithOneStructure)
{
  // A quadratic, then a rational line that starts elsewhere.
  nu_spline* quad = buildSpline({"quadratic", 2, 2, 0, {0, 0, 2, 2}, {0, 0, 1, 2, 2, 0}});
  nu_spline* line = buildSpline({"rational line", 1, 2, 1, {4, 5}, {3, 0, 2, 4, 1, 1}});
  nu_spline* first = ringOf({quad, line});
  // The line is raised to degree 2 and the quadratic becomes rational, yet both keep their shape.
  ASSERT_EQ(nu_bs_from_bsl(first), first);
  ASSERT_EQ(nu_ring::members(first).size(), 2u);
  nu_spline* second = first->next;
  EXPECT_EQ(second->m, 2);
  EXPECT_EQ(first->rat, 1);
  EXPECT_EQ(second->rat, 1);
  EXPECT_EQ(*second->node0->t, 2.0);  // laid after the first piece
  EXPECT_EQ(*second->noden->t, 3.0);
  const auto mid = pointAt(second, 2.5);
  // The line's midpoint in its own rational parameter: (3·2 + 4·1) / 3,
  // (0·2 + 1·1) / 3.
  EXPECT_NEAR(mid[0], 10.0 / 3.0, 1e-12);
  EXPECT_NEAR(mid[1], 1.0 / 3.0, 1e-12);
  const auto start = pointAt(first, 0.0);
  EXPECT_NEAR(start[0], 0.0, 1e-12);
  nu_db_bs_loop(&first);
}

}  // namespace
