#include "kerfwork/lattice/tests/voxel_fixtures.h"
#include "kerfwork/lattice/tetris_assembly.h"
#include "kerfwork/lattice/tetris_fill.h"
#include "kerfwork/lattice/tetris_order.h"

#include <gtest/gtest.h>

#include <climits>

namespace kerfwork::tetris {
namespace {

using test::block;
using test::cells;
using test::covered;
using test::error_of;

TEST(TetrisOrder, OutsideInCountsFaceStepsFromTheSkin)
{
  const order_t single = outside_in_order(cells({{4, 4, 4}}));
  EXPECT_EQ(single, (order_t{{{4, 4, 4}, 0}}));

  const node_set cube = block({0, 0, 0}, {2, 2, 2});
  const order_t order = outside_in_order(cube);
  ASSERT_EQ(order.size(), 27u);
  for (const auto& [cell, value] : order)
    EXPECT_EQ(value, cell == cell_t(1, 1, 1) ? 1 : 0) << cell;
  EXPECT_EQ(inside_out_order(cube).at({1, 1, 1}), -1);

  // A 7-long bar of 3 x 3: its spine is 1 deep only; a 5^3 block's centre is 2 deep.
  EXPECT_EQ(outside_in_order(block({0, 0, 0}, {6, 2, 2})).at({3, 1, 1}), 1);
  EXPECT_EQ(outside_in_order(block({0, 0, 0}, {4, 4, 4})).at({2, 2, 2}), 2);

  const order_t rows = linear_order(block({0, 0, 0}, {1, 2, 0}), 0, 1, 0);
  EXPECT_EQ(rows.at({1, 2, 0}), 2);
  EXPECT_EQ(linear_order(cells({{3, -2, 5}}), 1, 10, 100).at({3, -2, 5}), 483);
}

// Equal order values neither join the frontier nor count against a
// placement; strictly smaller ones do.
TEST(TetrisOrder, EqualValuesAreNotEarlier)
{
  const node_set row = block({0, 0, 0}, {2, 0, 0});
  const order_t flat = linear_order(row, 0, 0, 1);  // all 0
  const part_t single = *test::piece({{0, 0, 0}}, 8);
  EXPECT_EQ(local_minima(row, flat), row);
  EXPECT_TRUE(keeps_order(row, flat, single, {1, 0, 0}));
  node_set left = row;
  EXPECT_TRUE(place(left, flat, single, {1, 0, 0}).empty());
  EXPECT_EQ(left, cells({{0, 0, 0}, {2, 0, 0}}));

  const order_t rising = linear_order(row, 1, 0, 0);
  EXPECT_EQ(local_minima(row, rising), cells({{0, 0, 0}}));
  EXPECT_FALSE(keeps_order(row, rising, single, {1, 0, 0}));  // strands (0, 0, 0)
  EXPECT_TRUE(keeps_order(row, rising, single, {0, 0, 0}));
  EXPECT_FALSE(keeps_order(row, rising, single, {5, 0, 0}));  // does not fit
  left = row;
  EXPECT_EQ(place(left, rising, single, {1, 0, 0}), cells({{2, 0, 0}}));

  EXPECT_NE(error_of([&] { local_minima(row, order_t{}); }).find("order.count(cell)"), std::string::npos);
}

TEST(TetrisFill, NothingToPlace)
{
  struct empty_case {
    const char* what;
    node_set region;
    part_list_t pieces;
    std::vector<int> counts;
  };
  const part_list_t tetrominoes = transformed_parts(table_parts(4), true);
  const empty_case cases[] = {
      {"empty region", {}, test::all_orientations(), std::vector<int>(9, 3)},
      {"all counts 0", block({0, 0, 0}, {3, 3, 1}), test::all_orientations(), std::vector<int>(9, 0)},
      {"no piece fits", cells({{0, 0, 0}, {1, 0, 0}, {5, 5, 5}}), tetrominoes, std::vector<int>(5, 3)},
      {"no pieces", block({0, 0, 0}, {1, 1, 1}), {}, {}},
  };
  for (const empty_case& c : cases) {
    node_set region = c.region;
    std::vector<int> counts = c.counts;
    EXPECT_TRUE(fill(region, linear_order(region, 0, 0, 1), c.pieces, counts, 17381).empty()) << c.what;
    EXPECT_EQ(region, c.region) << c.what;
    EXPECT_EQ(counts, c.counts) << c.what;
  }
}

TEST(TetrisFill, CoversTheRegionWithoutOverlap)
{
  struct fill_case {
    const char* what;
    node_set region;
    bool inside_out;
  };
  node_set ring = block({0, 0, 0}, {5, 5, 2});
  for (const cell_t& c : block({2, 2, 0}, {3, 3, 2}))
    ring.erase(c);
  const fill_case cases[] = {
      {"box, by height", block({0, 0, 0}, {4, 3, 5}), false},
      {"ring, by height", ring, false},
      {"box, deepest first", block({-3, -3, -3}, {3, 3, 3}), true},
  };
  const part_list_t& parts = test::all_orientations();
  for (const fill_case& c : cases) {
    node_set region = c.region;
    const order_t order = c.inside_out ? inside_out_order(region) : linear_order(region, 0, 0, 1);
    std::vector<int> counts(9, INT_MAX);
    const std::vector<instance_t> placed = fill(region, order, parts, counts, 17381);
    // With single cells allowed nothing stays uncovered.
    EXPECT_TRUE(region.empty()) << c.what;
    EXPECT_EQ(covered(parts, placed), c.region) << c.what;
    std::vector<int> used(9, 0);
    for (const instance_t& instance : placed)
      ++used[std::size_t(parts[std::size_t(instance.part)]->kind)];
    for (std::size_t kind = 0; kind < 9; ++kind)
      EXPECT_EQ(counts[kind], INT_MAX - used[kind]) << c.what;

    node_set again = c.region;
    EXPECT_EQ(fill_unlimited(again, order, parts, 17381), placed) << c.what << ": the same seed differs";
  }
}

TEST(TetrisFill, LargerPiecesFirstAndCountsLimitThem)
{
  const part_list_t& parts = test::all_orientations();
  // Four in a row take one straight piece, not smaller ones.
  node_set row = block({0, 0, 0}, {3, 0, 0});
  const std::vector<instance_t> placed = fill_unlimited(row, linear_order(row, 0, 0, 1), parts, 1);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(parts[std::size_t(placed[0].part)]->kind, 0);

  // One straight piece and two dominoes allowed in a 4 x 2 x 1 slab.
  node_set slab = block({0, 0, 0}, {3, 1, 0});
  std::vector<int> counts = {1, 0, 0, 0, 0, 0, 0, 2, 0};
  const std::vector<instance_t> limited = fill(slab, linear_order(slab, 0, 0, 1), parts, counts, 17381);
  EXPECT_EQ(limited.size(), 3u);
  EXPECT_EQ(counts, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(slab.empty());

  // A kind beyond the counts is refused, not read past the end.
  node_set small = block({0, 0, 0}, {1, 0, 0});
  std::vector<int> short_counts = {5};
  EXPECT_NE(error_of([&] { fill(small, linear_order(small, 0, 0, 1), parts, short_counts, 1); })
                .find("kind < counts.size()"),
            std::string::npos);
}

TEST(TetrisAssembly, ColumnClearLooksAboveUpToTheBound)
{
  const part_t bar = *test::piece({{0, 0, 0}, {1, 0, 0}}, 7);
  const part_t post = *test::piece({{0, 0, 0}, {0, 0, 1}}, 7);
  const node_set above = cells({{1, 0, 2}});
  EXPECT_FALSE(column_clear(2, above, bar, {0, 0, 0}));
  EXPECT_TRUE(column_clear(1, above, bar, {0, 0, 0}));  // looks one level up only
  EXPECT_TRUE(column_clear(2, above, bar, {0, 0, 3}));  // nothing above it
  // A piece's own cells do not block it.
  EXPECT_TRUE(column_clear(5, cells({{0, 0, 1}}), post, {0, 0, 0}));
  EXPECT_FALSE(column_clear(5, cells({{0, 0, 1}, {0, 0, 4}}), post, {0, 0, 0}));
}

TEST(TetrisAssembly, ReorderStacksFromTheBottom)
{
  const part_list_t parts = {test::piece({{0, 0, 0}, {1, 0, 0}}, 7), test::piece({{0, 0, 0}, {0, 0, 1}}, 7),
                             test::piece({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {1, 0, 0}}, 1),
                             test::piece({{0, 0, 0}}, 8)};
  EXPECT_TRUE(reorder(parts, {}, 43145).empty());
  const std::vector<instance_t> one = {{1, {3, 4, 5}}};
  EXPECT_EQ(reorder(parts, one, 43145), one);

  // A post at x = 0, a bar on top of it reaching over x = 1, a bar below
  // x = 1 and x = 2: the top bar goes in last.
  const instance_t post{1, {0, 0, 0}}, top{0, {0, 0, 2}}, under{0, {1, 0, 0}};
  const std::vector<instance_t> order = reorder(parts, {top, post, under}, 43145);
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order.back(), top);

  // An upright L whose foot lies under a single cell: though the L reaches
  // higher, the cell on its foot cannot go in before it.
  const instance_t tall{2, {0, 0, 0}}, on_foot{3, {1, 0, 1}};
  EXPECT_EQ(reorder(parts, {tall, on_foot}, 43145), (std::vector<instance_t>{tall, on_foot}));
  EXPECT_EQ(reorder(parts, {on_foot, tall}, 7), (std::vector<instance_t>{tall, on_foot}));

  // The fill of a box, reordered: the same instances, going in layer by
  // layer (their top levels never fall).
  const part_list_t& all = test::all_orientations();
  node_set box = block({0, 0, 0}, {3, 3, 3});
  const std::vector<instance_t> placed = fill_unlimited(box, linear_order(box, 0, 0, 1), all, 17381);
  const std::vector<instance_t> stacked = reorder(all, placed, 43145);
  ASSERT_EQ(stacked.size(), placed.size());
  EXPECT_EQ(covered(all, stacked), block({0, 0, 0}, {3, 3, 3}));
  int previous_top = INT_MIN;
  for (const instance_t& instance : stacked) {
    int top_level = INT_MIN;
    for (const cell_t& c : all[std::size_t(instance.part)]->cells)
      top_level = std::max(top_level, c[2] + instance.offset[2]);
    EXPECT_GE(top_level, previous_top);
    previous_top = top_level;
  }
}

}  // namespace
}  // namespace kerfwork::tetris
