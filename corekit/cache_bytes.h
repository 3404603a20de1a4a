#pragma once
// Byte-count arithmetic of the key/resource cache: 32-bit counts that stop at
// their bounds instead of wrapping, and their value in megabytes for messages.

#include <cstdint>
#include <limits>

namespace zeKRCache {

inline std::uint32_t saturatingAdd(std::uint32_t a, std::uint32_t b) noexcept
{
  return b > std::numeric_limits<std::uint32_t>::max() - a ? std::numeric_limits<std::uint32_t>::max() : a + b;
}

inline std::uint32_t saturatingSub(std::uint32_t a, std::uint32_t b) noexcept
{
  return b > a ? 0 : a - b;
}

inline double megabytes(std::uint32_t bytes) noexcept
{
  return bytes * (1.0 / 1048576.0);
}

}  // namespace zeKRCache
