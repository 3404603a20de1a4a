#pragma once
// zeGeom::Camera: how a view sees the world: the world-to-eye placement (an
// affine matrix), the eye-space frustum and the viewport. A default camera
// has the identity placement, the default frustum and an empty viewport.
//
// getWorldToClip is world-to-eye followed by eye-to-clip (row vectors: the
// point goes through the placement first). Getters write into the caller's
// matrix, as the drawing code keeps its own. Copyable value; O(1) throughout.

#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/proj_matrix.h"
#include "platform/geomkit/eye_space_frustum.h"
#include "platform/geomkit/viewport.h"

namespace zeGeom {

class Camera {
public:
  void setWorldToEye(const zeLinear::AffineMatrix& worldToEye) { worldToEye_ = worldToEye; }
  void setFrustum(const EyeSpaceFrustum& frustum) { frustum_ = frustum; }
  void setViewport(const Viewport& viewport) { viewport_ = viewport; }

  void getWorldToEye(zeLinear::AffineMatrix& worldToEye) const { worldToEye = worldToEye_; }
  void getEyeToClip(zeLinear::ProjMatrix& eyeToClip) const { frustum_.getEyeToClip(eyeToClip); }
  void getWorldToClip(zeLinear::ProjMatrix& worldToClip) const;
  const Viewport& getViewport() const noexcept { return viewport_; }

private:
  zeLinear::AffineMatrix worldToEye_;
  EyeSpaceFrustum frustum_;
  Viewport viewport_;
};

}  // namespace zeGeom
