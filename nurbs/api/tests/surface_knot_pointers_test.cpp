#include "nurbs/api/surface_knot_pointers.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using SurfaceKnotPointersTest = nurbs_test::KernelTest;
using Runs = std::vector<std::pair<double, int>>;

// A cubic-by-linear surface whose columns each own a u double with the
// given value (v knots shared as usual).
nu_surface* separateColumns(const std::vector<double>& uknots)
{
  const int mu = 3;
  nurbs_test::SurfaceFixture f = nurbs_test::makeSurface("columns", mu, 1, 3, 0, uknots, {0, 1});
  nu_surface* s = nurbs_test::buildSurface(f);
  std::vector<double*> shared;
  for (nu_snode* c = NUI_getFirstSurfaceNode(s); c; c = c->unext)
    if (shared.empty() || shared.back() != c->u) shared.push_back(c->u);
  std::size_t k = 0;
  for (nu_snode* c = NUI_getFirstSurfaceNode(s); c; c = c->unext, ++k) {
    double* own = nu_bld_knot(uknots[k]);
    for (nu_snode* n = c; n; n = n->vnext) n->u = own;
  }
  for (double* old : shared) nu_dal_dbl(&old, 1);
  return s;
}

// Run lengths and values of the u doubles along the first row; every node
// of a column must hold its column's double.
Runs uRuns(const nu_surface* s)
{
  Runs out;
  for (nu_snode* c = NUI_getFirstSurfaceNode(s); c; c = c->unext) {
    for (nu_snode* n = c; n; n = n->vnext) EXPECT_EQ(n->u, c->u);
    if (c->uprev && c->uprev->u == c->u)
      ++out.back().second;
    else
      out.push_back({*c->u, 1});
  }
  return out;
}

TEST_F(SurfaceKnotPointersTest, JoiningSharesEqualAndNearlyEqualKnots)
{
  struct Case {
    std::vector<double> knots;
    Runs want;
    bool spaced = true;  // distinct knots at least the knot tolerance apart
  } cases[] = {
      {{0, 0, 0, 1, 2, 2, 2}, {{0, 3}, {1, 1}, {2, 3}}},
      {{0, 0, 0, 0.5, 0.5 + 1e-12, 1, 1, 1}, {{0, 3}, {0.5, 2}, {1, 3}}},
      // A run longer than the degree keeps its nodes: the extra column
      // moves 1e-10 up.
      {{0, 0, 0, 0.5, 0.5, 0.5, 0.5, 1, 1, 1}, {{0, 3}, {0.5, 3}, {0.5 + 1e-10, 1}, {1, 3}}, false},
  };
  for (const Case& k : cases) {
    nu_surface* s = separateColumns(k.knots);
    NUI_joinKnotPointersInU(s);
    const Runs got = uRuns(s);
    ASSERT_EQ(got.size(), k.want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].first, k.want[i].first, 1e-15);
      EXPECT_EQ(got[i].second, k.want[i].second);
    }
    const int check = nu_check(reinterpret_cast<nu_ob*>(s));
    EXPECT_TRUE(!k.spaced || check == 0 || check == 55) << check;  // sound but for G1
    nurbs_test::drop(s);
  }
}

TEST_F(SurfaceKnotPointersTest, OverMultipleKnotsAreRemovedAndTheWalkersFindTheCorners)
{
  // A shared run of four on a cubic: removal drops one column and a span.
  nurbs_test::SurfaceFixture f = nurbs_test::makeSurface(
      "over", 3, 2, 3, 0, nurbs_test::clamped(3, {0.5, 0.5, 0.5, 0.5}, 0, 1), nurbs_test::clamped(2, {}, 0, 1));
  nu_surface* s = nurbs_test::buildSurface(f);
  const int nu = s->nu;
  NUI_removeOverMultipleKnotsInU(s);
  EXPECT_EQ(s->nu, nu - 1);
  EXPECT_EQ(s->node, s->node0);
  const Runs got = uRuns(s);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1].second, 3);
  // The v direction has nothing to remove.
  NUI_removeOverMultipleKnotsInV(s);
  EXPECT_EQ(s->nv, 1);

  EXPECT_EQ(NUI_getFirstSurfaceNode(s), nu_srf_first_node(s));
  nu_snode* last = NUI_getLastSurfaceNode(s);
  EXPECT_EQ(last->unext, nullptr);
  EXPECT_EQ(last->vnext, nullptr);
  EXPECT_EQ(NUI_getLastSurfaceNodeU(s->node0), NUI_getLastSurfaceNodeU(s->node0->vnext)->vprev);
  EXPECT_EQ(NUI_getFirstSurfaceNodeV(s->noden)->vprev, nullptr);
  EXPECT_EQ(NUI_getLargestKnotU(s), 1.0);
  EXPECT_EQ(NUI_getFirstSurfaceNode(nullptr), nullptr);
  EXPECT_EQ(NUI_getLastSurfaceNode(nullptr), nullptr);
  EXPECT_EQ(NUI_getLargestKnotV(nullptr), 0.0);
  nurbs_test::drop(s);
}

}  // namespace
