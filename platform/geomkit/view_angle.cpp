/*
 * Converts a view volume between its frame rectangle and an angle with aspect, using one opening
 * distance both ways.
 */
#include "platform/geomkit/view_angle.h"

#include <cmath>

namespace zeGeom {

namespace {

// The distance at which the angle opens the frame.
double frameDistance(bool perspective, const zeLinear::Range1d& depth)
{
  return perspective ? depth.getMin() : 1.0;
}

}  // namespace

AngleAspect::AngleAspect(const EyeSpaceFrustum& frustum)
    : depth_(frustum.getDepthRange()), perspective_(frustum.isPerspective())
{
  const zeLinear::Range2d& frame = frustum.getFrame();
  const double d = frameDistance(perspective_, depth_);
  const double bottom = frame.getMin().y, top = frame.getMax().y;
  // A frame reaching from -1 to 1 at distance 1 gives atan 1 minus atan -1, which is pi/2. Going
  // back, toFrustum takes tan(pi/4), so the half height is 1 again.
  angle_ = std::atan2(top, d) - std::atan2(bottom, d);
  const double height = top - bottom;
  aspect_ = height > 0 ? (frame.getMax().x - frame.getMin().x) / height : 1.0;
}

EyeSpaceFrustum AngleAspect::toFrustum() const
{
  const double halfHeight = frameDistance(perspective_, depth_) * std::tan(angle_ / 2);
  const double halfWidth = aspect_ * halfHeight;
  return EyeSpaceFrustum({{-halfWidth, -halfHeight}, {halfWidth, halfHeight}}, depth_, perspective_);
}

}  // namespace zeGeom
