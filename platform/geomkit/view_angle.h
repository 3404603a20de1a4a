#pragma once
// zeGeom::AngleAspect: a centred view volume told by its vertical angle of
// view, its aspect ratio (width over height) and its depth range (near and far
// distances in front of the eye). The default is a perspective view of 45
// degrees, aspect 1, depth 0.1 to 1000.
//
// toFrustum gives the EyeSpaceFrustum: a perspective frame is the near-plane
// rectangle the angle opens; an orthographic frame (the angle has no depth
// then) is the rectangle the angle opens at unit distance. Built from an
// EyeSpaceFrustum, the angle is the one its frame opens at that same distance
// (the near distance, or 1), the aspect its width over height (1 for a frame
// of no height); an off-centre frame keeps its angle but loses its offset.

#include "platform/basekit/linear/range.h"
#include "platform/geomkit/eye_space_frustum.h"

#include <numbers>

namespace zeGeom {

class AngleAspect {
public:
  AngleAspect() = default;
  AngleAspect(double angleOfViewRad, double aspect, const zeLinear::Range1d& depth, bool perspective = true)
      : angle_(angleOfViewRad), aspect_(aspect), depth_(depth), perspective_(perspective)
  {
  }
  explicit AngleAspect(const EyeSpaceFrustum& frustum);

  double getAngleOfViewRad() const noexcept { return angle_; }
  double getAspect() const noexcept { return aspect_; }
  const zeLinear::Range1d& getDepthRange() const noexcept { return depth_; }
  bool isPerspective() const noexcept { return perspective_; }

  EyeSpaceFrustum toFrustum() const;

private:
  double angle_ = std::numbers::pi / 4;
  double aspect_ = 1;
  zeLinear::Range1d depth_{0.1, 1000};
  bool perspective_ = true;
};

}  // namespace zeGeom
