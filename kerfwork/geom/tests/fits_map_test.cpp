/*
 * Checks the grid that lays square cells over a box, the flat array, and the map that finds where
 * a rectangle fits inside a region. The map holds for each cell a horizontal and a vertical
 * clearance, measured from the cell's centre to the region's outline. Both searches read these
 * clearances: one looks for the largest scale, the other for the fitting cell near a target.
 * Rectangles are given by half sides, so a = b = 1 is a square of side 2. The last tests compare a
 * partly sampled map with a full one and check the size limit.
 */
#include "kerfwork/geom/fits_map.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/array.h"
#include "kerfwork/geom/grid_map.h"
#include "kerfwork/geom/tests/polygon_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include <string>

namespace kerfwork {
namespace {

using test::reversed;
using test::square;

TEST(GridMap, CentresTheCellsOnTheBox)
{
  // A width of 2.5 needs three cells of size 1. The spare 0.5 is shared between both sides, so the
  // grid starts at -0.25 and its first cell is centred at 0.25.
  const grid_map_t<2> grid(1, box_t<2>({0, 0}, {2.5, 1}));
  EXPECT_EQ(grid.counts, (vec_t<2, int>(3, 1)));
  EXPECT_EQ(grid.box, box_t<2>({-0.25, 0}, {2.75, 1}));
  EXPECT_EQ(grid.center(0, 0), vec_t<2>(0.25, 0.5));
  EXPECT_EQ(grid.index(1.8, 0), 2);  // the nearest grid line
  EXPECT_EQ(grid.coordinate(2, 0), 1.75);
  EXPECT_TRUE(grid.valid(2, 0));
  EXPECT_FALSE(grid.valid(3, 0));
  EXPECT_FALSE(grid.valid(0, -1));

  // Refining splits each cell into 4 along each axis and keeps the enlarged box, so the cells of
  // both grids stay aligned.
  const grid_map_t<2> fine(grid, 4);
  EXPECT_EQ(fine.counts, (vec_t<2, int>(12, 4)));
  EXPECT_EQ(fine.spacing, 0.25);
  EXPECT_EQ(fine.box, grid.box);
  EXPECT_THROW(grid_map_t<2>(grid, 0), data_error);

  const grid_map_t<3> empty(0.5, box_t<3>());
  EXPECT_EQ(empty.counts, (vec_t<3, int>(0, 0, 0)));

  // Counts that no int holds fail instead of overflowing.
  EXPECT_THROW(grid_map_t<2>(1e-300, box_t<2>({0, 0}, {1, 1})), data_error);
  EXPECT_THROW(grid_map_t<2>(0, box_t<2>({0, 0}, {1, 1})), data_error);
}

TEST(ArrayT, ResizesOnceRowMajor)
{
  array_t<int, 2> a;
  a.resize({2, 3});
  EXPECT_EQ(a.flat.size(), 6u);
  a(1, 2) = 7;
  // Element (1, 2) of a 2 by 3 array is at 1 * 3 + 2 = 5, the last of the six.
  EXPECT_EQ(a.flat[1 * 3 + 2], 7);
  EXPECT_THROW(a.resize({1, 1}), data_error);  // only an empty array

  array_t<int, 2> negative;
  // A negative size must be refused before the storage is touched, since the array is expected to
  // be empty afterwards.
  EXPECT_THROW(negative.resize({-1, 5}), data_error);
  EXPECT_TRUE(negative.flat.empty());
}

TEST(FitsMap, ClearancesOfASquare)
{
  const fits_map_t map(1, box_t<2>({0, 0}, {10, 10}), {square(0, 0, 10, 10)});
  EXPECT_EQ(map.grid.counts, (vec_t<2, int>(10, 10)));
  struct {
    int i, j;
    // Cell (9, 2) has its centre at (9.5, 2.5), which is 0.5 from the right side and 2.5 from the
    // bottom. Cells off the grid read (0, 0), so no rectangle of positive size fits there.
    vec_t<2> expected;
  } cells[] = {{0, 0, {0.5, 0.5}}, {4, 4, {4.5, 4.5}}, {9, 2, {0.5, 2.5}}, {-1, 0, {0, 0}}, {0, 10, {0, 0}}};
  for (const auto& c : cells) {
    SCOPED_TRACE(testing::Message() << c.i << "," << c.j);
    EXPECT_EQ(map.clearance(c.i, c.j), c.expected);
  }
}

TEST(FitsMap, HolesAreOutside)
{
  const box_t<2> box({0, 0}, {10, 10});
  const fits_map_t map(1, box, {square(0, 0, 10, 10), reversed(square(3, 3, 7, 7))});
  // Cells whose centre is outside the region, here in the hole, carry negative clearances.
  EXPECT_LT(map.clearance(4, 4).x(), 0);
  EXPECT_LT(map.clearance(5, 5).y(), 0);
  // The centre is (1.5, 5.5): 1.5 to the outer side at x = 0 and also to the hole at x = 3.
  // Vertically the line x = 1.5 misses the hole, so the top at y = 10 limits it to 4.5.
  EXPECT_EQ(map.clearance(1, 5), vec_t<2>(1.5, 4.5));

  // A rectangle that fits only in the hole is never placed there.
  vec_t<2> centre;
  double scale = 0;
  ASSERT_TRUE(map.largest_fit(1, 1, centre, scale));
  EXPECT_FALSE(box_t<2>({3, 3}, {7, 7}).contains(centre));
}

TEST(FitsMap, LargestFitPrefersTheMiddle)
{
  const fits_map_t map(1, box_t<2>({0, 0}, {10, 10}), {square(0, 0, 10, 10)});
  vec_t<2> centre;
  double scale = 0;
  ASSERT_TRUE(map.largest_fit(1, 1, centre, scale));
  EXPECT_EQ(scale, 4);
  EXPECT_GE(centre.x(), 4);
  EXPECT_LE(centre.x(), 6);
  EXPECT_GE(centre.y(), 4);
  EXPECT_LE(centre.y(), 6);

  // A wide rectangle is limited by the width.
  ASSERT_TRUE(map.largest_fit(4, 1, centre, scale));
  // The scaled half width cannot exceed 5, half the side of the square.
  EXPECT_LE(scale * 4, 5);
  EXPECT_GT(scale, 0);

  // A rectangle with a zero side is no fit, yet both outputs are still set: scale to 0 and the
  // centre to that of cell (0, 0).
  EXPECT_FALSE(map.largest_fit(0, 1, centre, scale));
  EXPECT_EQ(scale, 0);
  EXPECT_EQ(centre, map.grid.center(0, 0));
}

TEST(FitsMap, NearestFitSearchesOutwardFromTheTarget)
{
  const fits_map_t map(1, box_t<2>({0, 0}, {10, 10}), {square(0, 0, 10, 10)});
  // Near the edge, column 0 has a clearance of only 0.5, less than the half side 1, so the search
  // moves to column 1 at x = 1.5. Half sides of 6 exceed the best possible clearance of 5, and the
  // centre falls back to cell (0, 0).
  struct {
    const char* what;
    vec_t<2> target;
    double a, b;
    bool found;
    vec_t<2> centre;
  } cases[] = {
    // The target's cell is the nearest grid line's: (2.3, 2.4) gives (2, 2).
    {"inside a fitting area", {2.3, 2.4}, 1, 1, true, {2.5, 2.5}},
    {"near the edge", {0.2, 5.2}, 1, 1, true, {1.5, 5.5}},
    {"off the grid", {-30, 5.2}, 1, 1, true, {1.5, 5.5}},
    {"too large", {5, 5}, 6, 6, false, {0.5, 0.5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vec_t<2> centre;
    EXPECT_EQ(map.nearest_fit(c.a, c.b, c.target, centre), c.found);
    EXPECT_EQ(centre, c.centre);
  }
}

// Against the whole grid: a map sampled only over the region's box answers
// nearest_fit with the same cell (or none) for random regions with holes,
// random windows far larger than the region, targets and rectangles; cells
// it samples hold the same clearances, the others read (0, 0) where the
// whole grid holds no positive clearance.
TEST(FitsMap, WindowedMapFindsWhatTheWholeGridFinds)
{
  std::mt19937 random(5);
  std::uniform_real_distribution<double> unit(0, 1);
  int found = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const vec_t<2> c(20 * unit(random), 20 * unit(random));
    polys_t region;
    // The order matters: the first loop, of radius 3 to 9, is the outline and the second, of
    // radius 1 to 2, is reversed below. Each vertex is pulled in to between 60 and 100 percent of
    // that radius.
    for (const double r : {3 + 6 * unit(random), 1 + unit(random)}) {
      poly_t loop;
      const int n = 5 + static_cast<int>(8 * unit(random));
      for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n, q = r * (0.6 + 0.4 * unit(random));
        loop.push_back(c + q * vec_t<2>(std::cos(a), std::sin(a)));
      }
      region.push_back(loop);
    }
    std::reverse(region[1].begin(), region[1].end());  // the hole
    const double cell = 0.2 + unit(random);
    const vec_t<2> centre = c + vec_t<2>(6 * unit(random) - 3, 6 * unit(random) - 3);
    // The window reaches 4 to 64 cells each way from its centre, so it can also be smaller than
    // the region and cut through it.
    const double g = 4 + 60 * unit(random);
    const vec_t<2> reach(g * cell, g * cell);
    const box_t<2> window(centre - reach, centre + reach);
    const fits_map_t whole(cell, window, region), part(cell, window, region, bounding_box(region));
    ASSERT_EQ(part.grid.counts, whole.grid.counts);
    // Running from -1 up to and including the count also visits a border of cells just off the
    // grid.
    for (int i = -1; i <= whole.grid.counts[0]; ++i)
      for (int j = -1; j <= whole.grid.counts[1]; ++j) {
        const vec_t<2> w = whole.clearance(i, j), p = part.clearance(i, j);
        if (p != w) {
          ASSERT_TRUE(p == vec_t<2>() && !(w.x() > 0) && !(w.y() > 0)) << trial << " " << i << " " << j;
        }
      }
    for (int k = 0; k < 10; ++k) {
      const vec_t<2> target = c + vec_t<2>(16 * unit(random) - 8, 16 * unit(random) - 8);
      const double a = 0.3 + 3 * unit(random), b = 0.3 + 3 * unit(random);
      vec_t<2> at_whole, at_part;
      const bool in_whole = whole.nearest_fit(a, b, target, at_whole);
      ASSERT_EQ(part.nearest_fit(a, b, target, at_part), in_whole) << trial << " " << k;
      // Compared even when nothing was found, so both maps must fall back to the same centre.
      ASSERT_EQ(at_part, at_whole) << trial << " " << k;
      found += in_whole;
    }
  }
  // Guards against passing without testing much: of the 3000 queries, more than 300 must find a
  // place.
  EXPECT_GT(found, 300);
}

TEST(FitsMap, RefusesOversizedGridsBeforeAllocating)
{
  // At cell size 0.5 this box needs 10000 / 0.5 = 20000 by 2 cells, which is refused, while 9999
  // by 1 is still accepted below.
  const box_t<2> box({0, 0}, {10000, 1});
  try {
    fits_map_t map(0.5, box, {});
    FAIL() << "no error";
  } catch (const data_error& e) {
    EXPECT_EQ(std::string(e.what()), "invalid fits map size 20000 by 2");
  }
  EXPECT_NO_THROW(fits_map_t(1, box_t<2>({0, 0}, {9999, 1}), {}));
  EXPECT_THROW(fits_map_t(-1, box_t<2>({0, 0}, {5, 5}), {}), data_error);
}

}  // namespace
}  // namespace kerfwork
