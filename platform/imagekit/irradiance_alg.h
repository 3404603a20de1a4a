#pragma once
// zeImage::IrradianceAlg: projects the radiance of environment maps onto
// spherical harmonics (bands 0 to 2) and turns the sums into an Irradiance.
//
// accumulate(map) adds the map's radiance, texel by texel weighted by solid
// angle (O(pixels)); several maps add up as one environment. getIrradiance
// writes the cosine-convolved coefficients (see irradiance.h); before any
// accumulate it gives black.

#include "platform/imagekit/environment_map.h"
#include "platform/imagekit/irradiance.h"

#include <array>

namespace zeImage {

class IrradianceAlg {
public:
  void accumulate(const EnvironmentMap& map);
  void getIrradiance(Irradiance& irradiance) const;

private:
  std::array<FloatPixel3<double>, Irradiance::numCoefficients> sums_{};
};

}  // namespace zeImage
