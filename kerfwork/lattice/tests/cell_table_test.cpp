/*
 * Feeds the same seeded random insertions to cell_table_t and std::unordered_map and requires the
 * two to agree on each insert's result, on the size and on the lookup of each stored cell. The
 * sequence runs twice with a clear in between, so the second round fills a table that has been
 * used and emptied.
 */
#include "kerfwork/lattice/cell_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <unordered_map>

namespace kerfwork {
namespace {

// Against the standard map over cells spread wide, crowded and at the ends
// of int, through several growths and a clear.
TEST(CellTable, AgreesWithTheStandardMap)
{
  std::mt19937 generator(11);
  std::uniform_int_distribution<int> wide(INT_MIN, INT_MAX), near(-6, 6);
  cell_table_t<int> table(1);
  std::unordered_map<cell_t, int, cell_hash> reference;
  for (int round = 0; round < 2; ++round) {
    for (int n = 0; n < 5000; ++n) {
      // About 3333 of the 5000 draws land on the 13³ = 2197 cells around the origin, so many
      // repeat a cell. A repeated insert must report false and return the value stored first, as
      // emplace does.
      const cell_t c = n % 3 == 0 ? cell_t(wide(generator), wide(generator), wide(generator))
                                  : cell_t(near(generator), near(generator), near(generator));
      const auto [value, made] = table.insert(c, n);
      const bool reference_made = reference.emplace(c, n).second;
      EXPECT_EQ(made, reference_made);
      EXPECT_EQ(*value, reference.at(c));
    }
    EXPECT_EQ(table.size(), reference.size());
    for (const auto& [cell, value] : reference) {
      const int* found = table.find(cell);
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(*found, value);
    }
    EXPECT_EQ(table.find(cell_t(7, 7, 7)), nullptr);
    *table.find(reference.begin()->first) = -1;
    EXPECT_EQ(*table.find(reference.begin()->first), -1);
    table.clear();
    reference.clear();
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.find(cell_t(0, 0, 0)), nullptr);
  }
  EXPECT_TRUE(table.insert(cell_t(INT_MAX, INT_MIN, 0), 3).second);
  EXPECT_EQ(*table.find(cell_t(INT_MAX, INT_MIN, 0)), 3);
}

}  // namespace
}  // namespace kerfwork
