#pragma once
// kerfwork::flat_index_map_t<Key, Hash>: a map from keys to non-negative int
// indices held in one flat array (open addressing with linear probing and
// backward-shift erase), for lookups on hot paths where a node-based map
// spends its time allocating nodes and missing the cache.
//
// find gives -1 for a missing key; assign inserts or overwrites; erase of a
// missing key does nothing. There is no iteration, so nothing can depend on
// the order of the table. Hash gives any well-defined std::size_t: it is
// spread over the table by a multiplicative step, so weak low bits are fine.
// Costs: O(1) expected per operation; the table holds between two and four
// slots of (Key, int) per entry.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kerfwork {

template <typename Key, typename Hash>
class flat_index_map_t {
public:
  // Room for n entries without growing.
  void reserve(std::size_t n)
  {
    if (2 * n > slots_.size())
      rehash(std::bit_ceil(std::max<std::size_t>(16, 2 * n)));
  }

  std::size_t size() const { return size_; }

  int find(const Key& key) const
  {
    if (slots_.empty())
      return -1;
    for (std::size_t i = home(key);; i = (i + 1) & mask()) {
      const slot_t& s = slots_[i];
      if (s.index < 0)
        return -1;
      if (s.key == key)
        return s.index;
    }
  }

  void assign(const Key& key, int index)
  {
    if (2 * (size_ + 1) > slots_.size())
      rehash(std::max<std::size_t>(16, 2 * slots_.size()));
    std::size_t i = home(key);
    for (; slots_[i].index >= 0; i = (i + 1) & mask())
      if (slots_[i].key == key) {
        slots_[i].index = index;
        return;
      }
    slots_[i] = {key, index};
    ++size_;
  }

  void erase(const Key& key)
  {
    if (slots_.empty())
      return;
    std::size_t hole = home(key);
    for (;; hole = (hole + 1) & mask()) {
      if (slots_[hole].index < 0)
        return;
      if (slots_[hole].key == key)
        break;
    }
    // Pull back every later entry of the run that may sit in the hole, so
    // that probing never needs tombstones.
    for (std::size_t j = (hole + 1) & mask(); slots_[j].index >= 0; j = (j + 1) & mask()) {
      const std::size_t h = home(slots_[j].key);
      const bool reachable = hole <= j ? (h <= hole || h > j) : (h <= hole && h > j);
      if (reachable) {
        slots_[hole] = slots_[j];
        hole = j;
      }
    }
    slots_[hole].index = -1;
    --size_;
  }

private:
  struct slot_t {
    Key key{};
    int index = -1;  // -1: empty
  };

  std::size_t mask() const { return slots_.size() - 1; }

  std::size_t home(const Key& key) const
  {
    return std::size_t((std::uint64_t(Hash{}(key)) * 0x9E3779B97F4A7C15ull) >> shift_);
  }

  void rehash(std::size_t capacity)
  {
    std::vector<slot_t> old(capacity);
    old.swap(slots_);
    shift_ = 64 - std::countr_zero(capacity);
    size_ = 0;
    for (const slot_t& s : old)
      if (s.index >= 0)
        assign(s.key, s.index);
  }

  std::vector<slot_t> slots_;
  std::size_t size_ = 0;
  int shift_ = 64;
};

}  // namespace kerfwork
