#include "platform/imagekit/environment_map.h"

#include "platform/imagekit/cross_map.h"

#include <cmath>
#include <numbers>

namespace zeImage {

namespace {

bool isReadablePixelType(int type)
{
  return type == TypedImage<Byte4>::pixelTypeCode || type == TypedImage<float>::pixelTypeCode ||
         type == TypedImage<FloatPixel3<float>>::pixelTypeCode;
}

class LatLongMap final : public EnvironmentMap {
public:
  explicit LatLongMap(ze::Reference<Image> image) : EnvironmentMap(std::move(image)) {}

  void forEachTexel(const TexelVisitor& visit) const override
  {
    using std::numbers::pi;
    const int w = getImage()->getWidth(), h = getImage()->getHeight();
    const double azimuthStep = 2 * pi / w;
    for (int y = 0; y < h; ++y) {
      const double polar = pi * (y + 0.5) / h;
      const double band = std::cos(pi * y / h) - std::cos(pi * (y + 1) / h);
      for (int x = 0; x < w; ++x) {
        const double azimuth = azimuthStep * (x + 0.5);
        const zeLinear::Vector direction(std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth),
                                         std::cos(polar));
        visit(direction, azimuthStep * band, radianceAt(x, y));
      }
    }
  }
};

}  // namespace

EnvironmentMap::Radiance EnvironmentMap::radianceAt(int x, int y) const
{
  if (const auto* bytes = asTyped<Byte4>(image_.get())) {
    const Byte4& p = bytes->at(x, y);
    return {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f};
  }
  if (const auto* grey = asTyped<float>(image_.get())) {
    const float v = grey->at(x, y);
    return {v, v, v};
  }
  return asTyped<FloatPixel3<float>>(image_.get())->at(x, y);
}

ze::Reference<EnvironmentMap> newEnvironmentMap(const ze::Reference<Image>& image)
{
  if (!image || image->getWidth() == 0 || image->getHeight() == 0 || !isReadablePixelType(image->getPixelType()))
    return {};
  if (CrossMap::isCrossShape(image->getWidth(), image->getHeight())) return new CrossMap(image);
  return new LatLongMap(image);
}

}  // namespace zeImage
