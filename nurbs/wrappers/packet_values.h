#pragma once
// Value checks shared by the kernel object packet readers: sizes read from a
// packet are checked before anything is allocated or indexed by them.
//
// readSizes* answer false (and the caller refuses the packet) when a degree
// lies outside 1 .. maxPacketDegree or a span count is below 1. The byte
// checks compare what a count of stored items needs with the bytes left in
// the innermost frame of the read context, in 64-bit arithmetic. Nothing
// here allocates; every check costs O(1) except knotsAscend (O(count)).

#include "platform/basekit/io/read_context.h"

#include <cmath>
#include <cstdint>

namespace zeNU {

inline constexpr int maxPacketDegree = 32;
// Node counts of a spline or of one surface direction that no stored value
// backs (a packet without control points and knots).
inline constexpr std::int64_t maxUnbackedNodes = std::int64_t(1) << 16;

// The smallest encoding of one stored value: a tag byte and 8 bytes.
inline constexpr std::uint64_t doubleValueBytes = 9;
// An array of `width` doubles: tag, a count of at least one byte, the bytes.
inline constexpr std::uint64_t doublesValueBytes(int width) { return 2 + 8 * std::uint64_t(width); }

inline bool validDegreeAndSpans(std::int32_t degree, std::int32_t spans)
{
  return degree >= 1 && degree <= maxPacketDegree && spans >= 1;
}

// Whether `count` items of `itemBytes` bytes each fit in what is left of the
// innermost frame.
inline bool itemsFit(const ioReadContext& r, std::int64_t count, std::uint64_t itemBytes)
{
  if (count < 0) return false;
  const std::uint64_t left = r.remaining();
  return itemBytes == 0 || std::uint64_t(count) <= left / itemBytes;
}

// Finite values that never decrease.
inline bool knotsAscend(const double* knots, std::int64_t count)
{
  for (std::int64_t i = 0; i < count; ++i) {
    if (!std::isfinite(knots[i])) return false;
    if (i > 0 && knots[i] < knots[i - 1]) return false;
  }
  return true;
}

}  // namespace zeNU
