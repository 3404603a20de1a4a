#pragma once
// zeImage::EnvironmentMap: an image read as the radiance arriving from every
// direction around a point, for lighting computations.
//
// newEnvironmentMap(image) picks the layout from the image's shape: a 3:4
// image is a vertical cross of six cube faces (CrossMap, cross_map.h), any
// other one a latitude-longitude map (columns sweep the azimuth from +x
// towards +y, rows run from +z at the top to -z at the bottom). The map
// shares the image: later changes of its pixels (CrossMap::pasteFace) show.
// It returns null for a null or empty image or a pixel type other than Byte4
// (channels / 255), float (grey) and FloatPixel3<float>.
//
// forEachTexel calls the visitor once per texel with the unit direction
// through the texel's centre, the exact solid angle it covers (they sum to
// 4π over the map) and its radiance. O(pixels).

#include "platform/basekit/linear/vector.h"
#include "platform/basekit/reference.h"
#include "platform/imagekit/image.h"

#include <functional>

namespace zeImage {

class EnvironmentMap : public ze::ReferenceCount {
public:
  using Radiance = FloatPixel3<float>;
  using TexelVisitor = std::function<void(const zeLinear::Vector& direction, double solidAngle, const Radiance&)>;

  const ze::Reference<Image>& getImage() const noexcept { return image_; }
  virtual void forEachTexel(const TexelVisitor& visit) const = 0;

protected:
  explicit EnvironmentMap(ze::Reference<Image> image) : image_(std::move(image)) {}
  Radiance radianceAt(int x, int y) const;

private:
  ze::Reference<Image> image_;
};

ze::Reference<EnvironmentMap> newEnvironmentMap(const ze::Reference<Image>& image);

}  // namespace zeImage
