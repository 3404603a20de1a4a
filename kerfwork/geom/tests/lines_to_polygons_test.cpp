/*
 * Exercises the chaining of loose segments into closed loops and polylines, in two and three
 * dimensions. Most inputs come from sides, which breaks a polygon into segments that the tests
 * then shuffle, reverse, interleave or spoil before chaining them again. Failing inputs go through
 * message_of, which turns the thrown data_error into text that can be compared. The expected
 * points also pin where a loop starts and which way it runs.
 */
#include "kerfwork/geom/lines_to_polygons.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/tests/polygon_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace kerfwork {
namespace {

using test::same_cyclic;
using test::square;

// The sides of a polygon as segments.
std::vector<segment_t> sides(const poly_t& p)
{
  std::vector<segment_t> s;
  // A polygon of n points gives n segments; the modulo joins the last point back to p[0], so a
  // square's fourth side ends where its first begins.
  for (std::size_t i = 0; i < p.size(); ++i)
    s.push_back({p[i], p[(i + 1) % p.size()]});
  return s;
}

// Only data_error is turned into text; any other exception escapes and fails the calling test.
std::string message_of(const std::vector<segment_t>& s, bool directed)
{
  try {
    directed ? lines_to_polygons_parity(s) : lines_to_polygons(s);
  } catch (const data_error& e) {
    return e.what();
  }
  return "no error";
}

TEST(LinesToPolygons, SquareInAnyOrderAndDirection)
{
  const std::vector<segment_t> sq = sides(square(0, 0, 1, 1));
  struct Case {
    const char* name;
    std::vector<segment_t> segments;
  };
  const Case cases[] = {
    {"in order", sq},
    {"shuffled", {sq[2], sq[0], sq[3], sq[1]}},
    {"reversed", {{sq[3].p1, sq[3].p0}, {sq[2].p1, sq[2].p0}, {sq[1].p1, sq[1].p0}, {sq[0].p1, sq[0].p0}}},
    {"mixed directions", {sq[1], {sq[3].p1, sq[3].p0}, sq[0], {sq[2].p1, sq[2].p0}}},
  };
  for (const Case& c : cases) {
    const polys_t out = lines_to_polygons(c.segments);
    ASSERT_EQ(out.size(), 1u) << c.name;
    ASSERT_EQ(out[0].size(), 4u) << c.name;
    EXPECT_EQ(out[0][0], c.segments[0].p0) << c.name;
    // The loop follows segment 0's direction.
    EXPECT_EQ(out[0][1], c.segments[0].p1) << c.name;
    // The reversed case comes out clockwise and still has area 1, so poly_area ignores orientation
    // here.
    EXPECT_DOUBLE_EQ(poly_area(out[0]), 1) << c.name;
  }
}

TEST(LinesToPolygons, TwoLoopsGapsAndFailures)
{
  std::vector<segment_t> two = sides(square(5, 5, 6, 6));
  // Inserting at index 1 keeps segment 0 in front but puts the other square between it and its
  // three remaining sides, so the loops arrive interleaved.
  for (const segment_t& s : sides(square(0, 0, 1, 1)))
    two.insert(two.begin() + 1, s);
  const polys_t out = lines_to_polygons(two);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0][0], vec_t<2>(5, 5));  // the loop of segment 0 first
  EXPECT_EQ(out[1].size(), 4u);

  std::vector<segment_t> gap = sides(square(0, 0, 1, 1));
  gap[1].p0 = {1, 1e-3};  // the loop is open by 1e-3
  // The ends (1, 0) and (1, 0.001) still pair up and become one corner, hence four points and not
  // five.
  EXPECT_EQ(lines_to_polygons(gap).at(0).size(), 4u);

  std::vector<segment_t> lone = sides(square(0, 0, 1, 1));
  lone.push_back({{0.5, 0.5}, {3, 3}});
  const std::string failed = "failed to pair up points; input mesh must be nonmanifold or have a boundary";
  EXPECT_EQ(message_of(lone, false), "lines_to_polygons: " + failed);
  // Coincident ends alone are not enough: two zero-length segments at one point fail as well.
  EXPECT_EQ(message_of({{{1, 1}, {1, 1}}, {{1, 1}, {1, 1}}}, false), "lines_to_polygons: " + failed);
  EXPECT_EQ(message_of(lone, true), "lines_to_polygons_parity: " + failed);
  EXPECT_TRUE(lines_to_polygons(std::vector<segment_t>{}).empty());
  EXPECT_TRUE(lines_to_polygons_parity({}).empty());
}

TEST(LinesToPolygons, DirectedTakesSharpestRightTurn)
{
  // Two counter-clockwise squares touching at (1, 1).
  std::vector<segment_t> s = sides(square(0, 0, 1, 1));
  for (const segment_t& t : sides(square(1, 1, 2, 2)))
    s.push_back(t);
  const polys_t out = lines_to_polygons_parity(s);
  // Arriving at (1, 1) from (1, 0), the walk may turn left to (0, 1) or right to (2, 1). Going
  // right runs round the second square before finishing the first, giving one loop of eight points
  // that visits (1, 1) twice.
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(same_cyclic(out[0], {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}, 0));

  // A zero-length segment leaves no search radius.
  std::vector<segment_t> zero = sides(square(0, 0, 1, 1));
  zero.push_back({{1, 1}, {1, 1}});
  EXPECT_NE(message_of(zero, true), "no error");
}

TEST(LinesToPolygons, Polylines)
{
  const std::vector<poly_t> one = lines_to_polylines({{{0, 0}, {1, 0}}}, 1e-6);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0], (poly_t{{1, 0}, {0, 0}}));  // an open chain is grown from both sides

  // A chain given out of order, its middle segment reversed.
  const std::vector<poly_t> chain = lines_to_polylines({{{1, 0}, {2, 0}}, {{3, 0}, {2, 0}}, {{0, 0}, {1, 0}}}, 1e-6);
  ASSERT_EQ(chain.size(), 1u);
  EXPECT_EQ(chain[0].size(), 4u);
  // The absolute value accepts the chain from 0 to 3 in either direction.
  EXPECT_EQ(std::abs(chain[0].front().x() - chain[0].back().x()), 3);

  // A closed chain repeats its first point.
  const std::vector<poly_t> loop = lines_to_polylines(sides(square(0, 0, 1, 1)), 1e-6);
  ASSERT_EQ(loop.size(), 1u);
  EXPECT_EQ(loop[0].size(), 5u);
  EXPECT_EQ(loop[0].front(), loop[0].back());
}

TEST(LinesToPolygons, ThreeDimensional)
{
  // A triangle in the plane z = 1, whose sides chain in the order 0, 2, 1.
  const std::vector<segment3_t> s = {{{0, 0, 1}, {1, 0, 1}}, {{0, 1, 1}, {0, 0, 1}}, {{1, 0, 1}, {0, 1, 1}}};
  const auto out = lines_to_polygons(s);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], (std::vector<vec_t<3>>{{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}));
  EXPECT_EQ(lines_to_polylines(std::vector<segment3_t>{s[0]}, 1e-6).at(0).size(), 2u);
}

}  // namespace
}  // namespace kerfwork
