#pragma once
// voRES::ImageIO: the locator service that turns images into PNG bytes and
// back (the shell registers one; document headers use it for previews).
//
// encodePNG(image): the PNG bytes of a Byte4 image (8-bit RGBA), in a newly
// allocated buffer with its length; null and 0 when the image is not Byte4,
// is empty, or the encoder fails.
// decodePNG(bytes, length): a new Byte4 image, or null when the bytes are not
// a PNG this decoder reads or the image would exceed maxDecodedBytes (checked
// from the PNG's header before any pixel storage is made).
// Both are virtual so a test or a shell may put another codec in place.
// Costs: O(pixels).

#include "platform/basekit/reference.h"
#include "platform/imagekit/image.h"

#include <cstddef>
#include <memory>

namespace voRES {

class ImageIO {
public:
  static constexpr std::size_t maxDecodedBytes = std::size_t(256) << 20;

  struct Encoded {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t length = 0;
  };

  virtual ~ImageIO() = default;
  virtual Encoded encodePNG(const zeImage::Image& image) const;
  virtual ze::Reference<zeImage::Image> decodePNG(const unsigned char* bytes, std::size_t length) const;
};

}  // namespace voRES
