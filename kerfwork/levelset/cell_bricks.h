#pragma once
// kerfwork::levelset_detail::cell_bricks_t: a read-only copy of a level set's
// stored cells in bricks of 8^3 cells (private to kerfwork/levelset), for
// passes that look up many neighbours: a lookup is a table index and an
// array index instead of a hash lookup. Bricks holding no stored cell are not
// made.
//
// Cost: one pass over the stored cells; 4.1 kB per brick holding cells, plus
// 4 bytes per brick of the band's bounding box when that table stays under
// 2^26 entries (256 MB), else one hash lookup per brick step.

#include "kerfwork/levelset/levelset.h"

#include <bitset>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kerfwork::levelset_detail {

class cell_bricks_t {
public:
  static constexpr int bits = 3;
  static constexpr int side = 1 << bits;
  static constexpr int cells_per_brick = side * side * side;

  explicit cell_bricks_t(const cell_map_t& grid);

  // The brick holding cell c, or -1 when no stored cell lies in it.
  std::int32_t brick_of(const cell_t& c) const
  {
    const cell_t b(c[0] >> bits, c[1] >> bits, c[2] >> bits);
    if (dense_) {
      for (int a = 0; a < 3; ++a)
        if (b[a] < low_[a] || b[a] > high_[a])
          return -1;
      return table_[(std::size_t(b[2] - low_[2]) * extent_[1] + std::size_t(b[1] - low_[1])) * extent_[0] +
                    std::size_t(b[0] - low_[0])];
    }
    const auto it = index_.find(b);
    return it == index_.end() ? -1 : it->second;
  }
  // The index of cell c within its brick.
  static int slot_of(const cell_t& c)
  {
    constexpr int m = side - 1;
    return (c[0] & m) + side * ((c[1] & m) + side * (c[2] & m));
  }
  // The stored value of c, or null when c is not stored.
  const double* find(const cell_t& c) const
  {
    const std::int32_t b = brick_of(c);
    if (b < 0)
      return nullptr;
    const int s = slot_of(c);
    return bricks_[b].stored[s] ? &bricks_[b].value[s] : nullptr;
  }
  // The stored value in slot s of brick b (b >= 0: a brick holding cells),
  // or null when that cell is not stored.
  const double* find(std::int32_t b, int s) const { return bricks_[b].stored[s] ? &bricks_[b].value[s] : nullptr; }
  bool contains(const cell_t& c) const { return find(c) != nullptr; }
  std::size_t brick_count() const { return bricks_.size(); }

private:
  struct brick_t {
    double value[cells_per_brick];
    std::bitset<cells_per_brick> stored;
  };
  std::vector<brick_t> bricks_;
  bool dense_ = false;
  cell_t low_, high_;  // the box of bricks
  std::size_t extent_[3] = {0, 0, 0};
  std::vector<std::int32_t> table_;
  std::unordered_map<cell_t, std::int32_t, cell_hash> index_;
};

}  // namespace kerfwork::levelset_detail
