#include "platform/imagekit/irradiance_alg.h"

namespace zeImage {

void IrradianceAlg::accumulate(const EnvironmentMap& map)
{
  map.forEachTexel([this](const zeLinear::Vector& direction, double solidAngle, const FloatPixel3<float>& radiance) {
    const auto y = Irradiance::basis(direction);
    for (int i = 0; i < Irradiance::numCoefficients; ++i) {
      const double w = y[i] * solidAngle;
      sums_[i].r += radiance.r * w;
      sums_[i].g += radiance.g * w;
      sums_[i].b += radiance.b * w;
    }
  });
}

void IrradianceAlg::getIrradiance(Irradiance& irradiance) const
{
  // The clamped-cosine kernel of bands 0, 1 and 2 (π, 2π/3, π/4), divided by π.
  static constexpr double bandScale[3] = {1.0, 2.0 / 3.0, 0.25};
  for (int i = 0; i < Irradiance::numCoefficients; ++i) {
    const double k = bandScale[i == 0 ? 0 : i < 4 ? 1 : 2];
    irradiance.coefficients[i] = {sums_[i].r * k, sums_[i].g * k, sums_[i].b * k};
  }
}

}  // namespace zeImage
