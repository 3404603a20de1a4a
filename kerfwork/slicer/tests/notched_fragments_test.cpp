#include "kerfwork/slicer/notched_fragments.h"

#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/tests/polygon_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

namespace kerfwork::slicer {
namespace {

using kerfwork::test::reversed;
using kerfwork::test::same_cyclic;
using kerfwork::test::square;

// Two unit squares touching at (1, 1), traced as one loop that passes the
// corner twice, a hair apart: what the Booleans make of regions that touch at
// a point.
const poly_t figure_eight = {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1 + 1e-10, 1 + 1e-10}, {0, 1}};

TEST(NotchedFragments, LoopsMeetingThemselvesAreCutApart)
{
  ASSERT_NEAR(signed_poly_area(figure_eight), 2, 1e-9);
  ASSERT_FALSE(poly_self_intersects(figure_eight));
  const polys_t cut = cut_touching_loops({figure_eight}, 1e-6);
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_TRUE(same_cyclic(cut[0], square(1, 1, 2, 2), 1e-9));
  EXPECT_TRUE(same_cyclic(cut[1], square(0, 0, 1, 1), 1e-9));
  // Each starts away from its cut point, so it can be told inside or outside
  // of the other.
  for (const poly_t& loop : cut)
    EXPECT_GT(length(loop[0] - vec_t<2>(1, 1)), 0.5);

  // A point lying on another edge of its loop is a touch too: an ear
  // (2, 2) (1.5, 2.5) (1, 2.5) whose way back runs on through (2, 2).
  const poly_t eared = {{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 2 + 1e-10}, {1.5, 2.5}, {1, 2.5}, {3, 1.5}};
  const polys_t apart = cut_touching_loops({eared}, 1e-6);
  ASSERT_EQ(apart.size(), 2u);
  EXPECT_NEAR(signed_poly_area(apart[0]), 0.125, 1e-9);
  EXPECT_NEAR(signed_poly_area(apart[1]), 8.5, 1e-9);
  for (const poly_t& loop : apart)
    EXPECT_FALSE(poly_self_intersects(loop));

  // A zero-width spike out and back vanishes; loops that do not meet
  // themselves come back as they were.
  const poly_t spike = {{0, 0}, {1, 0}, {1, 0.5}, {3, 0.5}, {1 + 1e-10, 0.5}, {1, 1}, {0, 1}};
  const polys_t trimmed = cut_touching_loops({spike}, 1e-6);
  ASSERT_EQ(trimmed.size(), 1u);
  EXPECT_NEAR(signed_poly_area(trimmed[0]), 1, 1e-9);
  // So does one whose tip has points farther apart than the tolerance but
  // whose sides run nearer than it all the way (a cut off triangle, every
  // point next to every edge); one a hundred tolerances wide is material.
  for (const auto& [wide, pieces] : {std::pair{1e-8, 1u}, std::pair{1e-4, 2u}}) {
    const poly_t needle = {{0, 0}, {1, 0}, {1, 0.5}, {3, 0.5}, {2.99, 0.5 + wide}, {1 + 1e-10, 0.5 + 1e-9}, {1, 1}, {0, 1}};
    const polys_t kept = cut_touching_loops({needle}, 1e-6);
    EXPECT_EQ(kept.size(), pieces) << wide;
    double area = 0;
    for (const poly_t& loop : kept)
      area += signed_poly_area(loop);
    EXPECT_NEAR(area, 1 + (pieces - 1) * wide, 1e-9) << wide;
  }
  const polys_t ring = {square(0, 0, 3, 3), reversed(square(1, 1, 2, 2))};
  EXPECT_EQ(cut_touching_loops(ring, 1e-6), ring);
}

// The cutting as it was before the point tree: per edge every point of its
// span along x, in x order. The oracle of the test below.
namespace reference {

std::pair<std::size_t, std::size_t> touching_points(const poly_t& loop, double tolerance)
{
  const std::size_t n = loop.size();
  std::vector<std::size_t> by_x(n);
  std::iota(by_x.begin(), by_x.end(), 0);
  std::sort(by_x.begin(), by_x.end(), [&](std::size_t a, std::size_t b) { return loop[a].x() < loop[b].x(); });
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = a + 1; b < n && loop[by_x[b]].x() - loop[by_x[a]].x() < tolerance; ++b) {
      const std::size_t i = std::min(by_x[a], by_x[b]), j = std::max(by_x[a], by_x[b]);
      if (!(j - i < 2 || (i == 0 && j == n - 1)) && length(loop[i] - loop[j]) < tolerance)
        return {i, j};
    }
  return {0, 0};
}

std::tuple<std::size_t, std::size_t, vec_t<2>> point_on_edge(const poly_t& loop, double tolerance)
{
  const std::size_t n = loop.size();
  std::vector<std::size_t> by_x(n);
  std::iota(by_x.begin(), by_x.end(), 0);
  std::sort(by_x.begin(), by_x.end(), [&](std::size_t a, std::size_t b) { return loop[a].x() < loop[b].x(); });
  for (std::size_t e = 0; e < n; ++e) {
    const vec_t<2>& a = loop[e];
    const vec_t<2>& b = loop[(e + 1) % n];
    const double lo = std::min(a.x(), b.x()) - tolerance, hi = std::max(a.x(), b.x()) + tolerance;
    for (const std::size_t i : by_x) {
      if (loop[i].x() < lo || loop[i].x() > hi || i == e || i == (e + 1) % n || i == (e + n - 1) % n ||
          i == (e + 2) % n)
        continue;
      const vec_t<2> d = b - a;
      const double l2 = dot(d, d);
      const vec_t<2> at = a + (l2 > 0 ? std::clamp(dot(loop[i] - a, d) / l2, 0.0, 1.0) : 0.0) * d;
      if (length(loop[i] - at) < tolerance)
        return {i, e, at};
    }
  }
  return {0, n, {}};
}

polys_t cut_touching_loops(const polys_t& polys, double tolerance)
{
  polys_t out;
  bool cut = false;
  for (const poly_t& loop : polys) {
    std::vector<std::pair<poly_t, bool>> pending{{loop, false}};
    while (!pending.empty()) {
      auto [fragment, was_cut] = std::move(pending.back());
      pending.pop_back();
      if (fragment.size() < 3)
        continue;
      const auto [i, j] = touching_points(fragment, tolerance);
      if (i == j) {
        const auto [point, edge, at] = point_on_edge(fragment, tolerance);
        if (edge < fragment.size()) {
          cut = true;
          fragment.insert(fragment.begin() + edge + 1, at);
          pending.emplace_back(std::move(fragment), true);
          continue;
        }
        if (was_cut) {
          // Narrower on average than the tolerance: a spike out and back.
          double twice_area = 0, round = 0;
          for (std::size_t k = 0; k < fragment.size(); ++k) {
            const vec_t<2>& a = fragment[k];
            const vec_t<2>& b = fragment[(k + 1) % fragment.size()];
            twice_area += a.x() * b.y() - b.x() * a.y();
            round += length(b - a);
          }
          if (std::abs(twice_area) <= tolerance * round)
            continue;
          poly_t half(fragment.begin() + fragment.size() / 2, fragment.end());
          half.insert(half.end(), fragment.begin(), fragment.begin() + fragment.size() / 2);
          fragment = half;
        }
        out.push_back(std::move(fragment));
        continue;
      }
      cut = true;
      poly_t rest(fragment.begin() + j, fragment.end());
      rest.insert(rest.end(), fragment.begin(), fragment.begin() + i);
      pending.emplace_back(std::move(rest), true);
      pending.emplace_back(poly_t(fragment.begin() + i, fragment.begin() + j), true);
    }
  }
  return cut ? out : polys;
}

}  // namespace reference

// A bar 0 <= y <= 1 with slots cut up from y = 0; each slot's sides lie a
// hair (or well) apart, its bottom sometimes a hair from the top: combs as
// notches a hair apart leave them.
poly_t random_comb(std::mt19937& random, double tolerance)
{
  std::uniform_real_distribution<double> unit(0, 1);
  poly_t loop = {{0, 0}};
  double x = 0.2 * unit(random);
  const int slots = 2 + static_cast<int>(20 * unit(random));
  for (int k = 0; k < slots; ++k) {
    const double width = unit(random) < 0.4 ? tolerance * unit(random) : 0.05 * unit(random);
    const double depth = unit(random) < 0.3 ? 1 - tolerance * unit(random) : 0.8 * unit(random);
    loop.push_back({x, 0});
    loop.push_back({x, depth});
    loop.push_back({x + width, depth});
    loop.push_back({x + width, 0});
    x += width + (unit(random) < 0.3 ? tolerance * unit(random) : 0.1 * unit(random));
  }
  loop.push_back({x + 0.1, 0});
  loop.push_back({x + 0.1, 1});
  loop.push_back({0, 1});
  return loop;
}

// Against the search over every point of an edge's span, each piece sorted
// and searched again after every cut: combs of slots whose sides and bottoms
// come within the tolerance of each other and of the edges across, cut
// exactly alike. Square to the axes many points share an x (the order of
// the sort decides between them); turned and shaken by far less than the
// tolerance hardly any do, and the close pairs alone decide.
TEST(NotchedFragments, CuttingMatchesTheSearchOverEveryPointOfAnEdgesSpan)
{
  std::mt19937 random(23);
  std::uniform_real_distribution<double> unit(0, 1);
  const double tolerance = 1e-3;
  for (const bool turned : {false, true}) {
    int cut = 0, cuts = 0;
    for (int trial = 0; trial < 400; ++trial) {
      poly_t loop = random_comb(random, tolerance);
      if (turned) {
        const double angle = 6.283185307179586 * unit(random), c = std::cos(angle), s = std::sin(angle);
        for (vec_t<2>& p : loop)
          p = vec_t<2>(c * p.x() - s * p.y() + 1e-3 * tolerance * unit(random),
                       s * p.x() + c * p.y() + 1e-3 * tolerance * unit(random));
      }
      const polys_t expected = reference::cut_touching_loops({loop}, tolerance);
      ASSERT_EQ(cut_touching_loops({loop}, tolerance), expected) << trial << (turned ? " turned" : "");
      cut += expected.size() > 1;
      cuts += static_cast<int>(expected.size());
    }
    EXPECT_GT(cut, 100);
    EXPECT_GT(cuts, 1000);
  }
}

TEST(NotchedFragments, FragmentsLargestFirstWithoutCrumbs)
{
  // The figure eight, a ring with a crumb in its hole, and a sliver.
  const polys_t region = {figure_eight,
                          square(5, 0, 8, 3),
                          reversed(square(6, 1, 7, 2)),
                          square(6.4, 1.4, 6.5, 1.5),
                          square(10, 0, 10.01, 1)};
  const std::vector<polys_t> fragments = material_fragments(region, 0.02, 1e-6);
  ASSERT_EQ(fragments.size(), 3u);
  EXPECT_NEAR(signed_area(fragments[0]), 8, 1e-9);
  ASSERT_EQ(fragments[0].size(), 2u);  // the ring keeps its hole
  EXPECT_NEAR(signed_area(fragments[1]), 1, 1e-9);
  EXPECT_NEAR(signed_area(fragments[2]), 1, 1e-9);
  EXPECT_TRUE(material_fragments({square(0, 0, 0.1, 0.1)}, 0.02, 1e-6).empty());
}

}  // namespace
}  // namespace kerfwork::slicer
