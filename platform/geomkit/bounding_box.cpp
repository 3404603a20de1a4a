/*
 * Grows boxes from an inverted, infinite start, and measures or converts them only when they are
 * valid.
 */
#include "platform/geomkit/bounding_box.h"

#include <algorithm>
#include <cmath>

namespace zeGeom {

void BoundingBox::setInvalid()
{
  // Any finite point beats these corners, so the first extend, say by (2, 3, 4), sets both to it
  // without a special case.
  constexpr float inf = std::numeric_limits<float>::infinity();
  min_ = {inf, inf, inf};
  max_ = {-inf, -inf, -inf};
}

void BoundingBox::extend(const zeLinear::PointFlt& p)
{
  min_ = {std::min(min_.x, p.x), std::min(min_.y, p.y), std::min(min_.z, p.z)};
  max_ = {std::max(max_.x, p.x), std::max(max_.y, p.y), std::max(max_.z, p.z)};
}

void BoundingBox::extend(const BoundingBox& box)
{
  // Without this test, the infinite corners of an empty box would stretch this one without limit.
  if (!box.isValid()) return;
  extend(box.min_);
  extend(box.max_);
}

float BoundingBox::diagonalLength() const
{
  // The inverted corners would otherwise measure as infinitely far apart.
  if (!isValid()) return 0;
  return static_cast<float>(zeLinear::distance(min_.toPoint(), max_.toPoint()));
}

zeLinear::Range3d BoundingBox::asRange3d() const
{
  zeLinear::Range3d range;
  if (isValid()) range.set(min_.toPoint(), max_.toPoint());
  return range;
}

BoundingBox meshBoundingBox(const PointMesh& mesh)
{
  BoundingBox box;
  const zeLinear::PointFlt* v = mesh.getVertices();
  for (int i = 0; i < mesh.numVertices(); ++i) box.extend(v[i]);
  return box;
}

}  // namespace zeGeom
