#include "setup/framework/payload_table.h"

std::uint32_t payloadHash(const std::string& key)
{
  const auto* bytes = reinterpret_cast<const unsigned char*>(key.data());
  if (key.size() > 4)
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
  std::uint32_t hash = 0;
  for (std::size_t i = 0; i < key.size(); ++i) hash = hash << 8 | bytes[i];
  return hash;
}
