/*
 * Maps resource names to PNG files, reads pixel sizes from their headers and loads the files as
 * cache resources. The path alone identifies a key: width and height serve only the size
 * prediction and take no part in comparison or hash. Building a resource passes the file's bytes
 * through a codec.
 */
#include "platform/reskit/image_resources.h"

#include "corekit/call_info.h"
#include "platform/basekit/hasher.h"
#include "platform/reskit/image_io.h"
#include "platform/reskit/image_resource.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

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

std::filesystem::path imageResourcePath(const Loader& loader, const std::string& resourceName, const std::string& variant)
{
  const auto split = resourceName.find('/');
  if (split == std::string::npos) return {};
  const std::string folder = resourceName.substr(0, split);
  // "DMD//Side" has its split at 3 and its name at 5, "DMD/Side" at 4. A third slash would stay in
  // the name, which isPlainName then refuses.
  const auto nameStart = resourceName.compare(split, 2, "//") == 0 ? split + 2 : split + 1;
  const std::string name = resourceName.substr(nameStart);
  if (!isPlainName(name) || (!variant.empty() && !isPlainName(variant))) return {};
  const std::string file = variant.empty() ? name + ".png" : name + "." + variant + ".png";
  if (folder == "DMD") return loader.getDMDResourcePath().file(file).path();
  if (folder == "DMG") return loader.getDocviewImageResourcePath().file(file).path();
  return {};
}

std::optional<std::pair<int, int>> imagePixelSize(const std::filesystem::path& path)
{
  static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::array<unsigned char, 24> header{};
  std::ifstream in(path, std::ios::binary);
  // A file shorter than 24 bytes fails here, so the checks below see a full header.
  if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return std::nullopt;
  // The chunk type follows the 8-byte signature and a 4-byte chunk length, hence offset 12; width
  // and height come next, at 16 and 20.
  if (std::memcmp(header.data(), signature, 8) != 0 || std::memcmp(header.data() + 12, "IHDR", 4) != 0)
    return std::nullopt;
  const std::uint32_t width = bigEndian(header.data() + 16), height = bigEndian(header.data() + 20);
  if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff) return std::nullopt;
  return std::pair<int, int>(static_cast<int>(width), static_cast<int>(height));
}

FileImageKeyData::FileImageKeyData(std::filesystem::path path, int width, int height)
    : path_(std::move(path)), width_(width), height_(height)
{
}

FileImageKeyData::~FileImageKeyData() = default;

std::uint32_t FileImageKeyData::getPredeterminedSize() const
{
  // Multiplied in 64 bits: 65536 × 65536 × 4 is 2^34, which would wrap to 0 in 32 bits instead of
  // reaching the clamp.
  const std::uint64_t bytes = std::uint64_t(width_) * std::uint64_t(height_) * 4;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, std::numeric_limits<std::uint32_t>::max()));
}

int FileImageKeyData::onCompare(const zeKRCache::KeyData& other) const
{
  // The cast requires the other key to be a FileImageKeyData too. The path comparison may return
  // any magnitude, so its sign is reduced to -1, 0 or 1.
  const int c = path_.compare(static_cast<const FileImageKeyData&>(other).path_);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::uint32_t FileImageKeyData::onHash() const
{
  const std::string text = path_.string();
  return ze::Hasher().add(getTypeHash()).add(ze::hashBytes(text.data(), text.size())).getHash();
}

ze::Reference<zeKRCache::Resource> FileImageKeyData::onCreateResource() const
{
  std::ifstream in(path_, std::ios::binary);
  std::vector<unsigned char> bytes;
  if (in) {
    // A PNG is never larger than the pixels it may decode to plus its framing;
    // read no more than that.
    const std::size_t cap = ImageIO::maxDecodedBytes + 65536;
    std::array<char, 65536> block;
    while (in && bytes.size() < cap) {
      in.read(block.data(), block.size());
      // The last read usually comes up short and fails the stream, yet gcount still tells how many
      // bytes arrived, so they are kept before the loop ends.
      bytes.insert(bytes.end(), block.data(), block.data() + in.gcount());
    }
  }
  ze::Reference<zeImage::Image> image;
  if (!bytes.empty()) {
    const ImageIO builtIn;
    const ImageIO* codec = &builtIn;
    // The call info is asked for only once it is known to exist; without it, or without a
    // registered codec, the local one decodes.
    if (const ImageIO* registered = voSupport::hasCallInfo() ? voSupport::ci().find<ImageIO>() : nullptr)
      codec = registered;
    image = codec->decodePNG(bytes.data(), bytes.size());
  }
  return new ImageResource(image);
}

}  // namespace voRES
