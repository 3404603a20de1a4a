/*
 * Checks split_polygon, which cuts a loop of 3-D corners into triangles given as corner indices.
 * Concave outlines are drawn in 2-D, placed in several planes and judged by direction and total
 * area, so any valid split passes. Convex and unsplittable loops must instead give exactly the fan
 * from corner 0.
 */
#include "kerfwork/mesh/polygon_split.h"

#include "testing/mesh_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace kerfwork {
namespace {

using triangles_t = std::vector<std::array<int, 3>>;

// Maps (x, y) to origin + x * u + y * v, so a counterclockwise outline turns about cross(u, v).
std::vector<vec_t<3>> in_plane(const std::vector<vec_t<2>>& outline, const vec_t<3>& origin, const vec_t<3>& u,
                               const vec_t<3>& v)
{
  std::vector<vec_t<3>> out;
  for (const vec_t<2>& p : outline)
    out.push_back(origin + p.x() * u + p.y() * v);
  return out;
}

std::vector<vec_t<2>> star(int points, double outer, double inner)
{
  std::vector<vec_t<2>> out;
  for (int i = 0; i < 2 * points; ++i) {
    // Corners alternate between the two radii at steps of pi / points: ten points give 20 corners,
    // 18 degrees apart.
    const double a = std::numbers::pi * i / points, r = i % 2 ? inner : outer;
    out.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  return out;
}

double signed_area(const std::vector<vec_t<2>>& p)
{
  double a = 0;
  // The shoelace sum, where the modulo closes the loop from the last corner to the first.
  // Counterclockwise outlines come out positive.
  for (std::size_t i = 0; i < p.size(); ++i)
    a += p[i].x() * p[(i + 1) % p.size()].y() - p[(i + 1) % p.size()].x() * p[i].y();
  return a / 2;
}

// The triangles of a planar polygon cover it exactly when each turns the
// polygon's way (its normal along the polygon's) and their areas add up to
// the polygon's: an overlap or a triangle outside would add area.
TEST(PolygonSplit, ConcaveLoopsAreSplitInsideTheirOutlineInAnyPlane)
{
  // Makes the tilted u a unit vector, so that areas in that plane equal the 2-D ones.
  const double s = std::sqrt(0.5);
  const struct {
    const char* what;
    std::vector<vec_t<2>> outline;
  } outlines[] = {
    // The fan from corner 0 of this arrowhead folds over its reflex corner 1.
    {"arrowhead", {{4, 0}, {1, 1}, {0, 4}, {0, 0}}},
    {"ten-pointed star", star(10, 10, 3)},
    {"comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}},
    {"square with a corner on a side", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}},
  };
  const struct {
    const char* what;
    vec_t<3> origin, u, v;
  } planes[] = {
    {"xy", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
    {"xy turned over", {0, 0, 10}, {1, 0, 0}, {0, -1, 0}},
    {"tilted", {1, 2, 3}, {s, 0, s}, {0, 1, 0}},
  };
  for (const auto& o : outlines)
    for (const auto& p : planes) {
      SCOPED_TRACE(std::string(o.what) + " in " + p.what);
      const std::vector<vec_t<3>> corners = in_plane(o.outline, p.origin, p.u, p.v);
      const triangles_t triangles = split_polygon(corners);
      ASSERT_EQ(triangles.size(), corners.size() - 2);
      // For the plane turned over this is (0, 0, -1), so triangles facing up would fail there.
      const vec_t<3> normal = cross(p.u, p.v);
      double area = 0;
      for (const auto& t : triangles) {
        const vec_t<3> n = cross(corners[t[1]] - corners[t[0]], corners[t[2]] - corners[t[0]]);
        // n is twice the triangle's area in length, so triangles without area fail too, such as
        // the first three corners of the last outline, which lie on one line.
        EXPECT_GT(dot(n, normal), 1e-9) << t[0] << ' ' << t[1] << ' ' << t[2];
        area += length(n) / 2;
      }
      // The arrowhead has area 4. Its fan from corner 0 would have triangles of 4 and 8, adding up
      // to 12.
      EXPECT_NEAR(area, signed_area(o.outline), 1e-9);
    }
}

TEST(PolygonSplit, ConvexAndUnsplittableLoopsAreFans)
{
  const triangles_t fan4 = {{0, 1, 2}, {0, 2, 3}};
  const triangles_t fan5 = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    std::vector<vec_t<3>> corners;
    triangles_t expected;
  } cases[] = {
    {"triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}},
    {"convex quad", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, fan4},
    {"warped quad", {{0, 0, 0}, {2, 0, 0.2}, {2, 1, 0}, {0, 1, 0.3}}, fan4},
    {"sides crossing", {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}, fan4},
    {"pentagram", {{1, 0, 0}, {-0.81, 0.59, 0}, {0.31, -0.95, 0}, {0.31, 0.95, 0}, {-0.81, -0.59, 0}}, fan5},
    {"on a line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, fan4},
    {"corners repeated", {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {2, 0, 0}, {0, 2, 0}}, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}},
    {"NaN corner", {{0, 0, 0}, {2, 0, 0}, {nan, 1, 0}, {0, 1, 0}}, fan4},
    {"two corners", {{0, 0, 0}, {1, 0, 0}}, {}},
  };
  // Indices are compared in order, so even a rotated triangle such as {1, 2, 0} would fail. Fewer
  // than three corners give an empty list.
  for (const auto& c : cases)
    EXPECT_EQ(split_polygon(c.corners), c.expected) << c.what;
}

}  // namespace
}  // namespace kerfwork
