#pragma once
// voPF::Header: the fixed-form start of every document file: the file-kind
// identifier, when the file was made, a PNG preview, the product name, the
// data version and whether the packets behind it are compressed and
// checksummed. Big-endian layout, from the file's first byte:
//   0 identifier (16 bytes) | 16 timestamp (s64) | 24 PNG length N (s32) |
//   28 PNG bytes | 28+N name length L (s32) | 32+N name bytes |
//   32+N+L version major, minor, revision (s32 each) | 44+N+L compressed (1 byte) |
//   45+N+L checksummed (1 byte); the packets start at 46+N+L.
//
// initialize(image, flag): a header for saving; refuses (false, header reset)
// an empty image, one not of pixel type Byte4, one wider or higher than
// 1024, and an image the PNG encoder (the locator's voRES::ImageIO) turns
// into no bytes. Always compressed and checksummed; the flag has no effect.
// initialize(input): reads a header; false at the first failure: an
// identifier that is not the system's own (nor a known one), a short or
// failing stream, a PNG length outside 1..maxPNGLength, a name length
// outside 1..127. isInitialized() says whether either succeeded.
// write(output): writes the fields in order; false when the stream failed.
// getPreview(): the preview, decoded from the PNG bytes on first request
// through the locator's voRES::ImageIO and kept; may be null.
// Costs: O(N + L), plus the PNG codec.

#include "platform/basekit/containers.h"
#include "platform/basekit/cstring.h"
#include "platform/basekit/io/buffered_stream.h"
#include "platform/basekit/istring.h"
#include "platform/basekit/reference.h"
#include "platform/basekit/uuid.h"
#include "platform/imagekit/image.h"

#include <cstdint>

namespace voPF {

class Header {
public:
  static constexpr int maxPreviewSize = 1024;
  static constexpr int maxProductNameLength = 127;
  // Far beyond the PNG of a 1024 x 1024 preview; a longer length is damage.
  static constexpr std::int32_t maxPNGLength = 16 << 20;

  Header();

  bool initialize(ze::Reference<zeImage::Image> image, bool flag);
  bool initialize(ioBufferedStreamInput& input);
  bool write(ioBufferedStreamOutput& output) const;

  bool isInitialized() const noexcept { return initialized_; }
  const zeOS::Uuid& getMagicNumber() const noexcept { return identifier_; }
  std::int64_t getTimestamp() const noexcept { return timestamp_; }
  const ze::vector<unsigned char>& getPreviewAsPNGData() const noexcept { return png_; }
  const zeString::CString& getProductName() const noexcept { return productName_; }
  int getVersionMajor() const noexcept { return versionMajor_; }
  int getVersionMinor() const noexcept { return versionMinor_; }
  int getVersionRevision() const noexcept { return versionRevision_; }
  bool isCompressed() const noexcept { return compressed_; }
  bool isChecksummed() const noexcept { return checksummed_; }
  ze::Reference<zeImage::Image> getPreview();

  // The system's own file-kind identifier.
  static const zeOS::Uuid& systemIdentifier();
  // "plyk", without a dot.
  static const zeString::IString& getNativeFileExtension();

private:
  void reset();

  zeOS::Uuid identifier_;
  std::int64_t timestamp_ = 0;
  ze::Reference<zeImage::Image> preview_;
  ze::vector<unsigned char> png_;
  zeString::CString productName_;
  int versionMajor_ = 0;
  int versionMinor_ = 0;
  int versionRevision_ = 0;
  bool compressed_ = false;
  bool checksummed_ = false;
  bool initialized_ = false;
};

}  // namespace voPF
