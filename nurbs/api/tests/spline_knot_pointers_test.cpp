#include "nurbs/api/spline_knot_pointers.h"

#include "nurbs/tests/shape_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using KnotPointersTest = nurbs_test::KernelTest;

// A spline of degree m whose nodes each own a double with the given value.
nu_spline* separate(int m, const std::vector<double>& knots)
{
  const int n = static_cast<int>(knots.size()) - 2 * m + 1;
  nu_spline* bs = nu_bld_bs(1, nullptr, nullptr, 0, m, n, 0, -2);
  std::size_t i = 0;
  for (nu_cnode* c = NUI_getFirstSplineNode(bs); c; c = c->next) c->t = nu_bld_knot(knots[i++]);
  int k = 0;
  for (nu_cnode* c = bs->node0; c; c = c->next) c->Pw[0] = k++;
  return bs;
}

using nurbs_test::knotRuns;
using Runs = nurbs_test::KnotRuns;

TEST_F(KnotPointersTest, JoiningTable)
{
  nu_spline* bs = separate(3, {0, 0, 0, 1, 2, 2, 2});
  NUI_joinSplineKnotPointers(bs);
  EXPECT_EQ(knotRuns(bs), (Runs{{0, 3}, {1, 1}, {2, 3}}));
  EXPECT_EQ(NUI_getLargestSplineKnot(bs), 2.0);
  nurbs_test::drop(bs);

  bs = separate(2, {0, 0, 0.5, 0.5 + 1e-12, 1, 1});
  NUI_joinSplineKnotPointers(bs);
  EXPECT_EQ(knotRuns(bs), (Runs{{0, 2}, {0.5, 2}, {1, 2}}));
  nurbs_test::drop(bs);

  // Four equal interior knots on a cubic of several spans: one node and
  // one control point go.
  bs = separate(3, {0, 0, 0, 1, 1, 1, 1, 2, 3, 3, 3});
  const int n = bs->n;
  NUI_joinSplineKnotPointers(bs);
  EXPECT_EQ(bs->n, n - 1);
  EXPECT_EQ(knotRuns(bs), (Runs{{0, 3}, {1, 3}, {2, 1}, {3, 3}}));
  nurbs_test::drop(bs);

  // A zero-length first span: node0 keeps its knot, the next run moves up.
  for (double base : {0.0, 1e6}) {
    bs = separate(2, {base, base, base, base + 1, base + 1});
    NUI_joinSplineKnotPointers(bs);
    const Runs r = knotRuns(bs);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], (std::pair<double, int>{base, 2}));
    // The gap as the doubles near the base can hold it.
    EXPECT_NEAR(r[1].first - base, base > 0 ? 1e-9 : 2e-10, base > 0 ? 1.2e-10 : 1e-25);
    nurbs_test::drop(bs);
  }
  EXPECT_EQ(NUI_getFirstSplineNode(nullptr), nullptr);
  EXPECT_EQ(NUI_getLastSplineNode(nullptr), nullptr);
  EXPECT_EQ(NUI_getLargestSplineKnot(nullptr), 0.0);
}

TEST_F(KnotPointersTest, SeparatingAndJoiningKeepsTheCatalogue)
{
  for (const auto& fixture : nurbs_test::splineCatalogue()) {
    nu_spline* bs = nurbs_test::buildSpline(fixture);
    NUI_separateSplineKnotPointers(bs);
    for (const nu_cnode* c = NUI_getFirstSplineNode(bs); c && c->next; c = c->next) EXPECT_NE(c->t, c->next->t);
    NUI_joinSplineKnotPointers(bs);
    for (const nu_cnode* c = NUI_getFirstSplineNode(bs); c && c->next; c = c->next)
      if (*c->t == *c->next->t) {
        EXPECT_EQ(c->t, c->next->t) << fixture.name;
      }
    EXPECT_LT(nurbs_test::deviationFromReference(bs, fixture), 1e-13) << fixture.name;
    nurbs_test::drop(bs);
  }
}

}  // namespace
