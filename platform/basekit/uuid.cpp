/*
 * Packs four words into sixteen bytes and back, orders identifiers by those bytes, and draws
 * random ones.
 */
#include "platform/basekit/uuid.h"

#include <cstring>
#include <random>

namespace zeOS {

Uuid::Uuid(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3) noexcept
{
  const std::uint32_t words[4] = {w0, w1, w2, w3};
  // The highest byte goes first: 0x01020304 as w0 fills bytes 0 to 3 with 01 02 03 04, so memcmp
  // agrees with word order.
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) bytes_[std::size_t(4 * i + k)] = std::uint8_t(words[i] >> (24 - 8 * k));
}

Uuid::Uuid(const std::uint8_t (&bytes)[16]) noexcept
{
  std::memcpy(bytes_.data(), bytes, 16);
}

std::uint32_t Uuid::word(int i) const noexcept
{
  std::uint32_t w = 0;
  for (int k = 0; k < 4; ++k) w = (w << 8) | bytes_[std::size_t(4 * i + k)];
  return w;
}

int Uuid::compare(const Uuid& other) const noexcept
{
  int c = std::memcmp(bytes_.data(), other.bytes_.data(), bytes_.size());
  // memcmp promises only a sign, so the result is folded to -1, 0 or 1.
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

Uuid Uuid::generate()
{
  // random_device reads the kernel's random source; no seeding to get wrong.
  std::random_device source;
  Bytes b;
  for (std::size_t i = 0; i < b.size(); i += 4) {
    std::uint32_t r = source();
    for (std::size_t k = 0; k < 4; ++k) b[i + k] = std::uint8_t(r >> (8 * k));
  }
  // Keeps the random low half: 0xAB becomes 0x4B.
  b[6] = std::uint8_t((b[6] & 0x0F) | 0x40);  // version 4
  // Forces the top two bits to 10: 0xFF becomes 0xBF.
  b[8] = std::uint8_t((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return Uuid(b);
}

}  // namespace zeOS
