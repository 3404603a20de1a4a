/*
 * Triangulates small point sets with constraint edges and checks triangle counts, total area and
 * orientation. With the peeling flag set, triangles are removed from the outside inwards until
 * constraints stop it, and each seed point opens a further region. The form taking mutable lists
 * may add points and rewrite the edges, so a test that needs the input again copies or rebuilds
 * it. The form taking const lists reports an error where a new point would be needed.
 */
#include "kerfwork/geom/constrained_delaunay.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/geom_helpers.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <string>

namespace kerfwork {
namespace {

using points_t = std::vector<vec_t<2>>;
using edges_t = std::vector<vec_t<2, int>>;
using triangles_t = std::vector<vec_t<3, int>>;

// Closed loops of constraint edges over consecutive points, starting at
// `first` with `n` points each.
void add_loop(edges_t& edges, int first, int n)
{
  // The modulo closes the loop: first = 4 and n = 4 give 4-5, 5-6, 6-7 and 7-4.
  for (int i = 0; i < n; ++i)
    edges.emplace_back(first + i, first + (i + 1) % n);
}

double total_area(const points_t& points, const triangles_t& triangles)
{
  double sum = 0;
  for (const auto& t : triangles) {
    // Half the cross product is the signed area, positive for counter-clockwise corners. A failed
    // expectation does not stop the loop, so a flipped triangle also lowers the sum.
    const double a = cross(points[t[1]] - points[t[0]], points[t[2]] - points[t[0]]) / 2;
    EXPECT_GT(a, 0) << "not counter-clockwise";
    sum += a;
  }
  return sum;
}

// The outer square [0, 4]^2 (points 0-3) around the inner square [1, 3]^2
// (points 4-7), all eight sides constrained.
struct ring_t {
  points_t points = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {3, 1}, {3, 3}, {1, 3}};
  edges_t edges;
  ring_t()
  {
    // Both loops run the same way round, so orientation does not mark the inner square as a hole;
    // only a seed opens it.
    add_loop(edges, 0, 4);
    add_loop(edges, 4, 4);
  }
};

TEST(ConstrainedDelaunay, SquareWithItsSides)
{
  points_t points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  edges_t edges;
  add_loop(edges, 0, 4);
  const triangles_t triangles = constrained_delaunay_nointersection(points, edges, true, {});
  EXPECT_EQ(triangles.size(), 2u);
  EXPECT_NEAR(total_area(points, triangles), 1, 1e-12);
  EXPECT_EQ(points.size(), 4u);
  // The constrained edges come back once each, smaller index first.
  std::set<std::pair<int, int>> distinct;
  for (const auto& e : edges) {
    EXPECT_LT(e[0], e[1]);
    distinct.emplace(e[0], e[1]);
  }
  // The count and the set are both needed: the set alone would hide a repeated edge. Side 3-0 is
  // expected back as (0, 3).
  EXPECT_EQ(edges.size(), 4u);
  EXPECT_EQ(distinct, (std::set<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {0, 3}}));
}

TEST(ConstrainedDelaunay, PeelingStopsAtConstraints)
{
  // Peeling from outside halts at the outer square and leaves 4 * 4 = 16. The seed lies in the
  // inner square, whose 2 * 2 = 4 is then removed, leaving 12.
  struct {
    const char* what;
    std::vector<vec_t<2>> seeds;
    double area;
  } cases[] = {
    {"no seed keeps the inner square", {}, 16},
    {"a seed opens the inner square", {{2.2, 1.8}}, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Built afresh for each case because the call may change both lists.
    ring_t ring;
    const triangles_t triangles = constrained_delaunay_nointersection(ring.points, ring.edges, true, c.seeds);
    EXPECT_NEAR(total_area(ring.points, triangles), c.area, 1e-12);
  }

  ring_t kept;
  const triangles_t all = constrained_delaunay_nointersection(kept.points, kept.edges, false, {});
  EXPECT_NEAR(total_area(kept.points, all), 16, 1e-12);
}

TEST(ConstrainedDelaunay, NoConstraintsPeelToNothing)
{
  points_t points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.4}};
  edges_t edges;
  // With no constraint to stop it, peeling eats the whole triangulation. Without peeling, the
  // inner point joins to the four corners and gives four triangles.
  EXPECT_TRUE(constrained_delaunay_nointersection(points, edges, true, {}).empty());
  EXPECT_EQ(constrained_delaunay_nointersection(points, edges, false, {}).size(), 4u);

  points_t collinear = {{0, 0}, {1, 1}, {2, 2}};
  EXPECT_TRUE(constrained_delaunay_nointersection(collinear, edges, false, {}).empty());
}

TEST(ConstrainedDelaunay, CrossingConstraintsAreSplit)
{
  // The two diagonals of a square, with its sides.
  points_t points = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  edges_t edges;
  add_loop(edges, 0, 4);
  edges.emplace_back(0, 2);
  edges.emplace_back(1, 3);
  // The copies must be taken before the call, which appends the crossing point (1, 1) and splits
  // the diagonals. Being const, they also select the checking form further down.
  const points_t given = points;
  const edges_t given_edges = edges;

  const triangles_t triangles = constrained_delaunay_nointersection(points, edges, true, {});
  ASSERT_EQ(points.size(), 5u);
  EXPECT_NEAR(points[4].x(), 1, 1e-12);
  EXPECT_NEAR(points[4].y(), 1, 1e-12);
  EXPECT_EQ(triangles.size(), 4u);
  EXPECT_EQ(edges.size(), 8u);  // four sides and four half diagonals
  EXPECT_NEAR(total_area(points, triangles), 4, 1e-12);

  try {
    constrained_delaunay_nointersection(given, given_edges, true, {});
    FAIL() << "no error";
  } catch (const data_error& e) {
    EXPECT_NE(std::string(e.what()).find("varpoints.size() == points.size()"), std::string::npos) << e.what();
  }

  // Without crossings the checking form gives the plain form's triangles.
  ring_t ring;
  // The const reference selects the checking form. Eight points with four on the hull give 2 * 8 -
  // 2 - 4 = 10 triangles, eight between the squares and two inside the inner one.
  const ring_t& fixed = ring;
  EXPECT_EQ(constrained_delaunay_nointersection(fixed.points, fixed.edges, true, {}).size(), 10u);
}

TEST(ConstrainedDelaunay, RejectsIndicesOutsideThePoints)
{
  points_t points = {{0, 0}, {1, 0}, {0, 1}};
  // Index 3 is one past the last of the three points, the smallest index that must be refused.
  edges_t edges = {{0, 3}};
  EXPECT_THROW(constrained_delaunay_nointersection(points, edges, true, {}), data_error);
}

}  // namespace
}  // namespace kerfwork
