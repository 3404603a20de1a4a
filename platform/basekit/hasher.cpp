/*
 * Folds bytes one at a time into a 32-bit FNV-1a state, for whole buffers, running hashers and
 * type names alike.
 */
#include "platform/basekit/hasher.h"

#include <cstring>

namespace ze {
namespace {

constexpr std::uint32_t kFnvPrime = 16777619u;

std::uint32_t fnv1a(std::uint32_t state, const void* data, std::size_t size) noexcept
{
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) state = (state ^ bytes[i]) * kFnvPrime;
  return state;
}

}  // namespace

std::uint32_t hashBytes(const void* data, std::size_t size) noexcept
{
  return fnv1a(2166136261u, data, size);
}

Hasher& Hasher::feed(const void* data, std::size_t size) noexcept
{
  // Goes on from the old state, so feeding "ab" and then "c" equals hashing "abc" at once.
  state_ = fnv1a(state_, data, size);
  return *this;
}

std::uint32_t TypeInfo::getHash() const noexcept
{
  const char* n = name();
  return hashBytes(n, std::strlen(n));
}

}  // namespace ze
