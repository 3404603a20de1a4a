#pragma once
// Colours.
//
// zeUtil::Color: red, green, blue, alpha as floats, nominally 0 to 1, opaque
// black by default; `==`
// is exact; compare is lexicographic over (r, g, b, a) giving -1, 0 or 1.
// zeUtil::Color8: the same channels as bytes (opaque black by default); a
// Color made from one takes each channel over 255.
// zeUtil::HSV: hue in degrees [0, 360), saturation and value 0 to 1.
// RGBtoHSV ignores alpha; a grey (no saturation) has hue 0. HSVtoRGB writes
// red, green and blue and leaves the target's alpha as it was; it takes the
// hue modulo 360. hashValue mixes the four channels' bits for hash tables.

#include <cstdint>

namespace zeUtil {

struct Color8;

struct Color {
  static const Color white;  // (1, 1, 1, 1)
  static const Color blue;   // (0, 0, 1, 1)

  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

  Color() = default;
  Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}
  // Each byte channel over 255.
  explicit Color(const Color8& bytes);

  int compare(const Color& other) const noexcept;
  friend bool operator==(const Color&, const Color&) = default;
};

struct Color8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;

  Color8() = default;
  Color8(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255)
      : r(red), g(green), b(blue), a(alpha)
  {
  }
  friend bool operator==(const Color8&, const Color8&) = default;
};

struct HSV {
  float h = 0.0f, s = 0.0f, v = 0.0f;
};

HSV RGBtoHSV(const Color& rgb) noexcept;
void HSVtoRGB(const HSV& hsv, Color& rgb) noexcept;

std::uint32_t hashValue(const Color& color) noexcept;

}  // namespace zeUtil
