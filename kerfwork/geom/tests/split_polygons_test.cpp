#include "kerfwork/geom/split_polygons.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/segment.h"
#include "kerfwork/geom/tests/polygon_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <iostream>
#include <random>
#include <string>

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

// Inputs whose edges coincide: the jitter leaves the two copies of an edge
// overlapping or a hair apart, and either way the zero-width gap or wall
// between them must not split the region.
struct coincident_case_t {
  const char* name;
  char op;  // 'u' union of a, 'd' a minus b, 'i' a and b
  polys_t a, b;
  std::vector<double> areas;  // signed, ascending: one per polygon
};

polys_t apply(const coincident_case_t& c, const polys_t& a, const polys_t& b)
{
  switch (c.op) {
  case 'u':
    return polygon_union(a);
  case 'd':
    return polygon_difference(a, b);
  default:
    return polygon_intersection(a, b);
  }
}

std::vector<double> sorted_areas(const polys_t& polys, double scale)
{
  std::vector<double> areas;
  for (const poly_t& p : polys)
    areas.push_back(signed_poly_area(p) / (scale * scale));
  std::sort(areas.begin(), areas.end());
  return areas;
}

const std::vector<coincident_case_t>& coincident_cases()
{
  static const std::vector<coincident_case_t> cases = {
    {"grid 2x2", 'u', {square(0, 0, 1, 1), square(1, 0, 2, 1), square(0, 1, 1, 2), square(1, 1, 2, 2)}, {}, {4}},
    {"row of three", 'u', {square(0, 0, 1, 1), square(1, 0, 2, 1), square(2, 0, 3, 1)}, {}, {3}},
    {"half an edge shared", 'u', {square(0, 0, 1, 1), square(1, 0.5, 2, 1.5)}, {}, {2}},
    {"L of three squares", 'u', {square(0, 0, 2, 2), square(2, 0, 3, 1), square(0, 2, 1, 3)}, {}, {6}},
    {"ring of eight", 'u',
     {square(0, 0, 1, 1), square(1, 0, 2, 1), square(2, 0, 3, 1), square(0, 1, 1, 2), square(2, 1, 3, 2),
      square(0, 2, 1, 3), square(1, 2, 2, 3), square(2, 2, 3, 3)},
     {}, {-1, 9}},
    {"same square twice", 'u', {square(0, 0, 1, 1), square(0, 0, 1, 1)}, {}, {1}},
    {"hole in the middle", 'd', {square(0, 0, 3, 3)}, {square(1, 1, 2, 2)}, {-1, 9}},
    {"notch on an edge", 'd', {square(0, 0, 3, 3)}, {square(1, 2, 2, 3)}, {8}},
    {"notch at a corner", 'd', {square(0, 0, 3, 3)}, {square(2, 2, 3, 3)}, {8}},
    {"slot right through", 'd', {square(0, 0, 3, 3)}, {square(1, 0, 2, 3)}, {3, 3}},
    {"half cut away", 'd', {square(0, 0, 2, 2)}, {square(1, 0, 2, 2)}, {2}},
    {"square minus itself", 'd', {square(0, 0, 1, 1)}, {square(0, 0, 1, 1)}, {}},
    {"three copies of an edge", 'd', {square(0, 0, 1, 1), square(1, 0, 2, 1)}, {square(1, 0, 2, 1)}, {1}},
    {"squares side by side", 'i', {square(0, 0, 1, 1)}, {square(1, 0, 2, 1)}, {}},
    {"overlap sharing two sides", 'i', {square(0, 0, 2, 1)}, {square(1, 0, 3, 1)}, {1}},
    // Regions that touch at a point only: each comes out as a loop of its
    // own, and a hole that touches its outline stays a hole.
    {"staircase of three", 'u', {square(0, 0, 1, 1), square(1, 1, 2, 2), square(2, 2, 3, 3)}, {}, {1, 1, 1}},
    {"checkerboard of five", 'u',
     {square(0, 0, 1, 1), square(2, 0, 3, 1), square(1, 1, 2, 2), square(0, 2, 1, 3), square(2, 2, 3, 3)},
     {}, {1, 1, 1, 1, 1}},
    {"four around an empty cell", 'u',
     {square(1, 0, 2, 1), square(0, 1, 1, 2), square(2, 1, 3, 2), square(1, 2, 2, 3)},
     {}, {1, 1, 1, 1}},
    {"corner on an edge", 'u', {square(0, 0, 2, 2), {{1, 2}, {2, 3}, {1, 4}, {0, 3}}}, {}, {2, 4}},
    {"hole touching the outline", 'd', {square(0, 0, 4, 4)}, {{{2, 0}, {3, 2}, {1, 2}}}, {-2, 16}},
  };
  return cases;
}

void expect_areas(const std::vector<double>& got, const std::vector<double>& want, const std::string& what)
{
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i], want[i], 1e-7) << what;
}

TEST(SplitPolygons, CoincidentEdgesLeaveNoSlivers)
{
  for (const coincident_case_t& c : coincident_cases())
    expect_areas(sorted_areas(apply(c, c.a, c.b), 1), c.areas, c.name);

  // Squares that share only a corner stay apart.
  expect_areas(sorted_areas(polygon_union({square(0, 0, 1, 1), square(1, 1, 2, 2)}), 1), {1, 1}, "corner");

  const polys_t notched = polygon_difference({square(0, 0, 3, 3)}, {square(1, 2, 2, 3)});
  ASSERT_EQ(notched.size(), 1u);
  EXPECT_TRUE(same_cyclic(notched[0], {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 2}, {1, 2}, {1, 3}, {0, 3}}, 1e-8));
}

// Each case again, turned, scaled, moved, with other start points and another
// polygon order, so that the jitter falls differently on every shared edge.
TEST(SplitPolygons, CoincidentEdgesWhereverTheJitterFalls)
{
  std::mt19937 rng(977u);
  std::uniform_real_distribution<double> unit(0, 1);
  for (const coincident_case_t& c : coincident_cases())
    for (int variant = 0; variant < 40; ++variant) {
      const double angle = 2 * std::numbers::pi * unit(rng), scale = std::pow(10.0, 4 * unit(rng) - 2);
      const vec_t<2> shift(100 * unit(rng) - 50, 100 * unit(rng) - 50);
      const auto moved = [&](polys_t polys) {
        for (poly_t& p : polys) {
          std::rotate(p.begin(), p.begin() + rng() % p.size(), p.end());
          for (vec_t<2>& q : p)
            q = shift + scale * vec_t<2>(std::cos(angle) * q.x() - std::sin(angle) * q.y(),
                                         std::sin(angle) * q.x() + std::cos(angle) * q.y());
        }
        std::shuffle(polys.begin(), polys.end(), rng);
        return polys;
      };
      const polys_t a = moved(c.a), b = moved(c.b);
      polys_t result;
      ASSERT_NO_THROW(result = apply(c, a, b)) << c.name << " variant " << variant;
      expect_areas(sorted_areas(result, scale), c.areas, std::string(c.name) + " variant " + std::to_string(variant));
    }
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
