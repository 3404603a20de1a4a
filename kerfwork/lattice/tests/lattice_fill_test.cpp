#include "kerfwork/base/error.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/triangle.h"
#include "kerfwork/lattice/crystal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>

namespace kerfwork {
namespace {

// The closed box [lo, hi] as twelve outward triangles; the last two are its top.
std::vector<triangle_t> box_triangles(const vec_t<3>& lo, const vec_t<3>& hi)
{
  const auto c = [&](int x, int y, int z) { return vec_t<3>(x ? hi[0] : lo[0], y ? hi[1] : lo[1], z ? hi[2] : lo[2]); };
  return {
      {c(0, 0, 0), c(0, 1, 0), c(1, 1, 0)}, {c(0, 0, 0), c(1, 1, 0), c(1, 0, 0)},  // bottom
      {c(0, 0, 0), c(1, 0, 0), c(1, 0, 1)}, {c(0, 0, 0), c(1, 0, 1), c(0, 0, 1)},  // y = lo
      {c(1, 0, 0), c(1, 1, 0), c(1, 1, 1)}, {c(1, 0, 0), c(1, 1, 1), c(1, 0, 1)},  // x = hi
      {c(1, 1, 0), c(0, 1, 0), c(0, 1, 1)}, {c(1, 1, 0), c(0, 1, 1), c(1, 1, 1)},  // y = hi
      {c(0, 1, 0), c(0, 0, 0), c(0, 0, 1)}, {c(0, 1, 0), c(0, 0, 1), c(0, 1, 1)},  // x = lo
      {c(0, 0, 1), c(1, 0, 1), c(1, 1, 1)}, {c(0, 0, 1), c(1, 1, 1), c(0, 1, 1)},  // top
  };
}

const std::vector<triangle_t> cube = box_triangles({-0.5, -0.5, -0.5}, {2.5, 2.5, 2.5});

std::string fill_error(const std::function<void()>& run)
{
  try {
    run();
  } catch (const data_error& e) {
    return e.what();
  }
  return "no error";
}

const std::string too_fine = "grid resolution is too fine, exceeded 10000000 nodes";

TEST(LatticeFill, CubeHoldsTheNodesOfEachKind)
{
  const auto parity = [](const vec_t<3, int>& n) { return (n[0] & 1) + (n[1] & 1) + (n[2] & 1); };
  struct fill_case {
    const char* kind;
    std::shared_ptr<crystal_t> lattice;
    std::size_t count;
    std::function<bool(const vec_t<3, int>&)> expected;
  };
  const fill_case cases[] = {
      {"cubic", std::make_shared<cubic_crystal_t>(1, vec_t<3>()), 27, [](auto&) { return true; }},
      {"bcc", std::make_shared<bcc_crystal_t>(2, vec_t<3>()), 9,
       [&](auto& n) { return parity(n) == 0 || parity(n) == 3; }},
      {"fcc", std::make_shared<fcc_crystal_t>(2, vec_t<3>()), 14, [&](auto& n) { return parity(n) % 2 == 0; }},
  };
  for (const fill_case& c : cases) {
    SCOPED_TRACE(c.kind);
    const node_set nodes = c.lattice->fill(cube);
    EXPECT_EQ(nodes.size(), c.count);
    for (const vec_t<3, int>& n : nodes) {
      for (int a = 0; a < 3; ++a)
        EXPECT_TRUE(n[a] >= 0 && n[a] <= 2) << n;
      EXPECT_TRUE(c.expected(n)) << n;
    }
    // Reseeded on every call: a second fill gives the same set.
    EXPECT_EQ(c.lattice->fill(cube), nodes);
  }
}

TEST(LatticeFill, HcpNodesLieInsideTheMesh)
{
  const hcp_crystal_t hcp(0.5, {0.1, 0.2, 0.3});
  const box_t<3> box({-0.5, -0.5, -0.5}, {2.5, 2.5, 2.5});
  const node_set nodes = hcp.fill(cube);
  ASSERT_FALSE(nodes.empty());
  for (const vec_t<3, int>& n : nodes)
    EXPECT_TRUE(box.contains(hcp.node_position(n[0], n[1], n[2]))) << n;
  // Every node of a brute-force scan strictly inside (away from the faces) is found.
  std::size_t inside = 0;
  for (int i = -20; i <= 20; ++i)
    for (int j = -20; j <= 20; ++j)
      for (int k = -20; k <= 20; ++k) {
        const vec_t<3> p = hcp.node_position(i, j, k);
        bool deep = true;
        for (int a = 0; a < 3; ++a)
          deep = deep && p[a] > -0.49 && p[a] < 2.49;
        if (deep) {
          ++inside;
          EXPECT_TRUE(nodes.count({i, j, k})) << vec_t<3, int>(i, j, k);
        }
      }
  EXPECT_GT(inside, 100u);
}

TEST(LatticeFill, BadMeshesAndParametersFailWithDataError)
{
  const std::vector<triangle_t> open(cube.begin(), cube.end() - 2);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  std::vector<triangle_t> with_nan = cube, with_inf = cube;
  with_nan[3][1][0] = nan;
  with_inf[5][2][2] = inf;
  const std::vector<triangle_t> huge = box_triangles({-1e300, -1, -1}, {1e300, 1, 1});

  struct failure_case {
    const char* what;
    std::function<void()> run;
    std::string message;  // empty: any data_error
  };
  const failure_case cases[] = {
      {"open mesh", [&] { cubic_crystal_t(1, {}).fill(open); },
       "uneven number of intersections through object, mesh is open or non-manifold."},
      // More than the node limit inside one column: failing before the column is filled.
      {"too many nodes", [&] { cubic_crystal_t(1, {}).fill(box_triangles({-0.5, -0.5, 0}, {0.5, 0.5, 2e7})); },
       too_fine},
      // Before the loops: a slab between two layers holds no node, but its
      // 4e8 columns would take many minutes to cast.
      {"too many columns", [&] { cubic_crystal_t(1e-4, {}).fill(box_triangles({0, 0, 2e-5}, {2, 2, 8e-5})); },
       too_fine},
      // Indices beyond int: no overflow, no endless loop.
      {"index beyond int", [&] { cubic_crystal_t(1e-12, {}).fill(cube); }, too_fine},
      {"huge coordinates", [&] { cubic_crystal_t(1, {}).fill(huge); }, too_fine},
      {"surface nodes beyond the limit", [&] { cubic_crystal_t(1e-3, {}).surface_nodes(cube); }, too_fine},
      {"surface nodes beyond int", [&] { cubic_crystal_t(1, {}).surface_nodes(huge); }, too_fine},
      {"zero spacing", [&] { cubic_crystal_t(0, {}).fill(cube); }, ""},
      {"NaN spacing", [&] { cubic_crystal_t(nan, {}).fill(cube); }, ""},
      {"infinite spacing", [&] { bcc_crystal_t(inf, {}).fill(cube); }, ""},
      {"zero spacing, surface", [&] { cubic_crystal_t(0, {}).surface_nodes(cube); }, ""},
      {"NaN corner", [&] { fcc_crystal_t(1, {}).fill(with_nan); }, ""},
      {"infinite corner", [&] { cubic_crystal_t(1, {}).fill(with_inf); }, ""},
      {"NaN corner, surface", [&] { cubic_crystal_t(1, {}).surface_nodes(with_nan); }, ""},
  };
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string message = fill_error(c.run);
    EXPECT_NE(message, "no error");
    if (!c.message.empty()) {
      EXPECT_EQ(message, c.message);
    }
  }
  EXPECT_TRUE(cubic_crystal_t(1, {}).fill({}).empty());
  EXPECT_TRUE(cubic_crystal_t(0, {}).surface_nodes({}).empty());
}

TEST(LatticeFill, SurfaceNodesOfFlatTriangles)
{
  const cubic_crystal_t lattice(1, {0, 0, 0});
  for (const double z : {0.25, 0.5}) {
    SCOPED_TRACE(z);
    const node_set nodes = lattice.surface_nodes({{vec_t<3>(0.1, 0.1, z), vec_t<3>(2.7, 0.3, z), vec_t<3>(0.4, 1.8, z)}});
    ASSERT_FALSE(nodes.empty());
    for (const vec_t<3, int>& n : nodes)
      EXPECT_EQ(n[2], z == 0.25 ? 0 : 1) << n;
    EXPECT_TRUE(nodes.count({0, 0, z == 0.25 ? 0 : 1}));
    EXPECT_TRUE(nodes.count({3, 0, z == 0.25 ? 0 : 1}));  // (2.7, 0.3) lies in the cell of node 3
  }
}

// The cells touched by a triangle, by testing every cell of its box with an
// exact overlap test: a cell that overlaps with room to spare must be found,
// one that misses with room to spare must not.
TEST(LatticeFill, SurfaceNodesMatchAnOverlapTestOfEveryCellInTheBox)
{
  std::mt19937 generator(7);
  std::uniform_real_distribution<double> coordinate(-6, 6);
  const cubic_crystal_t lattice(0.7, {0.3, -0.2, 0.1});
  for (int round = 0; round < 40; ++round) {
    triangle_t t;
    for (vec_t<3>& p : t)
      p = vec_t<3>(coordinate(generator), coordinate(generator), coordinate(generator));
    // A collinear triangle has no normal; the overlap test then takes x as
    // its normal, so it marks only cells meeting it, not all of them.
    const bool degenerate = round % 4 == 0;
    if (degenerate)
      t[2] = t[0] + 0.5 * (t[1] - t[0]);
    const node_set nodes = lattice.surface_nodes({t});
    box_t<3> box;
    for (const vec_t<3>& p : t)
      box.extend(p);
    const vec_t<3> h(0.35, 0.35, 0.35), margin(1e-6, 1e-6, 1e-6);
    for (int i = -12; i <= 12; ++i)
      for (int j = -12; j <= 12; ++j)
        for (int k = -12; k <= 12; ++k) {
          const vec_t<3> c = lattice.node_position(i, j, k);
          const bool found = nodes.count({i, j, k});
          if (!degenerate && triangle_box_overlap(t, box_t<3>(c - h + margin, c + h - margin))) {
            EXPECT_TRUE(found || !box.intersects(box_t<3>(c - h, c + h))) << round << " " << vec_t<3, int>(i, j, k);
          } else if (!triangle_box_overlap(t, box_t<3>(c - h - margin, c + h + margin))) {
            EXPECT_FALSE(found) << round << " " << vec_t<3, int>(i, j, k);
          }
        }
  }
}

}  // namespace
}  // namespace kerfwork
