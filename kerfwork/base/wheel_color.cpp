#include "kerfwork/base/wheel_color.h"

#include <cmath>

namespace kerfwork {

namespace {

// Hue in degrees, in [0, 360).
double wheel_hue(double i, double n)
{
  double f = std::fmod(i / n, 1.0);
  if (!std::isfinite(f))  // n = 0 or an infinite i: red rather than no colour
    return 0.0;
  if (f < 0.0)
    f += 1.0;
  const double hue = 360.0 * f;
  return hue >= 360.0 ? 0.0 : hue;
}

// HSV to RGB at saturation 1 and value 1.
vec_t<3> full_hue_to_rgb(double hue)
{
  const int sector = static_cast<int>(std::floor(hue / 60.0));
  const double rise = hue / 60.0 - sector;  // 0 to 1 across the sector
  const double fall = 1.0 - rise;
  switch (sector) {
    case 0: return {1.0, rise, 0.0};
    case 1: return {fall, 1.0, 0.0};
    case 2: return {0.0, 1.0, rise};
    case 3: return {0.0, fall, 1.0};
    case 4: return {rise, 0.0, 1.0};
    default: return {1.0, 0.0, fall};
  }
}

}  // namespace

vec_t<3> wheel_color(double i, double n) { return full_hue_to_rgb(wheel_hue(i, n)); }

}  // namespace kerfwork
