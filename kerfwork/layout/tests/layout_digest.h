#pragma once
// A layout reduced to one 64-bit digest (FNV-1a): for every sheet in order,
// its index and, for every placement in order, the part's name and the bit
// patterns of its position and angle. Tests record the digests of layouts
// made before a change and check that the change moves no part.

#include "kerfwork/layout/layout_info.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

namespace kerfwork::test {

class digest_t {
public:
  void add_byte(unsigned char b)
  {
    h_ ^= b;
    h_ *= 1099511628211ull;
  }
  void add(std::uint64_t v)
  {
    for (int i = 0; i < 8; ++i)
      add_byte((v >> (8 * i)) & 0xff);
  }
  void add(double v) { add(std::bit_cast<std::uint64_t>(v)); }
  void add(const std::string& s)
  {
    add(std::uint64_t(s.size()));
    for (char c : s)
      add_byte(static_cast<unsigned char>(c));
  }
  std::uint64_t value() const { return h_; }

private:
  std::uint64_t h_ = 14695981039346656037ull;
};

inline std::uint64_t layout_digest(const layout_t& layout)
{
  digest_t h;
  for (std::size_t s = 0; s < layout.size(); ++s) {
    h.add(std::uint64_t(s));
    for (const LayoutInfo& info : layout[s]) {
      h.add(info.part->name);
      h.add(info.position.x());
      h.add(info.position.y());
      h.add(info.angle);
    }
  }
  return h.value();
}

inline std::string hex(std::uint64_t v)
{
  char text[24];
  std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(v));
  return text;
}

}  // namespace kerfwork::test
