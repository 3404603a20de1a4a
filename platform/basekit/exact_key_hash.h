#pragma once
// Hashes of exact floating-point keys, for hash tables that must find a value
// only under the very same bits it was stored with (parameter values of
// samples shared between neighbouring cells, edge parameters).
//
// exactDoubleHash(x): with lo and hi the low and high 32-bit words of x's
// 64-bit pattern, lo + 5 hi in unsigned 32-bit arithmetic (wrapping).
// ExactPoint2Hash: 27 h(p.y) + h(p.x) / 27 (integer division), h being
// exactDoubleHash. ExactDoubleHash: exactDoubleHash as a functor.
// Both zeros hash alike (-0.0 is hashed as +0.0), so keys that compare equal
// with == always hash equally; values that differ in any other bit are
// different keys. A NaN key equals nothing and is never found again.
// Constant time; nothing throws.

#include "platform/basekit/linear/point.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ze {

inline std::uint32_t exactDoubleHash(double x) noexcept
{
  if (x == 0) x = 0.0;  // -0.0 == +0.0 must hash alike
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  const auto lo = static_cast<std::uint32_t>(bits);
  const auto hi = static_cast<std::uint32_t>(bits >> 32);
  return lo + 5u * hi;
}

struct ExactDoubleHash {
  std::size_t operator()(double x) const noexcept { return exactDoubleHash(x); }
};

struct ExactPoint2Hash {
  std::size_t operator()(const zeLinear::Point2& p) const noexcept
  {
    return 27u * exactDoubleHash(p.y) + exactDoubleHash(p.x) / 27u;
  }
};

}  // namespace ze
