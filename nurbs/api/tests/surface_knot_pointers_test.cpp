#include "nurbs/api/surface_knot_pointers.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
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
    const int check = nu_check(O(s));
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

// The knot doubles along the first row (u) or first column (v), one entry
// per node.
std::vector<double*> lineKnots(const nu_surface* s, bool u)
{
  std::vector<double*> out;
  for (nu_snode* c = NUI_getFirstSurfaceNode(s); c; c = u ? c->unext : c->vnext) out.push_back(u ? c->u : c->v);
  return out;
}

// Every node of each column (row) holds the double of its first-row
// (first-column) node.
void expectCrossLinesShare(const nu_surface* s, bool u)
{
  for (nu_snode* c = NUI_getFirstSurfaceNode(s); c; c = u ? c->unext : c->vnext)
    for (nu_snode* n = c; n; n = u ? n->vnext : n->unext) EXPECT_EQ(u ? n->u : n->v, u ? c->u : c->v);
}

// Samples the surface at (a u + b, c v + d) against the fixture's
// reference evaluator at (u, v) over the fixture's domain.
void expectSameShape(nu_surface* s, const nurbs_test::SurfaceFixture& f, double a = 1, double b = 0, double c = 1,
                     double d = 0)
{
  const nurbs_test::ReferenceSurface ref(f);
  const double u0 = f.uknots[static_cast<std::size_t>(f.mu - 1)], u1 = f.uknots[f.uknots.size() - static_cast<std::size_t>(f.mu)];
  const double v0 = f.vknots[static_cast<std::size_t>(f.mv - 1)], v1 = f.vknots[f.vknots.size() - static_cast<std::size_t>(f.mv)];
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) {
      const double u = u0 + (u1 - u0) * i / 8.0, v = v0 + (v1 - v0) * j / 8.0;
      const std::vector<double> want = ref.point(u, v);
      double P[3];
      ASSERT_GE(nu_eval2_0(a * u + b, c * v + d, O(s), P), 0);
      for (int x = 0; x < 3; ++x) EXPECT_NEAR(P[x], want[static_cast<std::size_t>(x)], 1e-12) << u << " " << v;
    }
}

TEST_F(SurfaceKnotPointersTest, SeparatingTheEndRunsGivesEachEndColumnItsOwnDouble)
{
  // Clamped ends share one double per end; the inner double knot stays
  // shared.
  const nurbs_test::SurfaceFixture f = nurbs_test::makeSurface(
      "ends", 3, 2, 3, 0, nurbs_test::clamped(3, {0.5, 0.5}, 0, 1), nurbs_test::clamped(2, {0.3}, 0, 1));
  for (bool u : {true, false}) {
    nu_surface* s = nurbs_test::buildSurface(f);
    const std::vector<double*> before = lineKnots(s, u), otherBefore = lineKnots(s, !u);
    const int m = u ? f.mu : f.mv;
    ASSERT_EQ(before[0], before[static_cast<std::size_t>(m - 1)]);
    if (u)
      NUI_separateEndKnotPointersInU(s);
    else
      NUI_separateEndKnotPointersInV(s);
    const std::vector<double*> after = lineKnots(s, u);
    ASSERT_EQ(after.size(), before.size());
    const std::size_t n = after.size();
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_EQ(*after[i], *before[i]) << u << " " << i;
      const bool endRun = i < static_cast<std::size_t>(m) || i + static_cast<std::size_t>(m) >= n;
      if (endRun) {
        for (std::size_t k = 0; k < i; ++k) EXPECT_NE(after[k], after[i]) << u << " " << i;
      } else {
        EXPECT_EQ(after[i], before[i]) << "an inner knot keeps its double " << u << " " << i;
      }
    }
    EXPECT_EQ(after[0], before[0]) << "the first corner keeps its double";
    EXPECT_EQ(after[n - 1], before[n - 1]) << "the last corner keeps its double";
    EXPECT_EQ(lineKnots(s, !u), otherBefore) << "the other direction is untouched";
    expectCrossLinesShare(s, u);
    expectSameShape(s, f);
    nurbs_test::drop(s);  // every double freed once (the sanitizer run checks)
  }
}

TEST_F(SurfaceKnotPointersTest, SeparatingSurfaceKnotsMovesCoincidentDistinctKnotsApart)
{
  // A cubic with a shared double knot at 0.5 (a zero-length span) in u, a
  // quadratic in v with two distinct doubles 0.4 and 0.4 + 1e-12.
  const nurbs_test::SurfaceFixture f = nurbs_test::makeSurface(
      "close", 3, 2, 3, 0, nurbs_test::clamped(3, {0.5, 0.5}, 0, 1), nurbs_test::clamped(2, {0.4, 0.8}, 0, 2));
  const double b = 1e-10 * 2.0;  // knot tolerance 1e-10 x the v domain length
  {
    // Without the split the shared run stays, and only distinct doubles
    // move: the nearly equal v knot and every later one go up by b.
    nu_surface* s = nurbs_test::buildSurface(f);
    nu_snode* col = NUI_getFirstSurfaceNode(s);
    for (int i = 0; i < 3; ++i) col = col->vnext;  // the 0.8 row
    double* near = nu_bld_knot(0.4 + 1e-12);
    double* old = col->v;
    for (nu_snode* n = col; n; n = n->unext) n->v = near;
    nu_dal_dbl(&old, 1);
    const std::vector<double*> uBefore = lineKnots(s, true);
    std::vector<double> uValues;
    for (double* k : uBefore) uValues.push_back(*k);
    NUI_separateSurfaceKnots(s, 0);
    const std::vector<double*> uAfter = lineKnots(s, true);
    EXPECT_EQ(uAfter, uBefore);
    for (std::size_t i = 0; i < uAfter.size(); ++i) EXPECT_EQ(*uAfter[i], uValues[i]) << i;
    std::vector<double> v;
    for (double* k : lineKnots(s, false)) v.push_back(*k);
    const std::vector<double> want = {0, 0, 0.4, 0.4 + 1e-12 + b, 2 + b, 2 + b};
    ASSERT_EQ(v.size(), want.size());
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], want[i], 1e-15) << i;
    expectCrossLinesShare(s, false);
    nurbs_test::drop(s);
  }
  {
    // With the split the double knot of u becomes two doubles, b = 1e-10
    // apart, and the end run follows.
    nu_surface* s = nurbs_test::buildSurface(f);
    NUI_separateSurfaceKnots(s, 1);
    const std::vector<double*> k = lineKnots(s, true);
    const double bu = 1e-10;
    const std::vector<double> want = {0, 0, 0, 0.5, 0.5 + bu, 1 + bu, 1 + bu, 1 + bu};
    ASSERT_EQ(k.size(), want.size());
    for (std::size_t i = 0; i < k.size(); ++i) EXPECT_NEAR(*k[i], want[i], 1e-15) << i;
    EXPECT_NE(k[3], k[4]);
    EXPECT_EQ(k[5], k[7]) << "the end run past noden keeps sharing";
    EXPECT_EQ(k[0], k[2]) << "node0's run is not split";
    expectCrossLinesShare(s, true);
    nurbs_test::drop(s);
  }
}

TEST_F(SurfaceKnotPointersTest, ScalingReparametrisesShortDomainsWithoutChangingTheShape)
{
  // u on [0, 0.5] with 4 spans, v on [0, 10] with 2 spans.
  const nurbs_test::SurfaceFixture f = nurbs_test::makeSurface(
      "short", 3, 2, 3, 0, nurbs_test::clamped(3, {0.1, 0.25, 0.4}, 0, 0.5), nurbs_test::clamped(2, {4}, 0, 10));
  {
    nu_surface* s = nurbs_test::buildSurface(f);
    NUI_scaleSurfaceKnots(s, 0);
    EXPECT_EQ(*s->node0->u, 0.0);
    EXPECT_EQ(*s->noden->u, 4.0);
    EXPECT_EQ(*s->node0->v, 0.0);
    EXPECT_EQ(*s->noden->v, 10.0) << "a long enough domain is left alone";
    expectSameShape(s, f, 8.0, 0.0, 1.0, 0.0);
    nurbs_test::drop(s);
  }
  {
    nu_surface* s = nurbs_test::buildSurface(f);
    NUI_scaleSurfaceKnots(s, 1);
    EXPECT_EQ(*s->noden->u, 4.0);
    EXPECT_EQ(*s->noden->v, 2.0) << "forced";
    expectSameShape(s, f, 8.0, 0.0, 0.2, 0.0);
    nurbs_test::drop(s);
  }
  NUI_scaleSurfaceKnots(nullptr, 1);
  NUI_separateSurfaceKnots(nullptr, 1);
  NUI_separateEndKnotPointersInU(nullptr);
  NUI_separateEndKnotPointersInV(nullptr);
}

}  // namespace
