/*
 * Builds a box from an axis-aligned range and carries it through affine maps; transform first asks
 * the emptiness and infinity tests, so that boxes without finite geometry stay as they are.
 */
#include "platform/geomkit/oriented_box.h"

#include <cmath>

namespace zeGeom {

OrientedBox::OrientedBox(const zeLinear::Range3d& range)
    : origin_(range.getMin()), axes_{zeLinear::Normal::x, zeLinear::Normal::y, zeLinear::Normal::z}
{
  const zeLinear::Vector size = range.getMax() - range.getMin();
  for (int i = 0; i < 3; ++i) extents_[i] = size[i];
  if (range.isEmpty())
    for (double& e : extents_) e = -1;
}

zeLinear::Point OrientedBox::getCenter() const
{
  zeLinear::Point c = origin_;
  for (int i = 0; i < 3; ++i) c += axes_[i].vector() * (extents_[i] / 2);
  return c;
}

bool OrientedBox::isEmpty() const
{
  // Written as a negated comparison so that a NaN extent also counts as empty, which e < 0 would
  // miss.
  for (double e : extents_)
    if (!(e >= 0)) return true;
  return false;
}

bool OrientedBox::isUnbounded() const
{
  for (int i = 0; i < 3; ++i)
    if (std::isinf(origin_[i]) || std::isinf(extents_[i])) return true;
  return false;
}

void OrientedBox::transform(const zeLinear::AffineMatrix& m)
{
  if (isEmpty() || isUnbounded()) return;
  origin_ = origin_ * m;
  for (int i = 0; i < 3; ++i) {
    // Map the unit axis, not the edge: a flat box keeps its axis directions.
    const zeLinear::Vector axis = axes_[i].vector() * m;
    // The stretch of the unit axis scales the extent: an extent of 3 along an axis mapped to
    // length 2 becomes 6.
    extents_[i] *= axis.length();
    axes_[i] = zeLinear::Normal(axis);
  }
}

}  // namespace zeGeom
