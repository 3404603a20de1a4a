#pragma once
// zeOS::Uuid: a 16-byte identifier, nil (all zero) by default.
//
// From four 32-bit words, each is stored big-endian, first word first, so the
// bytes read like the usual text form (cc7d4e1f-f80d-421f-...). compare is a
// total order: bytewise (unsigned) over the 16 bytes, which is also the order
// of the four words. generate() makes a random (version 4) identifier from
// the operating system's random source.

#include <array>
#include <compare>
#include <cstdint>

namespace zeOS {

class Uuid {
public:
  using Bytes = std::array<std::uint8_t, 16>;

  Uuid() noexcept = default;
  Uuid(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3) noexcept;
  explicit Uuid(const std::uint8_t (&bytes)[16]) noexcept;
  explicit Uuid(const Bytes& bytes) noexcept : bytes_(bytes) {}

  static Uuid generate();

  const Bytes& bytes() const noexcept { return bytes_; }
  std::uint32_t word(int i) const noexcept;  // i in 0..3
  bool isNil() const noexcept { return *this == Uuid(); }

  // <0, 0 or >0.
  int compare(const Uuid& other) const noexcept;
  friend bool operator==(const Uuid&, const Uuid&) = default;
  friend std::strong_ordering operator<=>(const Uuid& a, const Uuid& b) noexcept
  {
    return a.compare(b) <=> 0;
  }

private:
  Bytes bytes_{};
};

}  // namespace zeOS
