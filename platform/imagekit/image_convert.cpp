#include "platform/imagekit/image_convert.h"

namespace zeImage {

bool imageConvert(const Image& from, TypedImage<FloatPixel3<float>>& to)
{
  const TypedImage<Byte4>* bytes = asTyped<Byte4>(&from);
  if (!bytes || bytes->getWidth() != to.getWidth() || bytes->getHeight() != to.getHeight()) return false;

  const std::size_t count = std::size_t(to.getWidth()) * to.getHeight();
  const Byte4* in = bytes->getPixels();
  FloatPixel3<float>* out = to.getPixels();
  for (std::size_t i = 0; i < count; ++i)
    out[i] = {in[i].r / 255.0f, in[i].g / 255.0f, in[i].b / 255.0f};
  return true;
}

}  // namespace zeImage
