#pragma once
// zeGeom::EyeSpaceFrustum: the volume a camera sees, in eye space. The eye
// looks down -z with +y up; the frame is the rectangle (left, bottom) to
// (right, top) that maps onto the whole viewport (on the near plane for a
// perspective frustum), the depth range is the near and far distances in
// front of the eye.
//
// getEyeToClip: the matrix (row vectors, ProjMatrix convention) that maps the
// frustum onto the clip cube [-1, 1]³ (near to -1, far to 1), orthographic or
// perspective. A degenerate frame or depth range gives non-finite entries.
//
// The default frustum is the orthographic unit cube around the eye
// ((-1, -1) to (1, 1), depth -1 to 1), whose eye-to-clip is a mirror in z.

#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/proj_matrix.h"
#include "platform/basekit/linear/range.h"

namespace zeGeom {

class EyeSpaceFrustum {
public:
  EyeSpaceFrustum() : EyeSpaceFrustum({{-1, -1}, {1, 1}}, {-1, 1}, false) {}
  EyeSpaceFrustum(const zeLinear::Range2d& frame, const zeLinear::Range1d& depth, bool perspective)
      : frame_(frame), depth_(depth), perspective_(perspective)
  {
  }

  const zeLinear::Range2d& getFrame() const noexcept { return frame_; }
  const zeLinear::Range1d& getDepthRange() const noexcept { return depth_; }
  bool isPerspective() const noexcept { return perspective_; }

  void getEyeToClip(zeLinear::ProjMatrix& eyeToClip) const;

  friend bool operator==(const EyeSpaceFrustum& a, const EyeSpaceFrustum& b)
  {
    return a.frame_.getMin() == b.frame_.getMin() && a.frame_.getMax() == b.frame_.getMax() &&
           a.depth_ == b.depth_ && a.perspective_ == b.perspective_;
  }

private:
  zeLinear::Range2d frame_;
  zeLinear::Range1d depth_;
  bool perspective_;
};

}  // namespace zeGeom
