#pragma once
// zeGeom::MeshSequence: runs of vertex indices kept as two plain arrays,
// the triangle strips and line strips of a mesh. `lengths` holds the index
// count of each run in order; `indices` holds all runs one after another, so
// the lengths add up to the number of indices. Callers size both arrays
// themselves.

#include "platform/basekit/containers.h"

#include <cstddef>

namespace zeGeom {

struct MeshSequence {
  ze::vector<int> lengths;
  ze::vector<int> indices;

  int numSequences() const noexcept { return static_cast<int>(lengths.size()); }
  bool isEmpty() const noexcept { return lengths.empty(); }
  void clear() noexcept
  {
    lengths.clear();
    indices.clear();
  }
  // How many leading sequences the index array holds in full: all of them,
  // unless some length is negative or runs past the end of the indices.
  int numWholeSequences() const noexcept
  {
    std::size_t left = indices.size();
    int n = 0;
    for (int length : lengths) {
      if (length < 0 || static_cast<std::size_t>(length) > left) break;
      left -= static_cast<std::size_t>(length);
      ++n;
    }
    return n;
  }
  std::size_t numBytesUsed() const noexcept
  {
    return (lengths.capacity() + indices.capacity()) * sizeof(int);
  }

  friend bool operator==(const MeshSequence&, const MeshSequence&) = default;
};

}  // namespace zeGeom
