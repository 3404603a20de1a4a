#pragma once
// kerfwork::cell_table_t<V>: a map from integer cells to small values by open
// addressing (linear probing in a power-of-two table kept at most half full),
// for lookups in hot loops where the node-based hash containers cost a
// pointer chase, a division and a library compare per lookup. Entries are
// never erased (a caller marks a value instead); clear() empties the table
// and keeps its room.
//
// Nothing here throws but std::bad_alloc; find is O(1) expected, insert
// amortised O(1), clear O(room). Not for concurrent writers.

#include "kerfwork/geom/cell_hash.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace kerfwork {

template <typename V>
class cell_table_t {
public:
  // Room for `expected` entries before the first growth.
  explicit cell_table_t(std::size_t expected = 8) { reset(room_for(expected)); }

  V* find(const cell_t& cell) { return const_cast<V*>(std::as_const(*this).find(cell)); }
  const V* find(const cell_t& cell) const
  {
    for (std::size_t i = home(cell);; i = (i + 1) & mask_) {
      const slot_t& s = slots_[i];
      if (!s.used)
        return nullptr;
      if (s.cell[0] == cell[0] && s.cell[1] == cell[1] && s.cell[2] == cell[2])
        return &s.value;
    }
  }

  // The entry of `cell`, made with `value` when there was none; true when made.
  std::pair<V*, bool> insert(const cell_t& cell, const V& value)
  {
    if (2 * (size_ + 1) > slots_.size())
      grow();
    for (std::size_t i = home(cell);; i = (i + 1) & mask_) {
      slot_t& s = slots_[i];
      if (!s.used) {
        s = slot_t{cell, value, true};
        ++size_;
        return {&s.value, true};
      }
      if (s.cell[0] == cell[0] && s.cell[1] == cell[1] && s.cell[2] == cell[2])
        return {&s.value, false};
    }
  }

  void clear()
  {
    for (slot_t& s : slots_)
      s.used = false;
    size_ = 0;
  }

  std::size_t size() const { return size_; }

private:
  struct slot_t {
    cell_t cell{0, 0, 0};
    V value{};
    bool used = false;
  };

  static std::size_t room_for(std::size_t entries)
  {
    std::size_t room = 16;
    while (room < 2 * entries)
      room *= 2;
    return room;
  }

  void reset(std::size_t room)
  {
    slots_.assign(room, slot_t{});
    mask_ = room - 1;
    size_ = 0;
  }

  void grow()
  {
    std::vector<slot_t> old;
    old.swap(slots_);
    reset(2 * old.size());
    for (const slot_t& s : old)
      if (s.used)
        insert(s.cell, s.value);
  }

  std::size_t home(const cell_t& c) const
  {
    std::uint64_t h = std::uint64_t(std::uint32_t(c[0])) * 0x9E3779B97F4A7C15ull ^
                      std::uint64_t(std::uint32_t(c[1])) * 0xC2B2AE3D27D4EB4Full ^
                      std::uint64_t(std::uint32_t(c[2])) * 0x165667B19E3779F9ull;
    h ^= h >> 31;
    return std::size_t(h) & mask_;
  }

  std::vector<slot_t> slots_;
  std::size_t mask_ = 0;
  std::size_t size_ = 0;
};

}  // namespace kerfwork
