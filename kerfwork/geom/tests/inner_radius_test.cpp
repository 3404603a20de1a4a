#include "kerfwork/geom/inner_radius.h"

#include "kerfwork/geom/tests/polygon_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kerfwork {
namespace {

using test::reversed;
using test::square;

TEST(InnerRadius, TheLargestDiscThatFits)
{
  poly_t circle;
  for (int i = 0; i < 360; ++i)
    circle.emplace_back(3 * std::cos(i * std::numbers::pi / 180), 3 * std::sin(i * std::numbers::pi / 180));
  const struct {
    const char* what;
    polys_t region;
    double radius;
  } cases[] = {
    {"2 x 6 rectangle", {square(0, 0, 2, 6)}, 1},
    // In a corner of the band, between the two outer sides and the hole's
    // corner: a (1 + sqrt 2) = 2 sqrt 2.
    {"square ring with a band 2 wide", {square(0, 0, 10, 10), reversed(square(2, 2, 8, 8))},
     2 * std::sqrt(2.0) / (1 + std::sqrt(2.0))},
    {"disc of radius 3", {circle}, 3},
    {"L of arms 1 and 3 wide", {{{0, 0}, {8, 0}, {8, 1}, {3, 1}, {3, 8}, {0, 8}}}, 1.5},
    {"two squares, the larger counts", {square(0, 0, 1, 1), square(5, 0, 9, 4)}, 2},
    {"a line", {{{0, 0}, {1, 0}}}, 0},
    {"nothing", {}, 0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(inner_radius(c.region, 1e-3), c.radius, 1e-3) << c.what;

  // Enough found: the search ends with a point at least that deep.
  const double early = inner_radius({square(0, 0, 100, 100)}, 1e-6, 10);
  EXPECT_GE(early, 10);
  EXPECT_LE(early, 50);
}

}  // namespace
}  // namespace kerfwork
