/*
 * Converts between images and PNG bytes through libpng's simplified API. Both directions fix the
 * format to RGBA with 8 bits a channel and pass a row stride of 0, which means tightly packed
 * rows. A failed libpng call gives an empty result.
 */
#include "platform/reskit/image_io.h"

#include <cstring>
#include <png.h>

namespace voRES {

ImageIO::Encoded ImageIO::encodePNG(const zeImage::Image& image) const
{
  Encoded out;
  if (image.getPixelType() != zeImage::TypedImage<zeImage::Byte4>::pixelTypeCode || image.getWidth() == 0 || image.getHeight() == 0)
    return out;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.getWidth());
  png.height = static_cast<png_uint_32>(image.getHeight());
  png.format = PNG_FORMAT_RGBA;
  // The first call sizes the buffer, the second fills it.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.getBytes(), 0, nullptr) || size == 0) {
    png_image_free(&png);
    return out;
  }
  out.bytes.reset(new unsigned char[size]);
  // The size goes in as the buffer's capacity and comes back as the bytes written.
  if (!png_image_write_to_memory(&png, out.bytes.get(), &size, 0, image.getBytes(), 0, nullptr)) {
    png_image_free(&png);
    return Encoded{};
  }
  out.length = size;
  return out;
}

ze::Reference<zeImage::Image> ImageIO::decodePNG(const unsigned char* bytes, std::size_t length) const
{
  if (!bytes || length == 0) return nullptr;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes, length)) return nullptr;
  // Set after the header is read, this makes the finish step convert palette, grey or 16-bit files
  // to 8-bit RGBA.
  png.format = PNG_FORMAT_RGBA;
  std::size_t pixels = std::size_t(png.width) * png.height;
  // 8192 × 8192 is 67108864 pixels and just passes; the bounds on the sides keep the casts to int
  // in range.
  if (png.width == 0 || png.height == 0 || png.width > 1u << 30 || png.height > 1u << 30 ||
      pixels > maxDecodedBytes / 4) {
    png_image_free(&png);
    return nullptr;
  }
  ze::Reference<zeImage::TypedImage<zeImage::Byte4>> image(
      new zeImage::TypedImage<zeImage::Byte4>(static_cast<int>(png.width), static_cast<int>(png.height)));
  if (!png_image_finish_read(&png, nullptr, image->getBytes(), 0, nullptr)) {
    png_image_free(&png);
    return nullptr;
  }
  return image;
}

}  // namespace voRES
