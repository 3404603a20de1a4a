#pragma once
// Integer grid cells (i, j, k) and the hash that the engine's sparse grids
// share: the level sets key their samples by it and the lattices their nodes.
// Nothing here allocates or throws.

#include "kerfwork/base/vec.h"

#include <cstdint>
#include <unordered_set>

namespace kerfwork {

using cell_t = vec_t<3, int>;

// 131071 i + 524287 j + 8191 k in wrapping unsigned 32-bit arithmetic.
struct cell_hash {
  std::size_t operator()(const cell_t& c) const noexcept
  {
    return std::uint32_t(131071u * std::uint32_t(c[0]) + 524287u * std::uint32_t(c[1]) +
                         8191u * std::uint32_t(c[2]));
  }
};

using cell_set_t = std::unordered_set<cell_t, cell_hash>;

}  // namespace kerfwork
