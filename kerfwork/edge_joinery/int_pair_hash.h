#pragma once
// Hash of a pair of ints, for the joinery's maps keyed by (vertex, neighbour).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace kerfwork::edge_joinery {

struct int_pair_hash {
  std::size_t operator()(const std::pair<int, int>& p) const noexcept
  {
    const std::uint64_t packed = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.first)) << 32) |
                                 static_cast<std::uint32_t>(p.second);
    return std::hash<std::uint64_t>{}(packed);
  }
};

}  // namespace kerfwork::edge_joinery
