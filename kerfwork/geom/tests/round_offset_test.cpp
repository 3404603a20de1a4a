// The disc's offset against closed forms: a square's outline grows by its
// sides and quarter circles and shrinks with sharp corners; a hole does the
// reverse; regions that the offset joins or empties come out so.

#include "kerfwork/geom/round_offset.h"

#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/tests/polygon_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace kerfwork {
namespace {

using test::reversed;
using test::square;

TEST(RoundOffset, AreasAndLoopsFollowTheDisc)
{
  const double r = 0.5, pi = std::numbers::pi;
  struct case_t {
    std::string name;
    polys_t region;
    double distance;
    int outlines, holes;
    double area;
  };
  const poly_t outline = square(0, 0, 10, 10);
  const std::vector<case_t> cases = {
    {"grown", {outline}, r, 1, 0, 100 + 40 * r + pi * r * r},
    {"shrunk", {outline}, -r, 1, 0, (10 - 2 * r) * (10 - 2 * r)},
    // The hole shrinks with sharp corners as the outline grows, and grows
    // with round ones as the outline shrinks.
    {"ring_grown", {outline, reversed(square(2, 2, 8, 8))}, r, 1, 1, 100 + 40 * r + pi * r * r - 25},
    {"ring_shrunk", {outline, reversed(square(2, 2, 8, 8))}, -r, 1, 1, 81 - (36 + 24 * r + pi * r * r)},
    // Squares 0.8 apart join when grown by 0.5; a strip 0.8 wide goes when
    // shrunk by 0.5; loops given crossing are taken as their union.
    {"joined", {square(0, 0, 4, 4), square(4.8, 0, 8.8, 4)}, r, 1, 0, -1},
    {"emptied", {square(0, 0, 10, 0.8)}, -r, 0, 0, 0},
    {"crossing", {square(0, 0, 4, 4), square(2, 2, 6, 6)}, -r, 1, 0, -1},
    {"nothing", {}, r, 0, 0, 0},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    const polys_t result = round_offset_region(c.region, c.distance);
    int outlines = 0, holes = 0;
    for (const poly_t& loop : result) {
      ++(signed_poly_area(loop) > 0 ? outlines : holes);
      EXPECT_TRUE(poly_self_crossings(loop).empty());
    }
    EXPECT_EQ(outlines, c.outlines);
    EXPECT_EQ(holes, c.holes);
    // 72 chords to the circle: each arc within r (1 - cos(pi / 72)) inside it.
    if (c.area >= 0) {
      EXPECT_NEAR(polys_area(result), c.area, 2 * pi * r * r * (1 - std::cos(pi / 72)) + 1e-9);
    }
  }
}

// Every point of the grown region lies within the distance of the square,
// and every point within it lies in the region: checked on a grid.
TEST(RoundOffset, GrownRegionIsThePointsWithinTheDistance)
{
  const poly_t outline = square(0, 0, 2, 1);
  const double r = 0.3, slack = r * (1 - std::cos(std::numbers::pi / 72)) + 1e-9;
  const polys_t grown = round_offset_region({outline}, r);
  for (double x = -0.5; x <= 2.5; x += 0.013)
    for (double y = -0.5; y <= 1.5; y += 0.011) {
      const vec_t<2> p(x, y);
      const double dx = std::max({0.0, -x, x - 2}), dy = std::max({0.0, -y, y - 1});
      const double distance = std::hypot(dx, dy);
      if (distance < r - slack) {
        EXPECT_TRUE(inside_polygons(grown, p)) << x << " " << y;
      } else if (distance > r + 1e-9) {
        EXPECT_FALSE(inside_polygons(grown, p)) << x << " " << y;
      }
    }
}

}  // namespace
}  // namespace kerfwork
