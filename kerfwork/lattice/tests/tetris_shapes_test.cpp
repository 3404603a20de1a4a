/*
 * Pins the piece table, the cell-set operations and the bounding box and largest-element helpers
 * against results worked out by hand. Pieces are sets of integer cells held by shared pointer, and
 * a kind is the row number of its table shape, 0 to 8. The orientation and sheet tests draw on one
 * list built once by the fixtures, so a wrong table row shows up in several tests. Lists of pieces
 * are compared as nine counts per kind, which keeps the expected values readable.
 */
#include "kerfwork/base/container_max.h"
#include "kerfwork/geom/cell_box.h"
#include "kerfwork/geom/octahedral_group.h"
#include "kerfwork/lattice/tests/voxel_fixtures.h"
#include "kerfwork/lattice/tetris_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace kerfwork::tetris {
namespace {

using test::cells;
using test::error_of;

// The kind is used directly as the index, so kinds must lie in 0 to 8; the result has nine entries
// even when a kind does not occur.
std::vector<int> per_kind(const part_list_t& parts)
{
  std::vector<int> count(9, 0);
  for (const auto& part : parts)
    ++count[std::size_t(part->kind)];
  return count;
}

TEST(CellBox, EmptySetGivesTheInvertedBoxOfZeroSize)
{
  // With no cells the corners keep values that a first cell would replace. Their difference would
  // overflow int, so dims has to give 0 here.
  const cell_box_t empty = cell_bounding_box(node_set());
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty.min, cell_t(INT_MAX, INT_MAX, INT_MAX));
  EXPECT_EQ(empty.max, cell_t(-INT_MAX, -INT_MAX, -INT_MAX));
  EXPECT_EQ(empty.dims(), cell_t(0, 0, 0));

  // dims is max - min, one less than the number of cells along an axis: 2 - (-3) = 5 covers six
  // cells, and one layer gives 0.
  const cell_box_t box = cell_bounding_box(cells({{2, -1, 5}, {-3, 4, 5}}));
  EXPECT_EQ(box.min, cell_t(-3, -1, 5));
  EXPECT_EQ(box.max, cell_t(2, 4, 5));
  EXPECT_EQ(box.dims(), cell_t(5, 5, 0));
}

TEST(ContainerMax, RefersToTheFirstLargestAndRefusesAnEmptyList)
{
  std::vector<int> counts = {3, 7, 7, 1};
  int& largest = max(counts);
  EXPECT_EQ(&largest, &counts[1]);
  largest = 0;
  // Writing through the reference leaves {3, 0, 7, 1}, so the second 7 is now the first largest.
  EXPECT_EQ(max(counts), 7);
  EXPECT_EQ(&max(counts), &counts[2]);

  std::vector<int> none;
  EXPECT_NE(error_of([&] { max(none); }).find("container.size()"), std::string::npos);
}

TEST(TetrisPieces, SetOperations)
{
  const node_set skew = cells({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}});
  EXPECT_EQ(translated(skew, {1, -2, 3}), cells({{1, -2, 3}, {2, -2, 3}, {2, -1, 3}, {3, -1, 3}}));

  // Closure towards an end of a straight piece adds nothing; towards the
  // skew piece's (1, 0) it fills the corner (2, 0).
  const node_set straight = cells({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  EXPECT_EQ(box_closure(straight, {0, 0, 0}), straight);
  node_set grown = skew;
  grown.insert({2, 0, 0});
  EXPECT_EQ(box_closure(skew, {1, 0, 0}), grown);
  // The box from (0, 0, 0) to (1, 1, 1) includes both corners: 2 x 2 x 2 = 8 cells.
  EXPECT_EQ(box_closure(cells({{0, 0, 0}}), {1, 1, 1}).size(), 8u);

  EXPECT_TRUE(same_shape(skew, translated(skew, {5, 5, -5})));
  EXPECT_TRUE(same_shape(node_set(), node_set()));
  // Same size and box, other cells: the mirrored skew piece.
  EXPECT_FALSE(same_shape(skew, cells({{1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}})));
  EXPECT_FALSE(same_shape(skew, cells({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}})));

  const part_t square = *test::piece({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  const node_set room = test::block({0, 0, 0}, {2, 1, 0});
  // The room is x 0 to 2, y 0 to 1, one layer. Moved by 1 the square covers x 1 to 2; moved by 2
  // it would need x = 3.
  EXPECT_TRUE(fits(square, room, {1, 0, 0}));
  EXPECT_FALSE(fits(square, room, {2, 0, 0}));
  EXPECT_FALSE(fits(square, room, {0, 0, 1}));
}

TEST(TetrisPieces, TableRowsByMinimumCellCount)
{
  struct row_case {
    int min_cells;
    std::vector<int> kinds;
  };
  // Kinds 0 to 4 have four cells, 5 and 6 three, 7 two and 8 one. A minimum below 1 excludes
  // nothing, and 5 gives an empty list without an error.
  const row_case cases[] = {
      {-3, {0, 1, 2, 3, 4, 5, 6, 7, 8}}, {1, {0, 1, 2, 3, 4, 5, 6, 7, 8}}, {2, {0, 1, 2, 3, 4, 5, 6, 7}},
      {3, {0, 1, 2, 3, 4, 5, 6}},        {4, {0, 1, 2, 3, 4}},             {5, {}},
  };
  for (const row_case& c : cases) {
    std::vector<int> kinds;
    for (const auto& part : table_parts(c.min_cells)) {
      kinds.push_back(part->kind);
      EXPECT_EQ(part->missing, 4 - int(part->cells.size()));
      EXPECT_EQ(part->transform, 0);
      EXPECT_TRUE(part->cells.count({0, 0, 0}));
    }
    EXPECT_EQ(kinds, c.kinds) << "min_cells " << c.min_cells;
  }
}

TEST(TetrisPieces, OrientationsOfTheWholeTable)
{
  const part_list_t& all = test::all_orientations();
  EXPECT_EQ(all.size(), 73u);
  // The counts add up to 73. A single cell has one orientation, a straight piece one per axis:
  // three in space, two in the plane.
  EXPECT_EQ(per_kind(all), (std::vector<int>{3, 24, 3, 12, 12, 3, 12, 3, 1}));
  const part_list_t flat = flat_parts(all);
  EXPECT_EQ(flat.size(), 28u);
  EXPECT_EQ(per_kind(flat), (std::vector<int>{2, 8, 1, 4, 4, 2, 4, 2, 1}));

  // Each orientation is its table shape turned by its transform, and no two
  // are the same shape.
  const part_list_t table = table_parts(1);
  for (std::size_t a = 0; a < all.size(); ++a) {
    const octahedral_group_t g(all[a]->transform);
    node_set turned;
    // Indexing by kind works because table_parts(1) holds all nine kinds in order. The sets must
    // match exactly, so an orientation may not be shifted after its turn.
    for (const cell_t& c : table[std::size_t(all[a]->kind)]->cells)
      turned.insert(g.apply(c[0], c[1], c[2]));
    EXPECT_EQ(turned, all[a]->cells) << "orientation " << a;
    for (std::size_t b = 0; b < a; ++b)
      EXPECT_FALSE(same_shape(all[a]->cells, all[b]->cells)) << a << " repeats " << b;
  }

  // A flat piece is its own mirror image across its plane, so turns alone
  // reach every orientation, through turns only.
  const part_list_t turned = transformed_parts(table_parts(1), false);
  EXPECT_EQ(per_kind(turned), per_kind(all));
  for (const auto& part : turned)
    EXPECT_FALSE(octahedral_group_t(part->transform).reflects());
}

TEST(TetrisPieces, SheetPiecesAreBoxClosedTowardsTheirAnchor)
{
  part_list_t flat = flat_parts(test::all_orientations());
  // The lists hold shared pointers and sheet_parts moves the cells of its argument in place, so
  // copying the list alone would compare the moved pieces with themselves.
  const part_list_t before = [&] {
    part_list_t copies;
    for (const auto& part : flat)
      copies.push_back(std::make_shared<part_t>(*part));
    return copies;
  }();
  const part_list_t sheet = sheet_parts(flat);
  ASSERT_EQ(sheet.size(), flat.size());
  for (std::size_t i = 0; i < flat.size(); ++i) {
    EXPECT_TRUE(same_shape(flat[i]->cells, before[i]->cells));
    EXPECT_TRUE(flat[i]->cells.count({0, 0, 0})) << "piece " << i << " is not moved to its anchor";
    EXPECT_EQ(sheet[i]->cells, box_closure(flat[i]->cells, {0, 0, 0}));
    EXPECT_EQ(sheet[i]->kind, flat[i]->kind);
    // Only the skew piece gains a cell.
    const std::size_t gained = sheet[i]->cells.size() - flat[i]->cells.size();
    // The difference is unsigned: a piece that lost cells would give a huge number and fail too.
    EXPECT_EQ(gained, flat[i]->kind == 3 ? 1u : 0u) << "piece " << i;
  }
}

}  // namespace
}  // namespace kerfwork::tetris
