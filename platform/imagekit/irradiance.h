#pragma once
// zeImage::Irradiance: the diffuse light of an environment as nine spherical
// harmonic coefficients per colour channel (bands 0 to 2, order (0,0),
// (1,-1), (1,0), (1,1), (2,-2), (2,-1), (2,0), (2,1), (2,2) over y, z, x).
//
// The coefficients are already convolved with the clamped cosine and divided
// by π, so evaluate(n) is the mean radiance over the hemisphere around n,
// weighted by the cosine: a constant environment of radiance L gives L in
// every direction. A default-constructed irradiance is black.
// evaluate takes a unit normal; O(1).

#include "platform/basekit/linear/vector.h"
#include "platform/imagekit/image.h"

#include <array>

namespace zeImage {

class Irradiance {
public:
  static constexpr int numCoefficients = 9;

  // The nine real spherical harmonics at unit direction d.
  static std::array<double, numCoefficients> basis(const zeLinear::Vector& d) noexcept;

  FloatPixel3<float> evaluate(const zeLinear::Vector& normal) const noexcept;

  std::array<FloatPixel3<double>, numCoefficients> coefficients{};
};

}  // namespace zeImage
