#include "packetio/header.h"

#include "corekit/call_info.h"
#include "corekit/version.h"
#include "platform/reskit/image_io.h"

#include <algorithm>
#include <chrono>
#include <functional>

namespace voPF {
namespace {

const voRES::ImageIO* imageIO()
{
  try {
    return voSupport::ci().find<voRES::ImageIO>();
  } catch (const std::bad_function_call&) {
    return nullptr;  // no locator installed
  }
}

// Identifiers of files this system opens besides its own (none yet).
bool isKnownIdentifier(const zeOS::Uuid& identifier)
{
  return identifier == Header::systemIdentifier();
}

bool writeInt32(ioBufferedStreamOutput& out, std::int32_t value)
{
  auto v = static_cast<std::uint32_t>(value);
  unsigned char bytes[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                            static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
  return out.writeData(bytes, 4);
}

bool readInt32(ioBufferedStreamInput& in, std::int32_t& value)
{
  unsigned char bytes[4];
  if (!in.readData(bytes, 4)) return false;
  value = static_cast<std::int32_t>(std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
                                    std::uint32_t(bytes[2]) << 8 | std::uint32_t(bytes[3]));
  return true;
}

}  // namespace

Header::Header()
{
  reset();
}

const zeOS::Uuid& Header::systemIdentifier()
{
  static const zeOS::Uuid identifier(0xcc7d4e1f, 0xf80d421f, 0xbe9b21a3, 0x5b9e1113);
  return identifier;
}

const zeString::IString& Header::getNativeFileExtension()
{
  static const zeString::IString extension("plyk");
  return extension;
}

void Header::reset()
{
  identifier_ = zeOS::Uuid();
  timestamp_ = 0;
  preview_.reset();
  productName_ = zeString::CString();
  versionMajor_ = versionMinor_ = versionRevision_ = 0;
  compressed_ = checksummed_ = initialized_ = false;
}

bool Header::initialize(ze::Reference<zeImage::Image> image, bool)
{
  reset();
  if (!image || image->getPixelType() != zeImage::TypedImage<zeImage::Byte4>::pixelTypeCode || image->getBytesPerPixel() != 4 ||
      image->getWidth() > maxPreviewSize || image->getHeight() > maxPreviewSize)
    return false;
  // A header without PNG bytes would make a file that can never be read
  // back (its PNG length would be 0), so no bytes refuses the save.
  const voRES::ImageIO* io = imageIO();
  voRES::ImageIO::Encoded png;
  if (io) png = io->encodePNG(*image);
  if (!png.bytes || png.length == 0 || png.length > std::size_t(maxPNGLength)) return false;

  identifier_ = systemIdentifier();
  timestamp_ = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
  preview_ = image;
  png_.assign(png.bytes.get(), png.bytes.get() + png.length);
  productName_ = voSupport::getProductName();
  versionMajor_ = voSupport::getVersionMajor();
  versionMinor_ = voSupport::getVersionMinor();
  versionRevision_ = voSupport::getVersionRevision();
  compressed_ = checksummed_ = initialized_ = true;
  return true;
}

bool Header::write(ioBufferedStreamOutput& out) const
{
  out.writeData(identifier_.bytes().data(), 16);
  auto t = static_cast<std::uint64_t>(timestamp_);
  for (int shift = 56; shift >= 0; shift -= 8) out.writeChar(static_cast<char>(t >> shift));
  writeInt32(out, static_cast<std::int32_t>(png_.size()));
  if (!png_.empty()) out.writeData(png_.data(), png_.size());
  writeInt32(out, static_cast<std::int32_t>(productName_.length()));
  out.writeData(productName_.asChar(), productName_.length());
  writeInt32(out, versionMajor_);
  writeInt32(out, versionMinor_);
  writeInt32(out, versionRevision_);
  out.writeChar(compressed_ ? 1 : 0);
  out.writeChar(checksummed_ ? 1 : 0);
  return out.error() == ioStreamOK;
}

bool Header::initialize(ioBufferedStreamInput& in)
{
  reset();
  zeOS::Uuid::Bytes id;
  if (!in.readData(id.data(), id.size())) return false;
  // Only identifiers this system knows: anything else is not its file.
  if (!isKnownIdentifier(zeOS::Uuid(id))) return false;
  identifier_ = zeOS::Uuid(id);

  unsigned char t[8];
  if (!in.readData(t, 8)) return false;
  std::uint64_t time = 0;
  for (unsigned char byte : t) time = time << 8 | byte;
  timestamp_ = static_cast<std::int64_t>(time);

  // The length is checked before the buffer is sized by it.
  std::int32_t pngLength = 0;
  if (!readInt32(in, pngLength) || pngLength <= 0 || pngLength > maxPNGLength) return false;
  png_.resize(static_cast<std::size_t>(pngLength));
  if (!in.readData(png_.data(), png_.size())) {
    png_.clear();
    return false;
  }

  std::int32_t nameLength = 0;
  if (!readInt32(in, nameLength) || nameLength < 1 || nameLength > maxProductNameLength) return false;
  char name[maxProductNameLength + 1] = {};
  if (!in.readData(name, static_cast<std::size_t>(nameLength))) return false;
  productName_ = zeString::CString(name);  // ends at the first zero byte

  std::int32_t major = 0, minor = 0, revision = 0;
  char compressed = 0, checksummed = 0;
  if (!readInt32(in, major) || !readInt32(in, minor) || !readInt32(in, revision) || !in.readChar(compressed) ||
      !in.readChar(checksummed))
    return false;
  versionMajor_ = major;
  versionMinor_ = minor;
  versionRevision_ = revision;
  compressed_ = compressed != 0;
  checksummed_ = checksummed != 0;
  initialized_ = in.error() == ioStreamOK;
  return initialized_;
}

ze::Reference<zeImage::Image> Header::getPreview()
{
  if (!preview_ && !png_.empty()) {
    if (const voRES::ImageIO* io = imageIO()) preview_ = io->decodePNG(png_.data(), png_.size());
  }
  return preview_;
}

}  // namespace voPF
