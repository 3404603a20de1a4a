/*
 * Checks polygon area, centroid, perimeter, containment, self-crossing, distance and edge-tree
 * functions on small shapes whose answers can be worked out by hand. A polygon is a point list
 * with an implied closing edge, and a clockwise one inside a counter-clockwise one acts as a hole.
 * The zigzag crossings are instead compared with a plain scan over edge pairs. The tests share no
 * state and can run in any order.
 */
#include "kerfwork/geom/polygon.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/segment.h"
#include "kerfwork/geom/tests/polygon_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kerfwork {
namespace {

using test::reversed;
using test::square;

TEST(Polygon, AreasAndCentroids)
{
  const poly_t unit = square(0, 0, 1, 1);
  poly_t closed = unit;
  closed.push_back(unit[0]);
  EXPECT_EQ(signed_poly_area(unit), 1);
  EXPECT_EQ(signed_poly_area(reversed(unit)), -1);
  EXPECT_EQ(signed_poly_area(closed), 1);  // the repeated closing point is ignored
  EXPECT_EQ(signed_poly_area({}), 0);
  EXPECT_EQ(poly_area(reversed(unit)), 1);

  const polys_t ring = {square(-1, -1, 1, 1), reversed(square(-0.5, -0.5, 0.5, 0.5))};
  EXPECT_EQ(signed_area(ring), 3);
  // The sign is dropped after summing: 4 - 1 = 3. Taking each polygon's magnitude first would give
  // 5.
  EXPECT_EQ(polys_area(ring), 3);
  EXPECT_EQ(polys_area({reversed(square(0, 0, 2, 2))}), 4);
  const vec_t<2> c = polys_centroid(ring);
  EXPECT_NEAR(c.x(), 0, 1e-15);
  EXPECT_NEAR(c.y(), 0, 1e-15);
  const vec_t<2> cs = poly_centroid(square(2, 4, 4, 5));
  EXPECT_DOUBLE_EQ(cs.x(), 3);
  EXPECT_DOUBLE_EQ(cs.y(), 4.5);
  // An off-centre hole pulls the centroid of the set away from it.
  EXPECT_LT(polys_centroid({square(0, 0, 4, 4), reversed(square(2.5, 1, 3.5, 3))}).x(), 2);

  EXPECT_EQ(poly_perimeter(unit), 4);
  EXPECT_EQ(poly_perimeter({}), 0);
  // Hole boundaries add to the length: 8 + 4 = 12.
  EXPECT_EQ(polys_perimeter(ring), 12);
}

TEST(Polygon, InsideTests)
{
  const poly_t unit = square(0, 0, 1, 1);
  const polys_t ring = {square(-1, -1, 1, 1), reversed(square(-0.5, -0.5, 0.5, 0.5))};
  struct Case {
    vec_t<2> p;
    bool in_unit, in_ring;
  };
  // (0.2, 0.1) lies in the hole, which spans -0.5 to 0.5, so only the unit square holds it; (0.75,
  // 0.75) is past the hole and inside both.
  const Case cases[] = {
    {{0.5, 0.5}, true, true},  {{0.2, 0.1}, true, false}, {{-0.75, 0}, false, true},
    {{2, 2}, false, false},    {{0.75, 0.75}, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(point_inside_polygon(unit, c.p), c.in_unit) << c.p;
    EXPECT_EQ(inside_polygons(ring, c.p), c.in_ring) << c.p;
  }
  EXPECT_FALSE(point_inside_polygon({}, {0, 0}));
  EXPECT_FALSE(inside_polygons({}, {0, 0}));
  // The inner polygon comes first here, whereas the point tests take the container first.
  EXPECT_TRUE(inside_polygon(square(0.2, 0.2, 0.4, 0.4), unit));
  EXPECT_FALSE(inside_polygon(square(2, 2, 3, 3), unit));
}

TEST(Polygon, SelfIntersection)
{
  EXPECT_FALSE(poly_self_intersects(square(0, 0, 1, 1)));
  EXPECT_TRUE(poly_self_intersects({{0, 0}, {1, 1}, {1, 0}, {0, 1}}));  // bow tie
  // Edges 0-1 and 3-4 overlap along the x axis without being adjacent.
  EXPECT_TRUE(poly_self_intersects({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 0}, {0.5, -1}}));
  // A long zigzag crossing itself only at the end.
  poly_t zig;
  for (int i = 0; i < 200; ++i)
    zig.push_back({double(i), double(i % 2)});
  zig.push_back({199, -5});
  zig.push_back({0, -5});
  EXPECT_FALSE(poly_self_intersects(zig));
  // The point follows (0, -5), so the outline now climbs through the teeth to y = 2 and comes back
  // through them to (0, 0).
  zig.push_back({100.5, 2});
  EXPECT_TRUE(poly_self_intersects(zig));
}

TEST(Polygon, SelfCrossingsNameTheirEdges)
{
  EXPECT_TRUE(poly_self_crossings(square(0, 0, 1, 1)).empty());
  using pairs_t = std::vector<std::pair<std::size_t, std::size_t>>;
  // Edge i runs from point i to point i + 1, so edges 0 and 2 are the two diagonals, meeting at
  // (0.5, 0.5).
  EXPECT_EQ(poly_self_crossings({{0, 0}, {1, 1}, {1, 0}, {0, 1}}), (pairs_t{{0, 2}}));  // bow tie
  // The zigzag closed by a point above it, against every pair of edges.
  poly_t zig;
  for (int i = 0; i < 40; ++i)
    zig.push_back({double(i), double(i % 2)});
  zig.push_back({39, -5});
  zig.push_back({0, -5});
  zig.push_back({20.5, 2});
  pairs_t all;
  const std::size_t n = zig.size();
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 2; j < n; ++j) {
      vec_t<2> x;
      // Starting j at i + 2 skips the following edge; edges 0 and n - 1 also share a corner,
      // across the closing point, and need their own exclusion.
      if (!(i == 0 && j == n - 1) && segment_intersection(zig[i], zig[(i + 1) % n], zig[j], zig[(j + 1) % n], x) != 0)
        all.emplace_back(i, j);
    }
  // Keeps the comparison below from passing on two empty lists.
  EXPECT_GT(all.size(), 2u);
  // Vector equality also fixes the order: smaller index first, pairs sorted by i and then j.
  EXPECT_EQ(poly_self_crossings(zig), all);
  // A corner a millionth above the bottom edge: apart, but not by 1e-5.
  const poly_t near = {{0, 0}, {3, 0}, {3, 1}, {1.5, 1e-6}, {0, 1}};
  EXPECT_TRUE(poly_self_crossings(near).empty());
  // The corner belongs to edges 2 and 3, so both are reported against edge 0.
  EXPECT_EQ(poly_self_crossings(near, 1e-5), (pairs_t{{0, 2}, {0, 3}}));
}

TEST(Polygon, BoxInside)
{
  const polys_t ring = {square(0, 0, 4, 4), reversed(square(1, 1, 2, 2))};
  struct Case {
    box_t<2> box;
    bool inside;
  };
  // The second box has all four corners in the material, so testing corners alone would accept it.
  // The third passes under the hole, its top at 0.8 against the hole's bottom at 1.
  const Case cases[] = {
    {{{2.5, 2.5}, {3.5, 3.5}}, true},
    {{{0.5, 0.5}, {3.5, 3.5}}, false},  // holds the hole
    {{{0.5, 0.5}, {1.5, 0.8}}, true},
    {{{2, 2.5}, {3, 3}}, true},          // touches no vertex
    {{{2, 2}, {3, 3}}, false},           // a hole corner on the boundary
    {{{3, 3}, {5, 5}}, false},
    {{{5, 5}, {6, 6}}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(box_inside_polygons(ring, c.box), c.inside) << c.box.min << c.box.max;
}

TEST(Polygon, DistancesAndClosestPoints)
{
  const poly_t unit = square(0, 0, 1, 1);
  EXPECT_DOUBLE_EQ(point_polygon_distance(unit, {0.5, 0.25}), 0.25);
  EXPECT_DOUBLE_EQ(point_polygon_distance(unit, {3, 0.5}), 2);
  // Without edges the distance is the finite value 1e10, not infinity or an exception.
  EXPECT_EQ(point_polygon_distance(poly_t{}, {0, 0}), 1e10);
  EXPECT_EQ(point_polygons_distance(polys_t{}, {0, 0}), 1e10);
  EXPECT_DOUBLE_EQ(point_polygons_distance({unit, square(5, 0, 6, 1)}, {4, 0.5}), 1);
  EXPECT_DOUBLE_EQ(polygon_signed_distance(unit, {0.5, 0.25}), -0.25);
  EXPECT_DOUBLE_EQ(polygon_signed_distance(polys_t{unit}, {0.5, 1.5}), 0.5);
  const std::vector<vec_t<3>> tri3 = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  EXPECT_DOUBLE_EQ(point_polygon_distance(tri3, {0, 0, 2}), 2);
  // The nearest edges are 0.25 away in the plane and 1 below it, giving sqrt(0.0625 + 1); the
  // distance to the face would be 1.
  EXPECT_DOUBLE_EQ(point_polygons_distance({tri3}, {0.25, 0.25, -1}), std::sqrt(1.0625));  // to the edges

  EXPECT_EQ(polygon_closest_point(unit, {0.5, -2}), vec_t<2>(0.5, 0));
  // (2, 2) is equally near to two edges meeting at (1, 1); any choice is (1, 1).
  EXPECT_EQ(polygon_closest_point(unit, {2, 2}), vec_t<2>(1, 1));
  // (1, 0) is 999999 away, past the limit, so the result is (0, 0), which a caller cannot tell
  // from a real closest point.
  EXPECT_EQ(polygon_closest_point(unit, {1e6, 0}), vec_t<2>(0, 0));  // beyond 1e5
  EXPECT_THROW(polygon_closest_point({{1, 1}}, {0, 0}), data_error);
  EXPECT_EQ(polygons_closest_point({unit, square(5, 0, 6, 1)}, {4.5, 0.5}), vec_t<2>(5, 0.5));
  EXPECT_EQ(polygons_closest_point({}, {4.5, 0.5}), vec_t<2>(0, 0));

  segment_t s;
  poly_t closed = square(3, 0, 4, 1);
  closed.push_back(closed[0]);
  // The repeated closing point adds a zero-length edge, which must not disturb the result. The
  // segment runs from the first polygon to the second.
  EXPECT_DOUBLE_EQ(polygon_distance(unit, closed, s), 2);
  EXPECT_EQ(s.p0.x(), 1);
  EXPECT_EQ(s.p1.x(), 3);
  // Crossing boundaries: still the least vertex/edge distance.
  EXPECT_GT(polygon_distance(square(0, 0, 4, 1), square(1, -1, 2, 3), s), 0);
  EXPECT_THROW(polygon_distance({}, unit, s), data_error);
}

TEST(Polygon, SegmentTreeNumbering)
{
  const polys_t set = {square(0, 0, 1, 1), {{5, 5}, {6, 5}, {6, 6}}};
  const auto tree = polygon_segment_tree(set);
  ASSERT_EQ(tree->leaves.size(), 7u);
  // Indices run on through the set: 0 to 3 are the square's edges, 4 to 6 the triangle's.
  for (const auto& leaf : tree->leaves) {
    const std::size_t j = leaf.index < 4 ? 0 : 1, i = leaf.index < 4 ? leaf.index : leaf.index - 4;
    const poly_t& p = set[j];
    EXPECT_EQ(leaf.element.p1, p[i]);  // the edge ends at point i of polygon j
    // Adding p.size() before subtracting keeps the unsigned index from wrapping: for i = 0 in the
    // square, (0 + 4 - 1) % 4 = 3.
    EXPECT_EQ(leaf.element.p0, p[(i + p.size() - 1) % p.size()]);
  }
  // An empty set still yields a tree object, with a null root that callers must check before
  // descending.
  EXPECT_EQ(polygon_segment_tree({})->root, nullptr);
}

}  // namespace
}  // namespace kerfwork
