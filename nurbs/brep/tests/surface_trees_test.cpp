#include "nurbs/brep/surface_trees.h"

#include "nurbs/blends/tests/surface_samples.h"
#include "nurbs/brep/fillet_surface_closest.h"
#include "nurbs/core/surface.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;

class SurfaceTreesTest : public KernelTest {};

std::vector<double> domainOf(const SurfaceFixture& f) { return {f.umin(), f.vmin(), f.umax(), f.vmax()}; }

// Whole-surface queries through a fresh tree against dense sampling: the
// answer is a point of the surface no farther than the nearest sample.
// (Within one bispan the search is local: the points stay close enough to
// the surface for the nearest grid start to lie in the right basin.)
TEST_F(SurfaceTreesTest, ClosestPointMatchesDenseSampling)
{
  for (const auto& f : spatialSurfaces()) {
    nu_surface* s = buildSurface(f);
    ReferenceSurface ref(f);
    const auto rect = domainOf(f);
    for (int q = 0; q < 4; ++q) {
      const auto P = pointNear(ref, rect[0] + (0.2 + 0.2 * q) * (rect[2] - rect[0]),
                               rect[1] + (0.7 - 0.15 * q) * (rect[3] - rect[1]), q, 0.15);
      const Nearest brute = denseNearest(ref, rect.data(), P.data());
      double uv[2] = {-1, -1}, d = 0.0;
      ASSERT_EQ(wq_clsp_srf(s, P.data(), 0, uv, 0, &d), 1) << f.name << " " << q;
      EXPECT_LE(d, brute.distance + 1e-9) << f.name << " " << q;
      EXPECT_NEAR(d, referenceDistance(ref, uv[0], uv[1], P.data()), 1e-9) << f.name;
    }
    drop(s);
  }
}

// Many points through one kept tree answer as fresh trees do, near and
// far from each other, and the kept tree is freed once at the end.
TEST_F(SurfaceTreesTest, KeptTreeAnswersAsFreshTrees)
{
  for (const SurfaceFixture& f : {surfaceCatalogue()[1], torus(), sphere()}) {
    nu_surface* s = buildSurface(f);
    ReferenceSurface ref(f);
    const auto rect = domainOf(f);
    wq_st* kept = nullptr;
    for (int q = 0; q < 12; ++q) {
      const double a = (q * 7 % 12) / 12.0, b = (q * 5 % 12) / 12.0;
      auto P = pointNear(ref, rect[0] + a * (rect[2] - rect[0]), rect[1] + b * (rect[3] - rect[1]), q);
      if (q % 4 == 3)
        for (double& x : P) x *= 3.0;  // far away
      double uvKept[2] = {0, 0}, dKept = 0.0;
      ASSERT_EQ(wq_clsp_srf_tree(s, P.data(), &dKept, &kept, 0, 1, uvKept), 1) << f.name << " " << q;
      wq_st* fresh = nullptr;
      double uvFresh[2] = {0, 0}, dFresh = 0.0;
      ASSERT_EQ(wq_clsp_srf_tree(s, P.data(), &dFresh, &fresh, 0, 0, uvFresh), 1);
      wq_db_st(&fresh);
      EXPECT_NEAR(dKept, dFresh, 1e-9) << f.name << " " << q;
      const auto a1 = ref.point(uvKept[0], uvKept[1]), a2 = ref.point(uvFresh[0], uvFresh[1]);
      for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(a1[k], a2[k], 1e-5) << f.name << " " << q;
    }
    ASSERT_NE(kept, nullptr);
    wq_db_st(&kept);
    EXPECT_EQ(kept, nullptr);
    drop(s);
  }
}

// A caller bound below the true distance prunes everything: 0, and uv and
// the bound stay as they were. A bound above it finds the point.
TEST_F(SurfaceTreesTest, CallerBound)
{
  const SurfaceFixture f = surfaceCatalogue()[1];
  nu_surface* s = buildSurface(f);
  ReferenceSurface ref(f);
  const auto P = pointNear(ref, 0.7, 0.5, 2);
  double uv[2] = {0, 0}, free = 0.0;
  ASSERT_EQ(wq_clsp_srf(s, P.data(), 0, uv, 0, &free), 1);
  for (double factor : {0.0, 0.5, 0.99}) {
    double bounded[2] = {-3, -4}, d = free * factor;
    EXPECT_EQ(wq_clsp_srf(s, P.data(), 0, bounded, 1, &d), 0) << factor;
    EXPECT_EQ(bounded[0], -3);
    EXPECT_EQ(bounded[1], -4);
    EXPECT_EQ(d, free * factor);
  }
  double bounded[2] = {-3, -4}, d = free * 1.5;
  ASSERT_EQ(wq_clsp_srf(s, P.data(), 0, bounded, 1, &d), 1);
  EXPECT_NEAR(d, free, 1e-12);
  drop(s);
}

// One bispan: the root is that bispan and the answer is the bispan
// search's over the whole domain.
TEST_F(SurfaceTreesTest, SingleBispanSurface)
{
  const SurfaceFixture f = surfaceCatalogue().front();
  nu_surface* s = buildSurface(f);
  ReferenceSurface ref(f);
  const auto P = pointNear(ref, 0.4, 1.1, 0);
  wq_st* tree = nullptr;
  double uv[2] = {0, 0}, d = 0.0;
  ASSERT_EQ(wq_clsp_srf_tree(s, P.data(), &d, &tree, 0, 0, uv), 1);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->kind, WQ_ST_BISPAN);
  EXPECT_EQ(tree->box_source, -1);
  for (wq_st* c : tree->children) EXPECT_EQ(c, nullptr);
  const auto rect = domainOf(f);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(tree->uv[k], rect[static_cast<std::size_t>(k)]);
  double u = 0, v = 0, db = 0;
  ASSERT_EQ(wq_clsp_bisp(s, rect.data(), P.data(), f.mu, f.mv, &u, &v, &db), 1);
  EXPECT_EQ(uv[0], u);
  EXPECT_EQ(uv[1], v);
  EXPECT_EQ(d, db);
  wq_db_st(&tree);
  drop(s);
}

// A block of 1 x 3 spans splits into a 1 x 2 block, a single bispan and
// two empty quadrants; every box holds its part of the surface.
TEST_F(SurfaceTreesTest, SplitsIntoQuadrants)
{
  const SurfaceFixture f =
      makeSurface("1 x 3", 3, 2, 3, 0, clamped(3, {}, 0, 1), clamped(2, {0.4, 0.7}, 0, 1));
  nu_surface* s = buildSurface(f);
  ReferenceSurface ref(f);
  const double P[3] = {0.5, 0.5, 0.5};
  wq_st* tree = nullptr;
  double best = 0.0;
  ASSERT_EQ(wq_st_init(&tree, s, P, &best, 0, 0), 1);
  ASSERT_TRUE(tree->kind == WQ_ST_SPLIT || tree->kind == WQ_ST_COMPLETE);
  EXPECT_EQ(tree->u_spans, 1);
  EXPECT_EQ(tree->v_spans, 3);
  wq_st* const* c = tree->children;
  EXPECT_EQ(c[0]->u_spans, 1);
  EXPECT_EQ(c[0]->v_spans, 2);
  EXPECT_EQ(c[1]->kind, WQ_ST_EMPTY);
  EXPECT_EQ(c[2]->kind, WQ_ST_EMPTY);
  EXPECT_EQ(c[3]->kind, WQ_ST_BISPAN);
  EXPECT_EQ(c[3]->uv[1], 0.7);
  EXPECT_EQ(c[3]->uv[3], 1.0);
  for (wq_st* n : {tree, c[0], c[3]})
    for (int i = 0; i <= 10; ++i)
      for (int j = 0; j <= 10; ++j) {
        const double v0 = n == c[3] ? 0.7 : 0.0, v1 = n == c[0] ? 0.7 : 1.0;
        const auto S = ref.point(i / 10.0, v0 + (v1 - v0) * j / 10.0);
        for (std::size_t k = 0; k < 3; ++k) {
          EXPECT_GE(S[k], n->box_min[k] - 1e-12);
          EXPECT_LE(S[k], n->box_max[k] + 1e-12);
        }
      }
  // best is an upper bound of the true distance.
  EXPECT_GE(best, denseNearest(ref, domainOf(f).data(), P, 60).distance - 1e-12);
  wq_db_st(&tree);
  wq_db_st(&tree);
  wq_db_st(nullptr);
  drop(s);
}

TEST_F(SurfaceTreesTest, IterationFromAStart)
{
  const SurfaceFixture f = surfaceCatalogue()[2];
  nu_surface* s = buildSurface(f);
  ReferenceSurface ref(f);
  const auto P = pointNear(ref, 0.6, 1.4, 1);
  double uv[2] = {0.6, 1.4}, d = -1.0;
  ASSERT_EQ(wq_clsp_srf(s, P.data(), 1, uv, 0, &d), 1);
  EXPECT_NEAR(d, referenceDistance(ref, uv[0], uv[1], P.data()), 1e-9);
  EXPECT_LE(d, referenceDistance(ref, 0.6, 1.4, P.data()));
  double none[2] = {0, 0};
  EXPECT_EQ(wq_clsp_srf(nullptr, P.data(), 1, none, 0, &d), -1);
  drop(s);
}

}  // namespace
