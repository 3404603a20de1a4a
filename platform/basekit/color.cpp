/*
 * Converts colours from bytes to floats and between RGB and hue-saturation-value, and orders and
 * hashes them channel by channel. Both HSV conversions cut the hue circle into six sectors of 60
 * degrees, so the sector layout has to stay the same in the two.
 */
#include "platform/basekit/color.h"

#include "platform/basekit/hasher.h"

#include <algorithm>
#include <cmath>

namespace zeUtil {

const Color Color::white(1, 1, 1, 1);
const Color Color::blue(0, 0, 1, 1);

Color::Color(const Color8& bytes)
    : r(bytes.r / 255.0f), g(bytes.g / 255.0f), b(bytes.b / 255.0f), a(bytes.a / 255.0f)
{
}
namespace {

int compareFloat(float x, float y) noexcept
{
  // A NaN is neither below nor above anything, so it yields 0 here although == calls it unequal.
  return x < y ? -1 : y < x ? 1 : 0;
}

}  // namespace

int Color::compare(const Color& o) const noexcept
{
  if (int c = compareFloat(r, o.r)) return c;
  if (int c = compareFloat(g, o.g)) return c;
  if (int c = compareFloat(b, o.b)) return c;
  return compareFloat(a, o.a);
}

HSV RGBtoHSV(const Color& rgb) noexcept
{
  float max = std::max({rgb.r, rgb.g, rgb.b});
  float min = std::min({rgb.r, rgb.g, rgb.b});
  float delta = max - min;
  HSV hsv;
  hsv.v = max;
  hsv.s = max > 0.0f ? delta / max : 0.0f;
  if (delta <= 0.0f) return hsv;  // grey: hue 0
  float h;
  // The largest channel sets the base: (0, 0.5, 1) gives 4 + (0 - 0.5) / 1 = 3.5, which is 210
  // degrees.
  if (max == rgb.r) h = (rgb.g - rgb.b) / delta;
  else if (max == rgb.g) h = 2.0f + (rgb.b - rgb.r) / delta;
  else h = 4.0f + (rgb.r - rgb.g) / delta;
  h *= 60.0f;
  // Only the red case goes negative: (1, 0, 0.5) gives -0.5, then -30, then 330.
  if (h < 0.0f) h += 360.0f;
  hsv.h = h;
  return hsv;
}

void HSVtoRGB(const HSV& hsv, Color& rgb) noexcept
{
  float h = std::fmod(hsv.h, 360.0f);
  if (h < 0.0f) h += 360.0f;
  if (std::isnan(h)) h = 0.0f;  // int(NaN) below would be undefined
  h /= 60.0f;
  // A tiny negative hue plus 360 can round to 360 itself, which would be sector 6; the cap makes
  // it sector 5 with f = 1, still red.
  int sector = std::min(int(h), 5);
  float f = h - float(sector);
  float v = hsv.v, s = hsv.s;
  float p = v * (1.0f - s);
  float q = v * (1.0f - s * f);
  float t = v * (1.0f - s * (1.0f - f));
  switch (sector) {
  case 0: rgb.r = v; rgb.g = t; rgb.b = p; break;
  case 1: rgb.r = q; rgb.g = v; rgb.b = p; break;
  case 2: rgb.r = p; rgb.g = v; rgb.b = t; break;
  case 3: rgb.r = p; rgb.g = q; rgb.b = v; break;
  case 4: rgb.r = t; rgb.g = p; rgb.b = v; break;
  default: rgb.r = v; rgb.g = p; rgb.b = q; break;
  }
}

std::uint32_t hashValue(const Color& color) noexcept
{
  // +0.0 and -0.0 compare equal, so they must hash alike.
  const float channels[4] = {color.r + 0.0f, color.g + 0.0f, color.b + 0.0f, color.a + 0.0f};
  return ze::hashBytes(channels, sizeof channels);
}

}  // namespace zeUtil
