#include "kerfwork/levelset/cell_bricks.h"

#include <gtest/gtest.h>

#include <random>

namespace kerfwork::levelset_detail {
namespace {

// Every cell of a box around the stored ones looked up in the bricks against
// the map itself (brute force), values and absence alike.
void expect_same_lookups(const cell_map_t& grid, const cell_t& lo, const cell_t& hi)
{
  const cell_bricks_t bricks(grid);
  for (int i = lo[0]; i <= hi[0]; ++i)
    for (int j = lo[1]; j <= hi[1]; ++j)
      for (int k = lo[2]; k <= hi[2]; ++k) {
        const cell_t c(i, j, k);
        const auto it = grid.find(c);
        const double* v = bricks.find(c);
        ASSERT_EQ(v != nullptr, it != grid.end()) << c;
        if (v) {
          ASSERT_EQ(*v, it->second) << c;
        }
      }
}

TEST(CellBricks, LookupsMatchTheMapAcrossBrickBordersAndNegativeCells)
{
  // A shell of cells around the origin (negative coordinates, partly filled
  // bricks), with values that tell the cells apart.
  cell_map_t grid = make_cell_map();
  for (int i = -13; i <= 11; ++i)
    for (int j = -9; j <= 17; ++j)
      for (int k = -20; k <= 5; ++k) {
        const double r = std::sqrt(double(i * i + j * j + k * k));
        if (std::abs(r - 8) < 2.5)
          grid.emplace(cell_t(i, j, k), r - 8 + 1e-3 * i);
      }
  ASSERT_GT(grid.size(), 1000u);
  expect_same_lookups(grid, cell_t(-22, -22, -22), cell_t(22, 22, 22));
}

TEST(CellBricks, FarApartCellsUseTheHashFallback)
{
  // Two clusters whose box of bricks is far beyond the dense table's limit.
  cell_map_t grid = make_cell_map();
  std::mt19937 random(7u);
  for (const cell_t& centre : {cell_t(-3, 2, 0), cell_t(40000000, -40000000, 39999990)})
    for (int n = 0; n < 200; ++n) {
      const cell_t c = centre + cell_t(int(random() % 9) - 4, int(random() % 9) - 4, int(random() % 9) - 4);
      grid[c] = double(n);
    }
  for (const cell_t& centre : {cell_t(-3, 2, 0), cell_t(40000000, -40000000, 39999990)})
    expect_same_lookups(grid, centre - cell_t(10, 10, 10), centre + cell_t(10, 10, 10));
  const cell_map_t empty = make_cell_map();
  EXPECT_EQ(cell_bricks_t(empty).find(cell_t(0, 0, 0)), nullptr);
}

}  // namespace
}  // namespace kerfwork::levelset_detail
