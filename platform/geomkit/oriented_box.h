#pragma once
// zeGeom::OrientedBox: a box along three axes of its own: a corner (the
// origin), three unit axes and the extent along each, so the box is
// origin + a x + b y + c z for 0 <= a, b, c <= the extents.
//
// Built from a Range3d, it is that range: origin at the minimum corner, the
// world axes, the range's size as extents. An empty range gives an empty box
// (some extent negative), an unbounded one an unbounded box (some coordinate
// infinite).
//
// transform(M) carries the box through the affine matrix M in place: the
// origin is mapped as a point and each edge vector (axis times extent) as a
// vector, which gives the new unit axis and extent. A rotation keeps the
// extents, a scale scales them; under a shear the axes stop being
// perpendicular. An axis M flattens keeps a zero extent and an invalid axis.
// Empty and unbounded boxes are left as they are. O(1).

#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/normal.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/range.h"

namespace zeGeom {

class OrientedBox {
public:
  OrientedBox() : OrientedBox(zeLinear::Range3d()) {}
  explicit OrientedBox(const zeLinear::Range3d& range);

  const zeLinear::Point& getOrigin() const noexcept { return origin_; }
  const zeLinear::Normal& getAxis(int i) const noexcept { return axes_[i]; }
  double getExtent(int i) const noexcept { return extents_[i]; }
  zeLinear::Point getCenter() const;

  bool isEmpty() const;
  bool isUnbounded() const;

  void transform(const zeLinear::AffineMatrix& m);

  friend bool operator==(const OrientedBox&, const OrientedBox&) = default;

private:
  zeLinear::Point origin_;
  zeLinear::Normal axes_[3];
  double extents_[3];
};

}  // namespace zeGeom
