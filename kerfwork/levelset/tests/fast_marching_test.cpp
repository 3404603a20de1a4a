/*
 * Checks how distances spread from seed cells into the empty cells around them, first through the
 * two- and three-neighbour solvers alone, then through whole marches on hand-made grids and on a
 * sphere. A march needs its seeds stored in the grid with the sign of its template argument. It
 * clears the other cells of that sign, leaves the opposite side as it was and grows from the seeds
 * up to the limit. The marches run inside output_lines, which captures the progress text and
 * passes exceptions on.
 */
#include "kerfwork/base/error.h"
#include "kerfwork/levelset/tests/levelset_test_support.h"

#include <cmath>

namespace kerfwork {
namespace {

using test::empty_field;
using test::output_lines;

cell_set_t cells(std::initializer_list<cell_t> list)
{
  cell_set_t set = make_cell_set();
  set.insert(list.begin(), list.end());
  return set;
}

// The arguments are the spacing h and the neighbours' values; the result x makes the sum of (x -
// value)^2 over the neighbours that take part equal h^2. For (1, 0, 0) that is 2x^2 = 1, so x =
// sqrt(2)/2. In (1, 0, 5) the 5 lies beyond 0 + 1, so only the 0 counts and x = 1. Sign -1 mirrors
// this below zero.
TEST(FastMarching, Solvers)
{
  EXPECT_DOUBLE_EQ(solve_two_sided<1>(1, 0, 5), 1);
  EXPECT_DOUBLE_EQ(solve_two_sided<1>(1, 0, 0), std::sqrt(2.0) / 2);
  EXPECT_DOUBLE_EQ(solve_two_sided<-1>(1, 0, -5), -1);
  EXPECT_DOUBLE_EQ(solve_two_sided<-1>(1, 0, 0), -std::sqrt(2.0) / 2);
  EXPECT_DOUBLE_EQ(solve_three_sided<1>(1, {0, 0, 0}), std::sqrt(3.0) / 3);
  EXPECT_DOUBLE_EQ(solve_three_sided<1>(1, {0, 1e50, 1e50}), 1);
  EXPECT_DOUBLE_EQ(solve_three_sided<1>(1, {1e50, 1e50, 0.25}), 1.25);
  EXPECT_DOUBLE_EQ(solve_three_sided<-1>(1, {-2, -1e50, -1e50}), -3);
  EXPECT_DOUBLE_EQ(solve_three_sided<-1>(1, {0, 0, 0}), -std::sqrt(3.0) / 3);
  // The farthest neighbour drops out when the solution would not exceed it.
  EXPECT_DOUBLE_EQ(solve_three_sided<1>(1, {0, 0, 5}), std::sqrt(2.0) / 2);
  // With sign -1 the farthest neighbour is the lowest one: -5 drops out and 2x^2 = 2^2 gives
  // -sqrt(2).
  EXPECT_DOUBLE_EQ(solve_three_sided<-1>(2, {-5, 0, 0}), -std::sqrt(2.0));
}

TEST(FastMarching, SingleSeedGrowsToTheLimit)
{
  auto field = empty_field(1);
  field->grid[{0, 0, 0}] = 0.5;
  output_lines([&] { field->march<1>(cells({{0, 0, 0}}), 3); });
  const auto& g = field->grid;
  EXPECT_EQ(g.at({0, 0, 0}), 0.5);
  for (const cell_t& n : {cell_t(1, 0, 0), cell_t(-1, 0, 0), cell_t(0, 1, 0), cell_t(0, -1, 0), cell_t(0, 0, 1),
                          cell_t(0, 0, -1)})
    EXPECT_DOUBLE_EQ(g.at(n), 1.5) << n;
  EXPECT_DOUBLE_EQ(g.at({2, 0, 0}), 2.5);
  EXPECT_DOUBLE_EQ(g.at({0, 0, -2}), 2.5);
  // Two face neighbours hold 1.5 each, so 2(x - 1.5)^2 = 1 gives x = 1.5 + sqrt(2)/2, about 2.21.
  EXPECT_DOUBLE_EQ(g.at({1, 1, 0}), (3 + std::sqrt(2.0)) / 2);
  EXPECT_DOUBLE_EQ(g.at({0, -1, 1}), (3 + std::sqrt(2.0)) / 2);
  // (3, 0, 0) reaches 3.5: stored, but never expanded.
  EXPECT_DOUBLE_EQ(g.at({3, 0, 0}), 3.5);
  EXPECT_FALSE(g.count({4, 0, 0}));
  for (const auto& [c, v] : g) {
    EXPECT_GT(v, 0) << c;
    // Only cells below the limit had their neighbours computed.
    for (int a = 0; a < 3; ++a)
      for (int step : {-1, 1}) {
        cell_t n = c;
        n[a] += step;
        if (!g.count(n)) {
          EXPECT_GE(v, 3) << c << " has an unexpanded neighbour " << n;
        }
      }
  }
}

TEST(FastMarching, NearerStoredValueIsKept)
{
  auto field = empty_field(1);
  field->grid[{0, 0, 0}] = 0.5;
  field->grid[{3, 0, 0}] = 0.1;
  // (2, 0, 0) gets 0.1 + 1 = 1.1 from the second seed. Arriving from (1, 0, 0) would give 1.5 + 1
  // = 2.5, which must not replace it.
  output_lines([&] { field->march<1>(cells({{0, 0, 0}, {3, 0, 0}}), 2); });
  EXPECT_DOUBLE_EQ(field->grid.at({2, 0, 0}), 1.1);
  EXPECT_DOUBLE_EQ(field->grid.at({1, 0, 0}), 1.5);
}

TEST(FastMarching, MarchKeepsTheOtherSideAndSeeds)
{
  mesh_t mesh = test::icosphere(2);
  for (int sign : {1, -1}) {
    SCOPED_TRACE(sign);
    std::unique_ptr<levelset_t> field;
    output_lines([&] { field = std::make_unique<levelset_t>(mesh, 0.1, true, -1); });
    cell_set_t inside = make_cell_set(), outside = make_cell_set();
    // Copied before the interface step as well, so the exact comparison below also shows that the
    // seeds keep their values when the last argument is false.
    const cell_map_t before = field->grid;
    output_lines([&] {
      field->reinitialize_interface(0, inside, outside, false);
      if (sign == 1)
        field->march<1>(outside, 0.6);
      else
        field->march<-1>(inside, -0.6);
    });
    std::size_t grown = 0;
    for (const auto& [c, v] : before) {
      // A value of 0 belongs to the negative side, so the positive march must keep it.
      const bool kept = (sign == 1 ? v <= 0 : v > 0) || (sign == 1 ? outside : inside).count(c);
      if (kept) {
        ASSERT_EQ(field->grid.at(c), v) << c;
      }
    }
    for (const auto& [c, v] : field->grid) {
      grown += !before.count(c);
      // A cell that was stored before keeps its side; a new one must lie on the marching side.
      ASSERT_EQ(same_sign(v, sign), before.count(c) ? same_sign(before.at(c), sign) : true) << c;
    }
    EXPECT_GT(grown, 100u);
    // Marched values stay close to the true distance from the sphere.
    for (const auto& [c, v] : field->grid) {
      if (!before.count(c)) {
        ASSERT_NEAR(std::abs(v), std::abs(length(field->cell_position(c)) - 1), 0.08) << c;
      }
    }
  }
}

TEST(FastMarching, SeedOfTheWrongSignThrows)
{
  auto field = empty_field(1);
  field->grid[{0, 0, 0}] = -0.5;
  field->grid[{5, 0, 0}] = 2.0;
  try {
    output_lines([&] { field->march<1>(cells({{0, 0, 0}}), 3); });
    FAIL();
  } catch (const data_error& e) {
    EXPECT_NE(std::string(e.what()).find("condition = git!=grid.end() && same_sign<sign>(git->second)"),
              std::string::npos)
      << e.what();
  }
  // The cells of the marching sign were already cleared.
  EXPECT_FALSE(field->grid.count({5, 0, 0}));
  // The negative march makes the same demand: the first seed is stored but positive, the second is
  // not stored at all.
  field->grid[{1, 0, 0}] = 0.5;
  EXPECT_THROW(output_lines([&] { field->march<-1>(cells({{1, 0, 0}}), -3); }), data_error);
  EXPECT_THROW(output_lines([&] { field->march<-1>(cells({{7, 7, 7}}), -3); }), data_error);
}

TEST(FastMarching, EmptySeedsLeaveTheOtherSide)
{
  auto field = empty_field(1);
  field->grid[{0, 0, 0}] = -0.5;
  field->grid[{1, 0, 0}] = 0.5;
  field->grid[{2, 0, 0}] = 0;
  const auto lines = output_lines([&] { field->march<1>(make_cell_set(), 3); });
  // The 0 counts as not positive, so it stays along with the -0.5 and only the 0.5 is cleared.
  EXPECT_EQ(field->grid.size(), 2u);
  EXPECT_FALSE(field->grid.count({1, 0, 0}));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "geom/src/levelset-3d:613 initial front size: 0");
}

TEST(FastMarching, InitializeFromCells)
{
  auto field = empty_field(0.5);
  output_lines([&] { field->initialize_from_cells(make_cell_set(), 2, -1); });
  EXPECT_TRUE(field->grid.empty());
  EXPECT_EQ(field->max_distance, std::sqrt(3.0) * 1.001 * 0.5);

  auto seeded = empty_field(0.5);
  seeded->grid[{0, 0, 0}] = 7;
  output_lines([&] { seeded->initialize_from_cells(cells({{0, 0, 0}}), 1.2, 2); });
  EXPECT_EQ(seeded->max_distance, 2);
  // The stored 7 is overwritten, so the cell two steps away ends at 2 * 0.5 = 1 and not at 8.
  EXPECT_EQ(seeded->grid.at({0, 0, 0}), surface_value);
  EXPECT_NEAR(seeded->grid.at({2, 0, 0}), 1.0, 1e-12);
  EXPECT_NE(seeded->origin, vec_t<3>(0, 0, 0));
}

}  // namespace
}  // namespace kerfwork
