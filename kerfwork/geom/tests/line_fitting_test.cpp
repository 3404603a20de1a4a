#include "kerfwork/geom/line_fitting.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/tests/polygon_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace kerfwork {
namespace {

using test::same_cyclic;
using test::square;

void expect_intervals(const intervals_t& got, const intervals_t& want, double tol, const char* name)
{
  ASSERT_EQ(got.size(), want.size()) << name;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].min[0], want[i].min[0], tol) << name;
    EXPECT_NEAR(got[i].max[0], want[i].max[0], tol) << name;
  }
}

TEST(LineFitting, LineIntervals)
{
  const poly_t unit = square(0, 0, 1, 1);
  // A U shape: the line y = 2 runs through both arms.
  const poly_t u = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
  struct Case {
    const char* name;
    poly_t poly;
    vec_t<2> o, d;
    intervals_t expected;
  };
  const Case cases[] = {
    {"through the middle", unit, {0, 0.5}, {1, 0}, {{0, 1}}},
    {"along the bottom edge", unit, {0, 0}, {1, 0}, {{0, 1}}},
    {"backwards", unit, {2, 0.5}, {-1, 0}, {{1, 2}}},
    {"two arms", u, {0, 2}, {1, 0}, {{0, 1}, {2, 3}}},
    {"missing", unit, {0, 2}, {1, 0}, {}},
  };
  for (const Case& c : cases)
    expect_intervals(polygon_line_intervals(c.poly, c.o, c.d), c.expected, 1e-9, c.name);

  const polys_t ring = {square(0, 0, 4, 4), test::reversed(square(1, 1, 3, 3))};
  expect_intervals(polygon_line_intervals(ring, {0, 2}, {1, 0}), {{0, 1}, {3, 4}}, 1e-12, "ring");
  EXPECT_THROW(polygon_line_intersection_helper({{0, 0}, {1, 0}}, {0, 0}, {1, 0}), data_error);
}

// Lines through corners, against brute force: each stretch of the line between
// the points where it meets a corner or an edge is inside the intervals exactly
// when a point just left of its middle lies inside the polygon by an even-odd
// count of its own. The corners lie on a grid, and so do the lines, so most of
// them pass through corners, tips and along edges.
TEST(LineFitting, LinesThroughCornersAgainstBruteForce)
{
  // A diamond whose tips at x = 0 and 5 lie on the line: one interval between them.
  const poly_t diamond = {{0, 0}, {2.5, -1}, {5, 0}, {2.5, 1}};
  expect_intervals(polygon_line_intervals(diamond, {0, 0}, {1, 0}), {{0, 5}}, 0, "diamond");
  expect_intervals(polygon_line_intervals(diamond, {5, 0}, {-1, 0}), {{0, 5}}, 0, "diamond backwards");

  const auto inside_even_odd = [](const polys_t& polys, const vec_t<2>& q) {
    bool in = false;
    for (const poly_t& poly : polys)
      for (std::size_t i = 0, n = poly.size(); i < n; ++i) {
        const vec_t<2> &a = poly[i], &b = poly[(i + 1) % n];
        if ((a.y() > q.y()) != (b.y() > q.y()) &&
            q.x() < a.x() + (q.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y()))
          in = !in;
      }
    return in;
  };
  std::mt19937 random(5);
  std::uniform_int_distribution<int> coordinate(0, 6), count(3, 9), pick(0, 3);
  const vec_t<2> directions[] = {{1, 0}, {0, 1}, {1, 1}, {-2, 1}};
  for (int trial = 0; trial < 3000; ++trial) {
    polys_t polys(1 + (trial % 3 == 0));
    for (poly_t& poly : polys)
      for (int i = count(random); i-- > 0;)
        poly.push_back({double(coordinate(random)), double(coordinate(random))});
    const vec_t<2> o(coordinate(random), coordinate(random)), d = directions[pick(random)];
    const intervals_t got = polygon_line_intervals(polys, o, d);
    std::vector<double> stops = {-100, 100};
    for (const poly_t& poly : polys)
      for (std::size_t i = 0, n = poly.size(); i < n; ++i) {
        const vec_t<2> &a = poly[i], &b = poly[(i + 1) % n];
        stops.push_back(dot(a - o, d) / dot(d, d));
        const double sa = cross(d, a - o), sb = cross(d, b - o);
        if (sa != sb)
          stops.push_back(dot(a + (sa / (sa - sb)) * (b - a) - o, d) / dot(d, d));
      }
    std::sort(stops.begin(), stops.end());
    const vec_t<2> left = 1e-7 * vec_t<2>(-d.y(), d.x());
    for (std::size_t k = 0; k + 1 < stops.size(); ++k) {
      if (stops[k + 1] - stops[k] < 1e-9)
        continue;
      const double t = (stops[k] + stops[k + 1]) / 2;
      const bool in = std::any_of(got.begin(), got.end(), [&](const box_t<1>& i) {
        return i.min[0] / dot(d, d) < t && t < i.max[0] / dot(d, d);
      });
      ASSERT_EQ(in, inside_even_odd(polys, o + t * d + left)) << "trial " << trial << " at t = " << t;
    }
  }
}

TEST(LineFitting, CrossingSearchGivesUp)
{
  // No extent: the probe can never be moved off the polygon.
  const poly_t point = {{1, 1}, {1, 1}, {1, 1}};
  EXPECT_THROW(polygon_line_intersection_helper(point, {0, 1}, {1, 0}), degeneracy_error);
  EXPECT_THROW(polygon_line_intervals(polys_t{square(0, 0, 1, 1), point}, {0, 1}, {1, 0}), degeneracy_error);
}

// Against the line intervals themselves: every line of the band through a
// random polygon that the test turns away finds no interval, lines just
// touching a corner are kept, and most lines far off are turned away.
TEST(LineFitting, LineBandPrunesOnlyLinesThatMissThePolygon)
{
  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(0, 1);
  int turned_away = 0, far_off = 0;
  for (int trial = 0; trial < 2000; ++trial) {
    poly_t poly;
    const vec_t<2> c(40 * unit(random) - 20, 40 * unit(random) - 20);
    const int n = 3 + static_cast<int>(10 * unit(random));
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * i / n, r = 1 + 4 * unit(random);
      poly.push_back(c + r * vec_t<2>(std::cos(a), std::sin(a)));
    }
    const box_t<2> box = bounding_box(poly);
    // Axis-aligned (as the notch lines of most slices) or slanted, of any length.
    const double angle = trial % 3 == 0 ? std::numbers::pi / 2 * (trial % 4) : 2 * std::numbers::pi * unit(random);
    const vec_t<2> d = (0.5 + unit(random)) * vec_t<2>(std::cos(angle), std::sin(angle));
    const vec_t<2> across = normalized(vec_t<2>(-d.y(), d.x()));
    const double w = 2 * unit(random);
    const vec_t<2> origin = c + (30 * unit(random) - 15) * across + 10 * unit(random) * d;
    const bool may = line_band_may_meet(box, origin, d, w);
    for (const double f : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
      const intervals_t got = polygon_line_intervals(poly, origin + f * w * across, d);
      if (!may) {
        ASSERT_TRUE(got.empty()) << trial << " " << f;
      }
    }
    turned_away += !may;
    const double u = std::abs(dot(box.center() - origin, across));
    far_off += u > 0.75 * length(box.dims()) + w;
    // A band reaching exactly to a corner is kept.
    const vec_t<2> corner = poly[0];
    EXPECT_TRUE(line_band_may_meet(box, corner + w * across, d, w)) << trial;
  }
  EXPECT_GE(turned_away, far_off);
  EXPECT_GT(far_off, 500);
  EXPECT_FALSE(line_band_may_meet(box_t<2>(), {0, 0}, {1, 0}, 1));
}

TEST(LineFitting, StripIntervals)
{
  // The U shape with a strip of width 0.5 below y = 2.8: the arms are clear,
  // the bottom of the slot at y = 1 is not in the way.
  const polys_t u = {{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}};
  expect_intervals(polygon_strip_intervals(u, {0, 2.8}, {1, 0}, 0.5), {{0, 1}, {2, 3}}, 1e-9, "arms");
  // Down to y = 0.8 the strip meets the slot's bottom edge, whose shadow
  // spans [1, 2]; both borders are inside only in the arms anyway.
  expect_intervals(polygon_strip_intervals(u, {0, 1.2}, {1, 0}, 0.5), {{0, 1}, {2, 3}}, 1e-9, "slot");
  // The strip lies to the right of the line (below y = 1 here); a notch whose
  // tip reaches y = 0.8 casts the shadow of its part below y = 1.
  const polys_t notched = {{{0, 0}, {4, 0}, {4, 2}, {2.5, 2}, {2, 0.8}, {1.5, 2}, {0, 2}}};
  const double half = 0.5 * 0.2 / 1.2;
  expect_intervals(polygon_strip_intervals(notched, {0, 1}, {1, 0}, 0.5), {{0, 2 - half}, {2 + half, 4}}, 1e-9,
                   "notch");
}

TEST(LineFitting, Simplify)
{
  const poly_t extra = {{0, 0}, {0.5, 0}, {1, 0}, {1, 0.25}, {1, 1}, {0, 1}};
  EXPECT_TRUE(same_cyclic(simplify_polygon(extra, 1e-3), square(0, 0, 1, 1), 0));
  // A short jog is dropped by the length pass.
  const poly_t jog = {{0, 0}, {1, 0}, {1, 1}, {0.5, 1}, {0.5, 1.0001}, {0, 1}};
  EXPECT_EQ(simplify_polygon(jog, 1e-3).size(), 4u);
  EXPECT_TRUE(simplify_polygon({{1, 1}, {1, 1}, {1, 1}}, 1e-3).empty());
  EXPECT_TRUE(simplify_polygon({}, 1e-3).empty());

  // The tiny square's area is below 0.1^2 of the set's net area.
  const polys_t set = {square(0, 0, 10, 10), square(20, 20, 20.5, 20.5), square(30, 30, 35, 35)};
  const polys_t out = simplify_polygons(set, 0.1);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_NEAR(signed_area(out), 125, 1e-12);
}

TEST(LineFitting, RectangleFitting)
{
  const polys_t r = {square(0, 0, 10, 4)};
  const polys_t e = minkowski_minus_rectangle(r, 2, 2);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_NEAR(signed_area(e), 16, 1e-6);
  const box_t<2> b = bounding_box(e);
  EXPECT_NEAR(b.min.x(), 1, 1e-7);
  EXPECT_NEAR(b.min.y(), 1, 1e-7);
  EXPECT_NEAR(b.max.x(), 9, 1e-7);
  EXPECT_NEAR(b.max.y(), 3, 1e-7);
  EXPECT_TRUE(minkowski_minus_rectangle(r, 11, 1).empty());

  const double tol = 1e-3;
  const vec_t<3> best = largest_rectangle_in_polygon(r, 1, 1, tol);
  EXPECT_LE(best[0], 4);
  EXPECT_GE(best[0], 4 / (1 + tol) - 1e-9);
  EXPECT_NEAR(best[1], 5, 1e-6);
  EXPECT_NEAR(best[2], 2, 1e-6);
  EXPECT_THROW(largest_rectangle_in_polygon({}, 1, 1, tol), data_error);
  // Nothing fits in a set without extent.
  EXPECT_EQ(largest_rectangle_in_polygon({{{3, 3}, {3, 3}, {3, 3}}}, 1, 1, tol), vec_t<3>(0, 3, 3));

  EXPECT_EQ(rectangle_polygon({1, 1}, 2, 1), (poly_t{{-1, 0}, {3, 0}, {3, 2}, {-1, 2}}));
}

TEST(LineFitting, PlaceRectangleNear)
{
  const polys_t r = {square(0, 0, 10, 4)};
  testing::internal::CaptureStdout();
  const auto [found, at] = place_rectangle_near(r, 1, 1, {5, 2});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(found);
  EXPECT_EQ(at, vec_t<2>(5, 2));

  // From outside: the nearest centre where the rectangle fits.
  testing::internal::CaptureStdout();
  const auto [found_out, near] = place_rectangle_near(r, 1, 1, {12, 2});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "scale 4\n");
  EXPECT_TRUE(found_out);
  EXPECT_NEAR(near.x(), 9.5, 1e-6);
  EXPECT_NEAR(near.y(), 2, 1e-6);

  testing::internal::CaptureStdout();
  EXPECT_FALSE(place_rectangle_near(r, 20, 1, {5, 2}).first);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "scale 4\nscale 8\nscale 16\n");
}

}  // namespace
}  // namespace kerfwork
