#include "platform/imagekit/cross_map.h"

#include <cmath>
#include <cstdint>

namespace zeImage {

namespace {

zeLinear::Vector faceDirection(int faceNumber, double a, double b)
{
  switch (faceNumber) {
    case 0: return {1, -b, -a};
    case 1: return {-1, -b, a};
    case 2: return {a, 1, b};
    case 3: return {a, -1, -b};
    case 4: return {a, -b, 1};
    default: return {-a, -b, -1};
  }
}

// Solid angle of the part of a cube face, at distance 1, between the origin
// and the face point (a, b).
double cornerSolidAngle(double a, double b)
{
  return std::atan2(a * b, std::sqrt(a * a + b * b + 1));
}

double texelSolidAngle(double a0, double b0, double a1, double b1)
{
  return cornerSolidAngle(a1, b1) - cornerSolidAngle(a0, b1) - cornerSolidAngle(a1, b0) + cornerSolidAngle(a0, b0);
}

}  // namespace

bool CrossMap::isCrossShape(int width, int height) noexcept
{
  return width > 0 && width % 3 == 0 && std::int64_t(width) * 4 == std::int64_t(height) * 3;
}

CrossMap::CrossMap(ze::Reference<Image> image)
    : EnvironmentMap(std::move(image)), faceWidth_(getImage()->getWidth() / 3), faceHeight_(getImage()->getHeight() / 4)
{
}

CrossMap::Cell CrossMap::cellOf(int faceNumber) noexcept
{
  static constexpr Cell cells[numFaces] = {{2, 1, false}, {0, 1, false}, {1, 0, false},
                                           {1, 2, false}, {1, 1, false}, {1, 3, true}};
  return cells[faceNumber];
}

void CrossMap::imagePixelOf(int faceNumber, int s, int t, int& x, int& y) const noexcept
{
  const Cell cell = cellOf(faceNumber);
  if (cell.turned) {
    s = faceWidth_ - 1 - s;
    t = faceHeight_ - 1 - t;
  }
  x = cell.column * faceWidth_ + s;
  y = cell.row * faceHeight_ + t;
}

bool CrossMap::pasteFace(const TypedImage<FloatPixel3<float>>& face, int faceNumber)
{
  auto* target = asTyped<FloatPixel3<float>>(getImage().get());
  if (!target || faceNumber < 0 || faceNumber >= numFaces || face.getWidth() != faceWidth_ ||
      face.getHeight() != faceHeight_)
    return false;
  for (int t = 0; t < faceHeight_; ++t)
    for (int s = 0; s < faceWidth_; ++s) {
      int x, y;
      imagePixelOf(faceNumber, s, t, x, y);
      target->at(x, y) = face.at(s, t);
    }
  return true;
}

void CrossMap::forEachTexel(const TexelVisitor& visit) const
{
  const double da = 2.0 / faceWidth_, db = 2.0 / faceHeight_;
  for (int face = 0; face < numFaces; ++face)
    for (int t = 0; t < faceHeight_; ++t)
      for (int s = 0; s < faceWidth_; ++s) {
        const double a0 = -1 + s * da, b0 = -1 + t * db;
        zeLinear::Vector direction = faceDirection(face, a0 + da / 2, b0 + db / 2);
        direction /= std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        int x, y;
        imagePixelOf(face, s, t, x, y);
        visit(direction, texelSolidAngle(a0, b0, a0 + da, b0 + db), radianceAt(x, y));
      }
}

}  // namespace zeImage
