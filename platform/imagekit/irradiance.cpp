#include "platform/imagekit/irradiance.h"

#include <cmath>
#include <numbers>

namespace zeImage {

std::array<double, Irradiance::numCoefficients> Irradiance::basis(const zeLinear::Vector& d) noexcept
{
  using std::numbers::pi;
  static const double c0 = 0.5 / std::sqrt(pi);
  static const double c1 = std::sqrt(3 / (4 * pi));
  static const double c2 = std::sqrt(15 / (4 * pi));
  static const double c20 = std::sqrt(5 / (16 * pi));
  static const double c22 = std::sqrt(15 / (16 * pi));
  const double x = d.x, y = d.y, z = d.z;
  return {c0,         c1 * y,     c1 * z,    c1 * x,
          c2 * x * y, c2 * y * z, c20 * (3 * z * z - 1), c2 * x * z,
          c22 * (x * x - y * y)};
}

FloatPixel3<float> Irradiance::evaluate(const zeLinear::Vector& normal) const noexcept
{
  const auto y = basis(normal);
  double r = 0, g = 0, b = 0;
  for (int i = 0; i < numCoefficients; ++i) {
    r += coefficients[i].r * y[i];
    g += coefficients[i].g * y[i];
    b += coefficients[i].b * y[i];
  }
  return {float(r), float(g), float(b)};
}

}  // namespace zeImage
