#pragma once
// zeGeom::Viewport: the pixel rectangle a camera draws into: origin (x, y)
// and size (width, height) in pixels.

namespace zeGeom {

struct Viewport {
  int x = 0, y = 0;
  int width = 0, height = 0;

  Viewport() = default;
  Viewport(int originX, int originY, int w, int h) : x(originX), y(originY), width(w), height(h) {}

  friend bool operator==(const Viewport&, const Viewport&) = default;
};

}  // namespace zeGeom
