#pragma once
// A 64-bit FNV-1a digest for tests that pin an output bit for bit: words go in
// least significant byte first, signed integers widened to 64 bits, doubles by
// their bit pattern, strings as their length and then their bytes. A test
// records the digest of an output made before a change and checks the change
// leaves it as it was.

#include <bit>
#include <cstdint>
#include <string>

namespace quillon::test {

class Fnv1aDigest {
public:
  void addByte(unsigned char b)
  {
    h_ ^= b;
    h_ *= 1099511628211ull;
  }
  void add(std::uint64_t v)
  {
    for (int i = 0; i < 8; ++i)
      addByte(static_cast<unsigned char>((v >> (8 * i)) & 0xff));
  }
  void add(int v) { add(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))); }
  void add(bool v) { add(static_cast<std::uint64_t>(v)); }
  void add(double v) { add(std::bit_cast<std::uint64_t>(v)); }
  void add(const std::string& s)
  {
    add(static_cast<std::uint64_t>(s.size()));
    for (char c : s)
      addByte(static_cast<unsigned char>(c));
  }
  std::uint64_t value() const { return h_; }

private:
  std::uint64_t h_ = 14695981039346656037ull;
};

}  // namespace quillon::test
