#pragma once
// Images: a reference-counted raster of pixels, stored row by row.
//
// zeImage::Image is the untyped view every library passes around (width,
// height, bytes per pixel, pixel type code, the bytes). TypedImage<P> is the
// concrete image over one pixel type; its pixel type codes are fixed because
// files and callers test them: 1 = Byte4 (four 8-bit channels), 5 = float,
// 6 = FloatPixel3<float>, 7 = FloatPixel2<float> (two-channel data such as
// bump gradients).
//
// Costs: construction allocates width × height pixels (zeroed) unless a buffer
// is taken over; every accessor is O(1). Nothing throws except allocation.

#include "platform/basekit/reference.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zeImage {

struct Byte4 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Byte4&, const Byte4&) = default;
};

template <class T>
struct FloatPixel2 {
  T x = 0, y = 0;
  friend bool operator==(const FloatPixel2&, const FloatPixel2&) = default;
};

template <class T>
struct FloatPixel3 {
  T r = 0, g = 0, b = 0;
  friend bool operator==(const FloatPixel3&, const FloatPixel3&) = default;
};

// The pixel type codes of the typed images.
template <class P> struct PixelType;
template <> struct PixelType<Byte4> { static constexpr int code = 1; };
template <> struct PixelType<float> { static constexpr int code = 5; };
template <> struct PixelType<FloatPixel3<float>> { static constexpr int code = 6; };
template <> struct PixelType<FloatPixel2<float>> { static constexpr int code = 7; };

class Image : public ze::ReferenceCount {
public:
  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  int getBytesPerPixel() const { return bytesPerPixel_; }
  int getPixelType() const { return pixelType_; }
  std::size_t getSizeInBytes() const { return std::size_t(width_) * height_ * bytesPerPixel_; }

  // The pixel bytes, row by row; null for an empty image.
  virtual const std::uint8_t* getBytes() const = 0;
  virtual std::uint8_t* getBytes() = 0;

protected:
  Image(int width, int height, int bytesPerPixel, int pixelType)
      : width_(width), height_(height), bytesPerPixel_(bytesPerPixel), pixelType_(pixelType)
  {
  }
  void setSize(int width, int height) { width_ = width; height_ = height; }

private:
  int width_, height_, bytesPerPixel_, pixelType_;
};

template <class P>
class TypedImage : public Image {
public:
  static constexpr int pixelTypeCode = PixelType<P>::code;

  // A width × height image of default (zero) pixels; negative sizes count as 0.
  TypedImage(int width = 0, int height = 0)
      : Image(clampSize(width), clampSize(height), int(sizeof(P)), pixelTypeCode),
        pixels_(std::size_t(getWidth()) * getHeight())
  {
  }

  // Takes over `pixels`, which must hold width × height pixels.
  TypedImage(std::vector<P>&& pixels, int width, int height)
      : Image(clampSize(width), clampSize(height), int(sizeof(P)), pixelTypeCode),
        pixels_(std::move(pixels))
  {
    pixels_.resize(std::size_t(getWidth()) * getHeight());
  }

  // Resizes to width × height; the pixels become default pixels.
  void resize(int width, int height)
  {
    setSize(clampSize(width), clampSize(height));
    pixels_.assign(std::size_t(getWidth()) * getHeight(), P{});
  }

  P& at(int x, int y) { return pixels_[std::size_t(y) * getWidth() + x]; }
  const P& at(int x, int y) const { return pixels_[std::size_t(y) * getWidth() + x]; }
  P* getPixels() { return pixels_.empty() ? nullptr : pixels_.data(); }
  const P* getPixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }

  const std::uint8_t* getBytes() const override
  {
    return reinterpret_cast<const std::uint8_t*>(getPixels());
  }
  std::uint8_t* getBytes() override { return reinterpret_cast<std::uint8_t*>(getPixels()); }

private:
  static int clampSize(int n) { return n > 0 ? n : 0; }
  std::vector<P> pixels_;
};

// The typed view of an image, or null when its pixel type differs.
template <class P>
TypedImage<P>* asTyped(Image* image)
{
  return image && image->getPixelType() == TypedImage<P>::pixelTypeCode
             ? static_cast<TypedImage<P>*>(image)
             : nullptr;
}
template <class P>
const TypedImage<P>* asTyped(const Image* image)
{
  return asTyped<P>(const_cast<Image*>(image));
}

}  // namespace zeImage
