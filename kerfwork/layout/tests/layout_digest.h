#pragma once
// A layout reduced to one 64-bit digest (FNV-1a): for every sheet in order,
// its index and, for every placement in order, the part's name and the bit
// patterns of its position and angle. Tests record the digests of layouts
// made before a change and check that the change moves no part.

#include "kerfwork/layout/layout_info.h"

#include "testing/fnv_digest.h"
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

namespace kerfwork::test {

using digest_t = quillon::test::Fnv1aDigest;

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
