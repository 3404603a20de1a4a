#pragma once
// zeImage::CrossMap: an environment map laid out as a vertical cross of six
// square w × w cube faces in a 3w × 4w image:
//
//          +Y
//      -X  +Z  +X
//          -Y
//          -Z   (turned by 180°, as the cross folds)
//
// Faces are numbered 0 to 5: +X, -X, +Y, -Y, +Z, -Z. Within a face, pixel
// (s, t) of a face looks along the usual cube-map directions with
// a = 2(s + ½)/w - 1, b = 2(t + ½)/w - 1: +X (1, -b, -a), -X (-1, -b, a),
// +Y (a, 1, b), -Y (a, -1, -b), +Z (a, -b, 1), -Z (-a, -b, -1).
//
// pasteFace(face, n) copies a face image into its cell. It refuses (returns
// false, changing nothing) a face number outside 0..5, a face whose size is
// not the cell's, or a map whose image is not FloatPixel3<float>. O(w·h).

#include "platform/imagekit/environment_map.h"
#include "platform/imagekit/image.h"

namespace zeImage {

class CrossMap final : public EnvironmentMap {
public:
  static constexpr int numFaces = 6;

  // Whether a width × height image is a cross (3:4 with whole faces, non-empty).
  static bool isCrossShape(int width, int height) noexcept;

  explicit CrossMap(ze::Reference<Image> image);

  int faceWidth() const noexcept { return faceWidth_; }
  int faceHeight() const noexcept { return faceHeight_; }

  bool pasteFace(const TypedImage<FloatPixel3<float>>& face, int faceNumber);
  void forEachTexel(const TexelVisitor& visit) const override;

private:
  struct Cell {
    int column, row;
    bool turned;  // stored turned by 180°
  };
  static Cell cellOf(int faceNumber) noexcept;
  // The image pixel that holds pixel (s, t) of a face.
  void imagePixelOf(int faceNumber, int s, int t, int& x, int& y) const noexcept;

  int faceWidth_, faceHeight_;
};

}  // namespace zeImage
