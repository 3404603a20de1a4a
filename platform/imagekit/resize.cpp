#include "platform/imagekit/resize.h"

#include <algorithm>
#include <cmath>

namespace zeImage {

ze::Reference<Image> resize(const Image& source, int width, int height, bool filter)
{
  const auto* from = dynamic_cast<const TypedImage<Byte4>*>(&source);
  if (!from || from->getWidth() <= 0 || from->getHeight() <= 0 || width <= 0 || height <= 0) return nullptr;
  const int sw = from->getWidth(), sh = from->getHeight();
  ze::Reference<TypedImage<Byte4>> to = new TypedImage<Byte4>(width, height);
  const double sx = double(sw) / width, sy = double(sh) / height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The source position of the output pixel's centre.
      const double fx = (x + 0.5) * sx - 0.5, fy = (y + 0.5) * sy - 0.5;
      if (!filter) {
        to->at(x, y) = from->at(std::clamp(int(std::floor(fx + 0.5)), 0, sw - 1),
                                std::clamp(int(std::floor(fy + 0.5)), 0, sh - 1));
        continue;
      }
      const int x0 = std::clamp(int(std::floor(fx)), 0, sw - 1), y0 = std::clamp(int(std::floor(fy)), 0, sh - 1);
      const int x1 = std::min(x0 + 1, sw - 1), y1 = std::min(y0 + 1, sh - 1);
      const double tx = std::clamp(fx - std::floor(fx), 0.0, 1.0), ty = std::clamp(fy - std::floor(fy), 0.0, 1.0);
      auto blend = [&](std::uint8_t Byte4::*channel) {
        const double top = (1 - tx) * (from->at(x0, y0).*channel) + tx * (from->at(x1, y0).*channel);
        const double bottom = (1 - tx) * (from->at(x0, y1).*channel) + tx * (from->at(x1, y1).*channel);
        return static_cast<std::uint8_t>(std::lround((1 - ty) * top + ty * bottom));
      };
      to->at(x, y) = {blend(&Byte4::r), blend(&Byte4::g), blend(&Byte4::b), blend(&Byte4::a)};
    }
  return to;
}

}  // namespace zeImage
