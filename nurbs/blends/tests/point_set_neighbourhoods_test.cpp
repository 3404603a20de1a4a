#include "nurbs/blends/point_set_neighbourhoods.h"

#include "nurbs/blends/point_set_tree.h"
#include "nurbs/blends/tests/point_clouds.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/point_records.h"
#include "nurbs/curves/cubic_interpolation.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

using namespace nurbs_test;

class PointSetNeighbourhoodsTest : public KernelTest {};

// The positions in the set of a neighbourhood's entries.
std::vector<int> positionsOf(const nu_cp_list* set, double** nbhd, int count)
{
  std::vector<double*> order;
  for (nu_cpoint* p = set->cp1; p; p = p->next) order.push_back(p->P);
  std::vector<int> out;
  for (int i = 0; i < count; ++i)
    out.push_back(static_cast<int>(std::find(order.begin(), order.end(), nbhd[i]) - order.begin()));
  return out;
}

// The oracle: positions of the points within radius, stably sorted by
// distance, the first 100.
std::vector<int> bruteNear(const std::vector<Xyz>& pts, const Xyz& c, double radius,
                           const std::function<double(const Xyz&)>& dist)
{
  std::vector<int> idx;
  for (int i = 0; i < static_cast<int>(pts.size()); ++i)
    if (dist(pts[static_cast<std::size_t>(i)]) <= radius) idx.push_back(i);
  std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) {
    return dist(pts[static_cast<std::size_t>(a)]) < dist(pts[static_cast<std::size_t>(b)]);
  });
  if (idx.size() > 100) idx.resize(100);
  (void)c;
  return idx;
}

double pointDistance(const Xyz& a, const Xyz& b) { return pset_kd_dist(a.data(), b.data()); }

// A centre away from the cloud: the gathering moves to the cloud's nearest
// point (the first of equally near ones) and gathers around it.
TEST_F(PointSetNeighbourhoodsTest, FarCentreRecentresOnNearestPoint)
{
  const auto pts = gridPoints(20, 0, 1, 0, 1, [](double s, double t) { return Xyz{s, t, 0}; });
  const auto cloud = cloudOf(pts);
  struct Row {
    const char* name;
    Xyz centre;
    double radius;
    Xyz nearest;
  };
  const Row rows[] = {
      {"every point beyond the radius", {3, 0.5, 0}, 0.12, {1, 0.5, 0}},
      {"a few within, nearest beyond 0.2 r", {1.1, 0.5, 0}, 0.2, {1, 0.5, 0}},
      {"a corner, equally near points", {-1, -1, 0}, 0.05, {0, 0, 0}},
  };
  for (const Row& r : rows) {
    for (const bool withTree : {false, true}) {
      pset_kd* tree = withTree ? pset_kd_bld(cloud->get()) : nullptr;
      double* nbhd[PSET_NEAR_MAX];
      const int n = pset_pts_near_pt(cloud->get(), r.centre.data(), r.radius, nbhd, tree);
      ASSERT_GE(n, 1) << r.name;
      EXPECT_EQ(at(nbhd[0]), r.nearest) << r.name;
      const auto expect = bruteNear(pts, r.nearest, r.radius, [&](const Xyz& p) { return pointDistance(p, r.nearest); });
      EXPECT_EQ(positionsOf(cloud->get(), nbhd, n), expect) << r.name << " tree " << withTree;
      pset_kd_db(&tree);
    }
  }
}

// 150 points within the radius: the 100 nearest, in ascending distance,
// equal distances in the order of the set.
TEST_F(PointSetNeighbourhoodsTest, KeepsHundredNearestSortedTiesInSetOrder)
{
  std::vector<Xyz> pts;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-0.5, 0.5);
  for (int i = 0; i < 120; ++i) pts.push_back({u(rng), u(rng), u(rng)});
  // 30 points on one circle about the centre: equal distances.
  for (int i = 0; i < 30; ++i) pts.push_back({0.3 * std::cos(i * 0.2), 0.3 * std::sin(i * 0.2), 0});
  const auto cloud = cloudOf(pts);
  const Xyz c{0, 0, 0};
  double* nbhd[PSET_NEAR_MAX];
  const int n = pset_pts_near_pt(cloud->get(), c.data(), 2.0, nbhd);
  ASSERT_EQ(n, 100);
  const auto expect = bruteNear(pts, c, 2.0, [&](const Xyz& p) { return pointDistance(p, c); });
  EXPECT_EQ(positionsOf(cloud->get(), nbhd, n), expect);
  for (int i = 1; i < n; ++i) EXPECT_LE(pointDistance(at(nbhd[i - 1]), c), pointDistance(at(nbhd[i]), c));
}

// The tree answers as the walk does, entry for entry, on a lattice full of
// equal distances and on a random cloud, for centres on and off points.
TEST_F(PointSetNeighbourhoodsTest, TreeAnswersAsTheWalk)
{
  std::vector<Xyz> lattice, random;
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j)
      for (int k = 0; k < 12; ++k) lattice.push_back({0.1 * i, 0.1 * j, 0.1 * k});
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(0, 1);
  for (int i = 0; i < 5000; ++i) random.push_back({u(rng), u(rng), 0.2 * u(rng)});
  for (const auto* pts : {&lattice, &random}) {
    const auto cloud = cloudOf(*pts);
    pset_kd* tree = pset_kd_bld(cloud->get());
    ASSERT_NE(tree, nullptr);
    for (int q = 0; q < 40; ++q) {
      const Xyz c = q % 2 ? (*pts)[static_cast<std::size_t>(q * 37) % pts->size()] : Xyz{u(rng), u(rng), u(rng) - 0.3};
      for (const double radius : {0.05, 0.1, 0.25, 2.0}) {
        double* walk[PSET_NEAR_MAX];
        double* fast[PSET_NEAR_MAX];
        const int a = pset_pts_near_pt(cloud->get(), c.data(), radius, walk);
        const int b = pset_pts_near_pt(cloud->get(), c.data(), radius, fast, tree);
        ASSERT_EQ(a, b) << q << " " << radius;
        EXPECT_TRUE(std::equal(walk, walk + a, fast)) << q << " " << radius;
      }
    }
    pset_kd_db(&tree);
  }
}

// Along a ray's line and a straight curve: the points within the radius of
// the line, sorted, against the distances computed here.
TEST_F(PointSetNeighbourhoodsTest, NearRayAndCurveMatchLineDistances)
{
  const auto pts = gridPoints(24, -1, 1, -1, 1, [](double s, double t) { return Xyz{s, t, 0.1 * s * t}; });
  const auto cloud = cloudOf(pts);
  const Xyz O{0.5, -2, 0}, D{0, 1, 0};
  auto lineDist = [&](const Xyz& p) {
    const double s = dot(sub(p, O), D);
    return len(sub(p, {O[0] + s * D[0], O[1] + s * D[1], O[2] + s * D[2]}));
  };
  double* nbhd[PSET_NEAR_MAX];
  const int n = pset_pts_near_ray(D.data(), cloud->get(), O.data(), 0.1, nbhd);
  EXPECT_EQ(positionsOf(cloud->get(), nbhd, n), bruteNear(pts, O, 0.1, lineDist));

  // The same line as a curve reaching past the cloud on both sides.
  PointList ends(3, {{0.5, -2, 0}, {0.5, 0, 0}, {0.5, 2, 0}});
  int status = 0;
  nu_curve* line = nu_crv_cub_intp_cpl(ends.get(), nullptr, 0, nullptr, 0, 0, &status);
  ASSERT_NE(line, nullptr);
  double* along[PSET_NEAR_MAX];
  const int m = pset_pts_near_crv(cloud->get(), along, line, 0.1);
  const auto got = positionsOf(cloud->get(), along, m);
  const auto want = bruteNear(pts, O, 0.1, lineDist);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(lineDist(pts[static_cast<std::size_t>(got[i])]), lineDist(pts[static_cast<std::size_t>(want[i])]), 1e-9);
  nu_db_crv(&line);
}

// Sets too flat to hold three coordinates, empty sets and missing
// arguments give no points rather than reading past the coordinates.
TEST_F(PointSetNeighbourhoodsTest, FlatEmptyOrMissingGiveNothing)
{
  PointList flat(2, {{0, 0}, {0.1, 0}, {0, 0.1}});
  PointList empty(3, {});
  const double c[3] = {0, 0, 0}, D[3] = {1, 0, 0};
  double* nbhd[PSET_NEAR_MAX];
  EXPECT_EQ(pset_pts_near_pt(flat.get(), c, 1.0, nbhd), 0);
  EXPECT_EQ(pset_pts_near_ray(D, flat.get(), c, 1.0, nbhd), 0);
  EXPECT_EQ(pset_pts_near_pt(empty.get(), c, 1.0, nbhd), 0);
  EXPECT_EQ(pset_pts_near_pt(nullptr, c, 1.0, nbhd), 0);
  EXPECT_EQ(pset_kd_bld(flat.get()), nullptr);
  EXPECT_EQ(pset_kd_bld(empty.get()), nullptr);
  // A coordinate that is not a number cannot be ordered by the tree's
  // median splits: no tree, and the walk still answers.
  PointList odd(3, {{0, 0, 0}, {std::nan(""), 0, 0}, {0.1, 0, 0}});
  EXPECT_EQ(pset_kd_bld(odd.get()), nullptr);
  EXPECT_EQ(pset_pts_near_pt(odd.get(), c, 1.0, nbhd), 2);
}

}  // namespace
