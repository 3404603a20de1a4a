#include "nurbs/api/spline_node_editing.h"

#include "nurbs/api/multiplicity_queries.h"
#include "nurbs/api/spline_node_helpers.h"
#include "nurbs/core/parametric.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using SplineNodeEditingTest = nurbs_test::KernelTest;
using P2 = std::array<double, 2>;

// A clamped planar spline of degree m through the control points.
nu_spline* through(int m, const std::vector<P2>& points)
{
  std::vector<double> flat;
  for (const P2& p : points) flat.insert(flat.end(), p.begin(), p.end());
  return nurbs_test::clampedThrough(m, 2, flat);
}

int nodeCount(const nu_spline* bs)
{
  int count = 0;
  for (const nu_cnode* c = NUI_getFirstNode(bs); c; c = c->next) ++count;
  return count;
}

std::array<double, 3> pointAt(nu_spline* bs, double t)
{
  std::array<double, 3> P{};
  nu_eval1_0(t, O(bs), P.data());
  return P;
}

TEST_F(SplineNodeEditingTest, CoincidentEndPointsAreRemoved)
{
  nu_spline* bs = through(3, {{0, 0}, {0, 0}, {0, 0}, {1, 2}, {2, -1}, {3, 1}, {4, 4}, {4, 4}, {4, 4}});
  ASSERT_EQ(NUI_cvMultiplicity(O(bs), 0.0, 0), 3);
  ASSERT_EQ(NUI_cvMultiplicity(O(bs), *bs->noden->t, 0), 3);
  const auto start = pointAt(bs, *bs->node0->t), end = pointAt(bs, *bs->noden->t);
  const int n = bs->n;
  EXPECT_EQ(NUI_cleanMultipleCVs(bs, 1, 1), 0);
  EXPECT_EQ(bs->n, n - 4);
  EXPECT_EQ(nodeCount(bs), bs->n + 2 * bs->m - 1);
  EXPECT_EQ(NUI_cvMultiplicity(O(bs), *bs->node0->t, 0), 1);
  EXPECT_EQ(NUI_cvMultiplicity(O(bs), *bs->noden->t, 0), 1);
  // The clamped ends stay where they were.
  const auto start2 = pointAt(bs, *bs->node0->t), end2 = pointAt(bs, *bs->noden->t);
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(start2[k], start[k], 1e-12);
    EXPECT_NEAR(end2[k], end[k], 1e-12);
  }
  // The end runs of knots are whole again.
  EXPECT_EQ(NUI_knotMultiplicity(O(bs), *bs->node0->t, 0), 3);
  EXPECT_EQ(NUI_knotMultiplicity(O(bs), *bs->noden->t, 0), 3);
  nurbs_test::drop(bs);
}

TEST_F(SplineNodeEditingTest, CleaningStopsBeforeTheLastSpan)
{
  nu_spline* bs = through(3, {{0, 0}, {0, 0}, {0, 0}, {1, 2}});
  EXPECT_EQ(NUI_cleanMultipleCVs(bs, 1, 0), 1);
  EXPECT_EQ(bs->n, 1);
  EXPECT_EQ(nodeCount(bs), bs->n + 2 * bs->m - 1);
  nurbs_test::drop(bs);
  EXPECT_EQ(NUI_cleanMultipleCVs(nullptr, 1, 1), -1);
}

TEST_F(SplineNodeEditingTest, AppendingAndUndoingIsARoundTrip)
{
  nu_spline* bs = through(2, {{0, 0}, {1, 1}, {2, 0}, {3, 1}});
  nu_spline* original = through(2, {{0, 0}, {1, 1}, {2, 0}, {3, 1}});
  nu_spline* source = through(2, {{5, 5}, {6, 6}, {7, 5}, {8, 6}});
  const int n = bs->n;
  nu_cnode* oldNoden = bs->noden;
  // node0 .. noden of the source: three nodes, two knot values shared by
  // the last two.
  nu_cnode* result = NUI_appendNodes(bs, source->node0->next, 3, 10.0);
  EXPECT_EQ(bs->n, n + 3);
  EXPECT_EQ(nodeCount(bs), bs->n + 2 * bs->m - 1);
  EXPECT_EQ(result, oldNoden->next->next);
  EXPECT_EQ(bs->noden, oldNoden->next->next->next);
  nu_cnode* last = NUI_getLastNode(bs);
  EXPECT_EQ(last->Pw[0], 8.0);
  EXPECT_EQ(*last->t, 12.0);
  EXPECT_EQ(last->t, last->prev->t);  // the source's shared end knot stays shared
  EXPECT_EQ(NUI_appendNodes_undo(bs, 3), 0);
  EXPECT_EQ(bs->n, n);
  EXPECT_EQ(bs->noden, oldNoden);
  EXPECT_EQ(NUI_areCVsEqual(bs, original, 1), 1);
  for (nu_spline* s : {bs, original, source}) nurbs_test::drop(s);
}

TEST_F(SplineNodeEditingTest, PeriodicOverlap)
{
  nu_spline* bs = nurbs_test::periodicCubic();
  bs->node0->Pw[0] += 0.5;
  bs->node0->next->Pw[1] -= 0.25;
  EXPECT_EQ(NUI_ensurePeriodicOverlap(bs), 0);
  const nu_cnode* a = bs->node0;
  const nu_cnode* b = bs->noden;
  for (int i = 0; i < bs->m; ++i, a = a->next, b = b->next) {
    EXPECT_EQ(a->Pw[0], b->Pw[0]) << i;
    EXPECT_EQ(a->Pw[1], b->Pw[1]) << i;
  }
  nurbs_test::drop(bs);

  nu_spline* open = through(2, {{0, 0}, {1, 1}, {2, 0}, {0, 0}});
  open->form = 0;
  nu_spline* copy = through(2, {{0, 0}, {1, 1}, {2, 0}, {0, 0}});
  EXPECT_EQ(NUI_ensurePeriodicOverlap(open), -1);
  EXPECT_EQ(NUI_areCVsEqual(open, copy, 1), 1);
  nurbs_test::drop(open);
  nurbs_test::drop(copy);
}

}  // namespace
