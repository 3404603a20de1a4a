// The derivation of a Blinn material's shading from its colour and control
// point: every output is a bilinear interpolation over a grid of three
// columns (u = 0, 0.5, 1) and two rows (v = 0, 1), and on the right half of
// the control square the primary and secondary colours blend towards a swap.

#include "matkit/blinn.h"

namespace voMAT {

namespace {

// A grid (a, b, c ; d, e, f): row v = 0 then row v = 1, columns u = 0, 0.5, 1.
struct Grid {
  double a, b, c, d, e, f;
};

// Not clamped: values outside 0..1 extrapolate. u = 0.5 falls in the left
// half, which meets the right one there.
double interpolate(const Grid& g, double u, double v)
{
  const bool left = !(u > 0.5);
  const double s = left ? 2 * u : 2 * (u - 0.5);
  const double p = left ? g.a : g.b, q = left ? g.b : g.c;
  const double r = left ? g.d : g.e, w = left ? g.e : g.f;
  const double t = v;
  return (1 - t) * (1 - s) * p + (1 - t) * s * q + t * (1 - s) * r + t * s * w;
}

constexpr Grid glossGrid{0, 0, 0, 1, 1, 1};
constexpr Grid specularityGrid{0, 0.5, 1, 0, 0.5, 1};
constexpr Grid rolloffGrid{0.7, 0.35, 0, 0.7, 0.35, 0};
constexpr Grid eccentricityGrid{0.75, 0.5, 0.25, 0.75, 0.5, 0.25};
constexpr Grid reflectivityGrid{0, 0, 0, 0.68, 0.68, 0.68};

zeUtil::HSV mix(const zeUtil::HSV& a, const zeUtil::HSV& b, float t)
{
  return {t * a.h + (1 - t) * b.h, t * a.s + (1 - t) * b.s, t * a.v + (1 - t) * b.v};
}

}  // namespace

void Blinn::computeSecondaryColor(const zeUtil::HSV& hsv, double u, double v, zeUtil::HSV& secondary)
{
  const double S = hsv.s, V = hsv.v;
  secondary.h = hsv.h;
  secondary.s = float(interpolate({S, S, S, S, 0, S}, u, v));
  secondary.v = float(interpolate({V, V + (1 - V) * 0.5, 0.75 * V, V, 1, 0.25 * V}, u, v));
}

void Blinn::updateColors()
{
  const double u = colorUV_.x, v = colorUV_.y;
  zeUtil::HSV primary = zeUtil::RGBtoHSV(color_);
  zeUtil::HSV secondary;
  computeSecondaryColor(primary, u, v, secondary);
  zeUtil::HSVtoRGB(secondary, secondaryColor_);

  if (u > 0.5) {
    const float t = float(2 * (u - 0.5));
    const zeUtil::HSV oldPrimary = primary;
    primary = mix(secondary, primary, t);
    secondary = mix(oldPrimary, secondary, t);
  }
  zeUtil::HSVtoRGB(primary, diffuseColor_);
  zeUtil::HSVtoRGB(secondary, specularColor_);

  gloss_ = interpolate(glossGrid, u, v);
  specularity_ = interpolate(specularityGrid, u, v);
  specRolloff_ = interpolate(rolloffGrid, u, v);
  eccentricity_ = interpolate(eccentricityGrid, u, v);
  reflectivity_ = interpolate(reflectivityGrid, u, v);
}

}  // namespace voMAT
