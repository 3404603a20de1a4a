#pragma once
// zeGeom::BitVector: a fixed run of bits, all clear when made or grown.
// Indexes are not checked: callers keep them below size().

#include "platform/basekit/containers.h"

#include <cstddef>

namespace zeGeom {

class BitVector {
public:
  explicit BitVector(std::size_t size = 0) : bits_(size, false) {}

  std::size_t size() const noexcept { return bits_.size(); }
  void resize(std::size_t size) { bits_.resize(size, false); }

  void setBit(std::size_t i) { bits_[i] = true; }
  bool testBit(std::size_t i) const { return bits_[i]; }

  void swap(BitVector& other) noexcept { bits_.swap(other.bits_); }

  friend bool operator==(const BitVector&, const BitVector&) = default;

private:
  ze::vector<bool> bits_;
};

}  // namespace zeGeom
