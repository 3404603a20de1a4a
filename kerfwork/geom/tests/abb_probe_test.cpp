#include "kerfwork/geom/abb_probe.h"

#include "kerfwork/geom/polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace kerfwork {
namespace {

// A star-shaped loop of n points about c, radii in [r/2, r], on a grid of
// 1/8 so that probes run through corners and along edges.
poly_t star(std::mt19937& random, const vec_t<2>& c, double r, int n)
{
  std::uniform_real_distribution<double> radius(r / 2, r);
  poly_t poly;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n, q = radius(random);
    poly.push_back({std::round(8 * (c.x() + q * std::cos(a))) / 8, std::round(8 * (c.y() + q * std::sin(a))) / 8});
  }
  return poly;
}

// The inside test over the segments of several trees, one of them with a
// decoy loop that `keep` leaves out, answers what contains answers on one
// tree of the segments kept, for points anywhere, on corners and on edges
// (where no probe is clear, neither answer means anything).
TEST(AbbProbe, SeveralTreesAnswerAsOneTreeOfTheirSegments)
{
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-1, 11);
  int answered = 0;
  for (int trial = 0; trial < 40; ++trial) {
    polys_t loops;
    for (int k = 0; k < 4; ++k)
      loops.push_back(star(random, {coordinate(random), coordinate(random)}, 3, 5 + 3 * k));
    const std::vector<segment_t> all = polygon_edges(loops);
    const abb_tree_t<2, 1> one(all);
    // Loops 0 and 1 in the first tree, with a decoy after them; 2 and 3 alone.
    const polys_t decoy = {star(random, {5, 5}, 4, 9)};
    std::vector<segment_t> first = polygon_edges({loops[0], loops[1]});
    const int decoy_from = static_cast<int>(first.size());
    for (const segment_t& s : polygon_edges(decoy))
      first.push_back(s);
    const abb_tree_t<2, 1> a(first), b(polygon_edges({loops[2]})), c(polygon_edges({loops[3]}));
    const std::function<bool(int)> keep = [&](int i) { return i < decoy_from; };

    std::vector<vec_t<2>> points;
    for (int i = 0; i < 60; ++i)
      points.push_back({coordinate(random), coordinate(random)});
    for (const segment_t& s : all) {
      points.push_back(s.p0);
      points.push_back((s.p0 + s.p1) / 2.0);
    }
    for (const vec_t<2>& p : points) {
      // Probe by probe: clear in both or in neither, and then with the same
      // crossings; the answer is the parity of the first clear probe's.
      for (int attempt = 0; attempt < inside_probe_count; ++attempt) {
        const vec_t<2> end = inside_probe_end(p, one.bounding_box(), attempt);
        int crossings = 0, expected = 0;
        bool clear = count_probe_crossings(a, p, end, crossings, keep);
        clear = count_probe_crossings(b, p, end, crossings) && clear;
        clear = count_probe_crossings(c, p, end, crossings) && clear;
        const bool one_clear = count_probe_crossings(one, p, end, expected);
        ASSERT_EQ(clear, one_clear) << trial << " at " << p.x() << ", " << p.y() << " probe " << attempt;
        if (clear) {
          ASSERT_EQ(crossings, expected) << trial << " at " << p.x() << ", " << p.y() << " probe " << attempt;
          ASSERT_EQ(crossings % 2 == 1, one.contains(p)) << trial << " at " << p.x() << ", " << p.y();
          ++answered;
          break;
        }
      }
    }
  }
  // Only points on a corner find no clear probe.
  EXPECT_GT(answered, 40 * 60);
}

TEST(AbbProbe, FirstProbeRunsBeyondTheBoxCornerAndAnEmptyTreeIsClear)
{
  const box_t<2> box({0, 0}, {2, 3});
  const vec_t<2> end = inside_probe_end({1, 1}, box, 0);
  EXPECT_EQ(end.x(), 3);
  EXPECT_EQ(end.y(), 4);
  for (int attempt = 1; attempt < inside_probe_count; ++attempt) {
    const vec_t<2> e = inside_probe_end({1, 1}, box, attempt);
    EXPECT_FALSE(box.contains(e)) << attempt;
  }
  int crossings = 0;
  EXPECT_TRUE(count_probe_crossings(abb_tree_t<2, 1>(), {1, 1}, end, crossings));
  EXPECT_EQ(crossings, 0);
}

}  // namespace
}  // namespace kerfwork
