#include "kerfwork/geom/split_polygons.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/segment.h"
#include "kerfwork/geom/tests/polygon_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <iostream>
#include <random>

namespace kerfwork {
namespace {

using test::reversed;
using test::same_cyclic;
using test::square;

TEST(SplitPolygons, BooleansOfTwoSquares)
{
  const polys_t a = {square(0, 0, 2, 2)}, b = {square(1, 1, 3, 3)};

  const polys_t u = polygon_union(a, b);
  ASSERT_EQ(u.size(), 1u);
  EXPECT_EQ(u[0].size(), 8u);
  EXPECT_GT(signed_poly_area(u[0]), 0);
  EXPECT_NEAR(signed_poly_area(u[0]), 7, 1e-7);
  EXPECT_TRUE(same_cyclic(u[0], {{0, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 2}, {0, 2}}, 1e-8));

  const polys_t i = polygon_intersection(a, b);
  ASSERT_EQ(i.size(), 1u);
  EXPECT_TRUE(same_cyclic(i[0], square(1, 1, 2, 2), 1e-8));
  EXPECT_TRUE(polygon_intersection(a, {}).empty());
  EXPECT_TRUE(polygon_intersection({}, b).empty());

  const polys_t d = polygon_difference(a, b);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_NEAR(signed_area(d), 3, 1e-7);
}

TEST(SplitPolygons, HolesInversionsAndParity)
{
  const polys_t d = polygon_difference({square(0, 0, 4, 4)}, {square(1, 1, 2, 2)});
  ASSERT_EQ(d.size(), 2u);
  const double a0 = signed_poly_area(d[0]), a1 = signed_poly_area(d[1]);
  EXPECT_NEAR(std::max(a0, a1), 16, 1e-7);  // outer boundary counter-clockwise
  EXPECT_NEAR(std::min(a0, a1), -1, 1e-7);  // hole clockwise

  EXPECT_TRUE(polygon_union({reversed(square(0, 0, 1, 1))}).empty());
  EXPECT_TRUE(polygon_union({}).empty());
  // Nothing of extent, or too few points to enclose anything.
  EXPECT_TRUE(polygon_union({{{1, 1}, {1, 1}, {1, 1}}}).empty());
  EXPECT_EQ(polygon_union({square(0, 0, 1, 1), {{5, 5}, {6, 6}}, {{7, 7}}}).size(), 1u);

  // A figure eight: its left lobe runs counter-clockwise, its right lobe
  // clockwise.
  const polys_t eight = {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}};
  const polys_t by_winding = polygon_union(eight);
  ASSERT_EQ(by_winding.size(), 1u);
  EXPECT_NEAR(signed_area(by_winding), 1, 1e-7);
  EXPECT_LT(polys_centroid(by_winding).x(), 1);
  // Both lobes, joined at the crossing by the sharpest right turn.
  const polys_t by_parity = polygon_union_parity(eight);
  EXPECT_EQ(by_parity.size(), 1u);
  EXPECT_NEAR(signed_area(by_parity), 2, 1e-7);
  for (const poly_t& p : by_parity)
    EXPECT_GT(signed_poly_area(p), 0);

  // Twice-covered region by depth: two overlapping squares at depth 1.
  EXPECT_NEAR(signed_area(split_polygons({square(0, 0, 2, 2), square(1, 1, 3, 3)}, 1)), 1, 1e-7);
}

TEST(SplitPolygons, ReproducibleJitterAndUntouchedInput)
{
  const polys_t input = {square(0, 0, 2, 2), square(1, 1, 3, 3), reversed(square(0.2, 0.2, 0.5, 0.5))};
  const polys_t copy = input;
  const polys_t first = polygon_union(input);
  EXPECT_EQ(input, copy);
  EXPECT_EQ(polygon_union(input), first);  // bit-identical

  // One square comes back as its own points moved by the generator's draws:
  // u = output / 2^32, value = -eps + 2 eps u, coordinates in order, x first.
  const polys_t one = {square(0, 0, 4, 2)};
  const double eps = 4 * 1e-9;
  std::mt19937 generator(5489u);
  poly_t expected = one[0];
  for (vec_t<2>& p : expected)
    for (int c = 0; c < 2; ++c) {
      double v;
      do
        v = -eps + (generator() / 4294967296.0) * 2 * eps;
      while (!(v < eps));
      p[c] += v;
    }
  const polys_t out = polygon_union(one);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], (poly_t{expected[3], expected[0], expected[1], expected[2]}));
}

// A star-shaped counter-clockwise polygon: n points at increasing angles with
// radii in [r_lo, r_hi] around c.
poly_t random_star(std::mt19937& rng, vec_t<2> c, double r_lo, double r_hi, int n)
{
  std::uniform_real_distribution<double> unit(0, 1);
  poly_t p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * (i + 0.8 * unit(rng)) / n;
    const double r = r_lo + (r_hi - r_lo) * unit(rng);
    p.push_back(c + r * vec_t<2>(std::cos(a), std::sin(a)));
  }
  return p;
}

polys_t random_region(std::mt19937& rng)
{
  std::uniform_real_distribution<double> unit(0, 1);
  const vec_t<2> c(4 * unit(rng), 4 * unit(rng));
  const double r = 1 + 3 * unit(rng);
  // Angle gaps stay below 1.8 * 360 / n: from four points on, below half a
  // turn, so the centre is inside and the star runs counter-clockwise.
  const int n = 4 + int(60 * unit(rng));
  polys_t region = {random_star(rng, c, 0.5 * r, r, n)};
  // With eight or more points the outline stays beyond 0.38 r of the centre,
  // so a hole within 0.3 r is clean.
  if (n >= 8 && unit(rng) < 0.4)
    region.push_back(reversed(random_star(rng, c, 0.05 * r, 0.3 * r, 4 + int(20 * unit(rng)))));
  return region;
}

// Every polygon simple, no two crossing, and the region on every boundary's
// left: a point just left of its longest edge is in `inside`, one just right
// is not. "Just" is 1e-7 of the model, well beyond the jitter of 1e-9; slivers
// narrower than that are left to the area checks.
template <typename Inside>
void expect_clean_region(const polys_t& result, double model_size, Inside&& inside, const char* what, int trial)
{
  const double step = 1e-7 * model_size;
  std::vector<segment_t> edges;
  for (const poly_t& p : result) {
    EXPECT_FALSE(poly_self_intersects(p)) << what << " trial " << trial;
    std::size_t longest = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
      const segment_t e{p[i], p[(i + 1) % p.size()]};
      if (length(e.p1 - e.p0) > length(p[(longest + 1) % p.size()] - p[longest]))
        longest = i;
      edges.push_back(e);
    }
    const vec_t<2> a = p[longest], b = p[(longest + 1) % p.size()];
    if (poly_area(p) < 1e4 * step * length(b - a))
      continue;
    const vec_t<2> left = step * normalized(vec_t<2>(a.y() - b.y(), b.x() - a.x()));
    const vec_t<2> mid = (a + b) / 2.0;
    EXPECT_TRUE(inside(mid + left)) << what << " trial " << trial << " edge " << a << b;
    EXPECT_FALSE(inside(mid - left)) << what << " trial " << trial << " edge " << a << b;
  }
  // Polygons of one result share no point.
  std::size_t offset = 0;
  for (const poly_t& p : result) {
    for (std::size_t i = offset; i < offset + p.size(); ++i)
      for (std::size_t k = offset + p.size(); k < edges.size(); ++k) {
        vec_t<2> x;
        EXPECT_EQ(segment_intersection(edges[i].p0, edges[i].p1, edges[k].p0, edges[k].p1, x), 0)
          << what << " trial " << trial;
      }
    offset += p.size();
  }
}

TEST(SplitPolygons, RandomRegionsKeepAreasAndOrientation)
{
  std::mt19937 rng(20240615u);
  for (int trial = 0; trial < 500; ++trial) {
    const polys_t a = random_region(rng), b = random_region(rng);
    const polys_t u = polygon_union(a, b), i = polygon_intersection(a, b), d = polygon_difference(a, b);
    const double area_a = signed_area(a), area_b = signed_area(b);
    const double scale = area_a + area_b;
    EXPECT_NEAR(signed_area(u) + signed_area(i), area_a + area_b, 1e-6 * scale) << "trial " << trial;
    EXPECT_NEAR(signed_area(d), area_a - signed_area(i), 1e-6 * scale) << "trial " << trial;

    const auto in_a = [&](const vec_t<2>& p) { return inside_polygons(a, p); };
    const auto in_b = [&](const vec_t<2>& p) { return inside_polygons(b, p); };
    const vec_t<2> extent = bounding_box(polygon_union(a, b)).dims();
    const double size = std::max(extent.x(), extent.y());
    expect_clean_region(u, size, [&](const vec_t<2>& p) { return in_a(p) || in_b(p); }, "union", trial);
    expect_clean_region(i, size, [&](const vec_t<2>& p) { return in_a(p) && in_b(p); }, "intersection", trial);
    expect_clean_region(d, size, [&](const vec_t<2>& p) { return in_a(p) && !in_b(p); }, "difference", trial);
    if (HasFailure()) {
      for (const poly_t& p : a) std::cerr << "A " << test::text(p) << "\n";
      for (const poly_t& p : b) std::cerr << "B " << test::text(p) << "\n";
      for (const poly_t& p : u) std::cerr << "U " << signed_poly_area(p) << " " << test::text(p) << "\n";
      break;
    }
  }
}

}  // namespace
}  // namespace kerfwork
