#include "platform/reskit/image_resources.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace voRES {

namespace {

bool isPlainName(const std::string& name)
{
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

std::uint32_t bigEndian(const unsigned char* p)
{
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

}  // namespace

std::filesystem::path imageResourcePath(const Loader& loader, const std::string& resourceName)
{
  const auto split = resourceName.find("//");
  if (split == std::string::npos || resourceName.substr(0, split) != "DMD") return {};
  const std::string name = resourceName.substr(split + 2);
  if (!isPlainName(name)) return {};
  return loader.getDMDResourcePath().file(name + ".png").path();
}

std::optional<std::pair<int, int>> imagePixelSize(const std::filesystem::path& path)
{
  static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::array<unsigned char, 24> header{};
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return std::nullopt;
  if (std::memcmp(header.data(), signature, 8) != 0 || std::memcmp(header.data() + 12, "IHDR", 4) != 0)
    return std::nullopt;
  const std::uint32_t width = bigEndian(header.data() + 16), height = bigEndian(header.data() + 20);
  if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff) return std::nullopt;
  return std::pair<int, int>(static_cast<int>(width), static_cast<int>(height));
}

}  // namespace voRES
