#include "kerfwork/lattice/polytope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace kerfwork {
namespace {

std::vector<plane_t> unit_cube_planes()
{
  return {{{1, 0.5, 0.5}, {1, 0, 0}},  {{0, 0.5, 0.5}, {-1, 0, 0}}, {{0.5, 1, 0.5}, {0, 1, 0}},
          {{0.5, 0, 0.5}, {0, -1, 0}}, {{0.5, 0.5, 1}, {0, 0, 1}},  {{0.5, 0.5, 0}, {0, 0, -1}}};
}

// vec_t's own < is a partial order; maps and sorts need a total one.
using key_t = std::array<double, 3>;
key_t key(const vec_t<3>& p) { return {p[0], p[1], p[2]}; }

// Closed: every directed edge is matched by its reverse. Corners are
// compared after rounding to 1e-9, so that copies of one corner found by
// different triples of planes count as one; edges between copies vanish.
bool closed_surface(const std::vector<triangle_t>& triangles)
{
  const auto snapped = [](const vec_t<3>& p) {
    return key_t{std::round(p[0] * 1e9), std::round(p[1] * 1e9), std::round(p[2] * 1e9)};
  };
  std::map<std::pair<key_t, key_t>, int> edges;
  for (const triangle_t& t : triangles)
    for (int m = 0; m < 3; ++m) {
      const key_t a = snapped(t[m]), b = snapped(t[(m + 1) % 3]);
      if (a != b)
        ++edges[{a, b}];
    }
  for (const auto& [edge, count] : edges) {
    const auto back = edges.find({edge.second, edge.first});
    if (back == edges.end() || back->second != count)
      return false;
  }
  return true;
}

// Every triangle of non-zero area faces the way of the plane it lies in.
void expect_outward(const std::vector<triangle_t>& triangles, const vec_t<3>& inside)
{
  for (const triangle_t& t : triangles) {
    const vec_t<3> n = cross(t[1] - t[0], t[2] - t[0]);
    if (length(n) > 1e-12) {
      EXPECT_GT(dot(n, t[0] - inside), 0) << t[0] << t[1] << t[2];
    }
  }
}

TEST(Polytope, CubeGivesEightCornersAndTwelveOutwardTriangles)
{
  const std::vector<triangle_t> triangles = polytope_vertices(unit_cube_planes());
  ASSERT_EQ(triangles.size(), 12u);
  std::vector<key_t> corners;
  for (const triangle_t& t : triangles)
    for (const vec_t<3>& p : t) {
      for (int a = 0; a < 3; ++a)
        EXPECT_TRUE(std::abs(p[a]) < 1e-12 || std::abs(p[a] - 1) < 1e-12) << p;
      corners.push_back(key(p));
    }
  std::sort(corners.begin(), corners.end());
  corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
  EXPECT_EQ(corners.size(), 8u);
  expect_outward(triangles, {0.5, 0.5, 0.5});
  EXPECT_TRUE(closed_surface(triangles));
  // Faces in plane order, two triangles each: the first two lie in x = 1.
  for (int m = 0; m < 2; ++m)
    for (const vec_t<3>& p : triangles[m])
      EXPECT_NEAR(p[0], 1.0, 1e-12);
}

TEST(Polytope, ApexWhereFourPlanesMeetKeepsTheSurfaceClosed)
{
  // Square pyramid: base z = 0 over [-1, 1]^2, apex (0, 0, 1).
  const double r = 1 / std::sqrt(2.0);
  const std::vector<plane_t> planes = {{{0, 0, 0}, {0, 0, -1}},
                                       {{1, 0, 0}, {r, 0, r}},
                                       {{-1, 0, 0}, {-r, 0, r}},
                                       {{0, 1, 0}, {0, r, r}},
                                       {{0, -1, 0}, {0, -r, r}}};
  const std::vector<triangle_t> triangles = polytope_vertices(planes);
  std::size_t apex = 0;
  for (const triangle_t& t : triangles)
    for (const vec_t<3>& p : t)
      apex += length(p - vec_t<3>(0, 0, 1)) < 1e-12;
  // The apex was found by more than one triple, so each side face fans over copies of it.
  EXPECT_GT(apex, 4u);
  EXPECT_TRUE(closed_surface(triangles));
  expect_outward(triangles, {0, 0, 0.3});
}

TEST(Polytope, TooFewOrUselessPlanesGiveNothingOrAreLeftOut)
{
  std::vector<plane_t> planes = unit_cube_planes();
  EXPECT_TRUE(polytope_vertices({}).empty());
  EXPECT_TRUE(polytope_vertices({planes.begin(), planes.begin() + 2}).empty());
  // Three planes of which two are parallel meet in no corner.
  EXPECT_TRUE(polytope_vertices({planes[0], planes[1], planes[2]}).empty());
  // A plane that cuts nothing off adds no face.
  planes.push_back({{0.5, 0.5, 5}, {0, 0, 1}});
  EXPECT_EQ(polytope_vertices(planes).size(), 12u);
  // A corner outside another plane by less than 1e-6 of the extent still counts.
  planes.back() = {{1, 1, 1 - 1e-7}, normalized(vec_t<3>(1, 1, 1))};
  const std::vector<triangle_t> cut = polytope_vertices(planes);
  EXPECT_TRUE(std::any_of(cut.begin(), cut.end(), [](const triangle_t& t) {
    return std::any_of(t.begin(), t.end(), [](const vec_t<3>& p) { return length(p - vec_t<3>(1, 1, 1)) < 1e-12; });
  }));
}

}  // namespace
}  // namespace kerfwork
