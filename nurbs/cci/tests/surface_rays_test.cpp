#include "nurbs/cci/surface_rays.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/project/surface_spans.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using SurfaceRaysTest = nurbs_test::KernelTest;
using V3 = std::array<double, 3>;

TEST_F(SurfaceRaysTest, SlabTestOfALineAgainstABox)
{
  const double mn[3] = {0, 0, 0}, mx[3] = {1, 1, 1};
  struct {
    const char* name;
    V3 P, D;
    double b;
    int hit;
    double lo, hi;
  } cases[] = {
      {"through along x", {-1, 0.5, 0.5}, {1, 0, 0}, 0, 1, 1, 2},
      {"through backwards", {2, 0.5, 0.5}, {-1, 0, 0}, 0, 1, 1, 2},
      {"behind the start", {3, 0.5, 0.5}, {1, 0, 0}, 0, 1, -3, -2},
      {"widened", {-1, 0.5, 0.5}, {2, 0, 0}, 0.5, 1, 0.25, 1.25},
      {"diagonal", {-1, -1, 0.5}, {1, 1, 0}, 0, 1, 1, 2},
      {"beside the box", {-1, 2, 0.5}, {1, 0, 0}, 0, 0, 0, 0},
      {"in a face of the box", {-1, 1, 0.5}, {1, 0, 0}, 0, 1, 1, 2},
      {"in a face of the widened box", {-1, 1.25, 0.5}, {1, 0, 0}, 0.25, 1, 0.75, 2.25},
      {"diagonal past a corner", {-1, 0.5, 0.5}, {1, 2, 0}, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    double lo = 99, hi = 99;
    EXPECT_EQ(nu_ray_box_t(c.P.data(), c.D.data(), mn, mx, c.b, &lo, &hi), c.hit) << c.name;
    if (c.hit) {
      EXPECT_NEAR(lo, c.lo, 1e-12) << c.name;
      EXPECT_NEAR(hi, c.hi, 1e-12) << c.name;
    }
  }
}

// The unit sphere about the origin: the ray from (3, 0.3, 0.2) along +x
// points away from it and misses; the full line through the same points
// finds both hits behind the start (clear of the sphere's seam).
TEST_F(SurfaceRaysTest, RaysAndFullLinesAgainstASphere)
{
  nu_surface* srf = nurbs_test::buildSurface(nurbs_test::sphere());
  const double P[3] = {3, 0.3, 0.2}, D[3] = {1, 0, 0};
  nu_spa_tr* tree = nullptr;
  nu_curve* line = nullptr;
  nu_csxd_eps* hits = nullptr;
  EXPECT_EQ(nu_x_ray_srf_eps(P, D, srf, 0, 1e-6, &tree, &line, &hits), 0);
  EXPECT_EQ(hits, nullptr);
  EXPECT_EQ(line, nullptr);  // nothing was run

  EXPECT_EQ(nu_x_ray_srf_eps(P, D, srf, 1, 1e-6, &tree, &line, &hits), 0);
  std::vector<nu_csxd_eps*> found = nu_ring::members(hits);
  ASSERT_EQ(found.size(), 2u);
  const double x = std::sqrt(1 - 0.09 - 0.04), expected[2] = {-3 - x, -3 + x};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(found[i]->t, expected[i], 1e-6);
    EXPECT_NEAR(std::hypot(found[i]->S[0], found[i]->S[1], found[i]->S[2]), 1.0, 1e-6);
    EXPECT_NEAR(found[i]->C[0], P[0] + found[i]->t * D[0], 1e-9);
  }
  nu_db_csxdl_eps(&hits);

  // A ray from inside meets the sphere once, ahead of its start.
  const double inside[3] = {0.2, 0, 0.1}, along[3] = {0, 1, 0};
  EXPECT_EQ(nu_x_ray_srf_eps(inside, along, srf, 0, 1e-6, &tree, &line, &hits), 0);
  found = nu_ring::members(hits);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NEAR(found[0]->t, std::sqrt(0.95), 1e-6);
  nu_db_csxdl_eps(&hits);

  if (tree) nu_spa_tr_del(tree);
  nu_db_crv(&line);
  nu_ob* ob = O(srf);
  nu_delete(&ob);
}

// A wavy bicubic height field over [0, 3] x [0, 3] shot from above at a
// thousand points: one hit each, on the surface and the line; the surface's
// span tree is built once and the memory in use stays flat.
TEST_F(SurfaceRaysTest, ATreeCacheServesManyRays)
{
  nurbs_test::SurfaceFixture f{"height field", 3, 3, 3, 0, 0, {0, 0, 0, 1, 2, 3, 3, 3}, {0, 0, 0, 1, 2, 3, 3, 3}, {}};
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) f.points.insert(f.points.end(), {0.6 * i, 0.6 * j, 0.3 * std::sin(1.7 * i + 2.3 * j)});
  nu_surface* srf = nurbs_test::buildSurface(f);
  nu_spa_tr* tree = nullptr;
  nu_curve* line = nullptr;
  nu_spa_tr* first = nullptr;
  std::size_t peak = 0;
  const double D[3] = {0, 0, -1};
  // The tree is refined where the rays go during the first pass (its nodes'
  // boxes come and go as they are visited); over the second pass over the
  // same rays the memory in use never rises above the first pass's peak:
  // nothing is kept per ray.
  for (int k = 0; k < 2000; ++k) {
    const int r = k % 1000;
    const double P[3] = {0.05 + 2.9 * std::fmod(0.618034 * r, 1.0), 0.05 + 2.9 * std::fmod(0.414214 * r, 1.0), 5};
    nu_csxd_eps* hits = nullptr;
    ASSERT_EQ(nu_x_ray_srf_eps(P, D, srf, 0, 1e-7, &tree, &line, &hits), 0) << k;
    std::vector<nu_csxd_eps*> found = nu_ring::members(hits);
    ASSERT_EQ(found.size(), 1u) << k;
    const nu_csxd_eps* h = found[0];
    EXPECT_NEAR(h->C[0], P[0], 1e-9);
    EXPECT_NEAR(h->C[1], P[1], 1e-9);
    EXPECT_NEAR(h->t, P[2] - h->C[2], 1e-9);
    double S[3];
    nu_eval2_0(h->uv[0], h->uv[1], O(srf), S);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(S[i], h->C[i], 1e-6) << k;
    nu_db_csxdl_eps(&hits);
    if (k == 0) first = tree;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(tree, first);
    const std::size_t live = nurbs_test::allocations().live.size();
    if (k < 1000)
      peak = std::max(peak, live);
    else
      EXPECT_LE(live, peak) << k;
  }
  nu_spa_tr_del(tree);
  nu_db_crv(&line);
  nu_ob* ob = O(srf);
  nu_delete(&ob);
}

}  // namespace
