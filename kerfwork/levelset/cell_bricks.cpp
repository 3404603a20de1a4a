// Copying a level set's stored cells into bricks of 8^3.

#include "kerfwork/levelset/cell_bricks.h"

#include <algorithm>
#include <limits>

namespace kerfwork::levelset_detail {

namespace {

// Sorts the stored cells into bricks numbered by first appearance, then, if the bricks' bounding
// box is small enough, replaces the hash index with a flat table that brick_of reads directly.
constexpr std::size_t max_table_entries = std::size_t(1) << 26;

cell_t brick_coordinates(const cell_t& c)
{
  // The shift rounds down, so cell -1 falls in brick -1, slot 7; division would give brick 0.
  return cell_t(c[0] >> cell_bricks_t::bits, c[1] >> cell_bricks_t::bits, c[2] >> cell_bricks_t::bits);
}

}  // namespace

cell_bricks_t::cell_bricks_t(const cell_map_t& grid)
{
  const int big = std::numeric_limits<int>::max();
  low_ = cell_t(big, big, big);
  high_ = cell_t(-big, -big, -big);
  for (const auto& [c, value] : grid) {
    const cell_t b = brick_coordinates(c);
    const auto [it, fresh] = index_.try_emplace(b, std::int32_t(bricks_.size()));
    if (fresh) {
      bricks_.emplace_back();
      for (int a = 0; a < 3; ++a) {
        low_[a] = std::min(low_[a], b[a]);
        high_[a] = std::max(high_[a], b[a]);
      }
    }
    brick_t& brick = bricks_[it->second];
    const int s = slot_of(c);
    brick.value[s] = value;
    brick.stored.set(s);
  }
  // Without bricks the box is still inverted and has no valid extent.
  if (bricks_.empty())
    return;
  std::size_t entries = 1;
  for (int a = 0; a < 3; ++a) {
    extent_[a] = std::size_t(std::int64_t(high_[a]) - low_[a] + 1);
    // Dividing first avoids overflow; once over the limit the quotient is 0, so the total stays
    // over.
    entries = extent_[a] > max_table_entries / entries ? max_table_entries + 1 : entries * extent_[a];
  }
  if (entries > max_table_entries)
    return;
  table_.assign(entries, -1);
  // Same x-fastest order as brick_of; positions without a brick keep -1.
  for (const auto& [b, i] : index_)
    table_[(std::size_t(b[2] - low_[2]) * extent_[1] + std::size_t(b[1] - low_[1])) * extent_[0] +
           std::size_t(b[0] - low_[0])] = i;
  index_ = {};
  dense_ = true;
}

}  // namespace kerfwork::levelset_detail
