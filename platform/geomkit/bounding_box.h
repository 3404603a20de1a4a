#pragma once
// zeGeom::BoundingBox: an axis-aligned box in single precision (two corners,
// 24 bytes), as meshes store their vertices. A default box is invalid (holds
// nothing); extending an invalid box by a point or a valid box makes it that
// point or box, and extending by an invalid box changes nothing.
//
// asRange3d gives the box in double precision; an invalid box gives an empty
// Range3d. diagonalLength is 0 for an invalid box.
//
// meshBoundingBox: the box of every vertex of a mesh (any PointMesh: the
// triangles play no part), invalid for a mesh without vertices. O(vertices).

#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/range.h"
#include "platform/geomkit/point_mesh.h"

#include <limits>

namespace zeGeom {

class BoundingBox {
public:
  BoundingBox() { setInvalid(); }
  BoundingBox(const zeLinear::PointFlt& min, const zeLinear::PointFlt& max) : min_(min), max_(max) {}

  void setInvalid();
  bool isValid() const noexcept { return min_.x <= max_.x && min_.y <= max_.y && min_.z <= max_.z; }

  void extend(const zeLinear::PointFlt& p);
  void extend(const BoundingBox& box);

  const zeLinear::PointFlt& minPt() const noexcept { return min_; }
  const zeLinear::PointFlt& maxPt() const noexcept { return max_; }
  float diagonalLength() const;
  zeLinear::Range3d asRange3d() const;

  friend bool operator==(const BoundingBox&, const BoundingBox&) = default;

private:
  zeLinear::PointFlt min_, max_;
};

BoundingBox meshBoundingBox(const PointMesh& mesh);

}  // namespace zeGeom
