#pragma once
// zeGeom::Camera: how a view sees the world: the world-to-eye placement (an
// affine matrix), the eye-space frustum and the viewport. In eye space the eye
// sits at the origin looking down -z with +y up. A default camera has the
// identity placement, the default frustum and an empty viewport.
//
// setWorldToEye(lookAt, eye, up) places the eye at `eye` looking towards
// `lookAt`, with `up` (made perpendicular to the view) as the upward
// direction; when the two points coincide or `up` lies along the view it
// changes nothing and answers false. The matrix form takes any matrix.
//
// getWorldToClip is world-to-eye followed by eye-to-clip (row vectors: the
// point goes through the placement first). Matrix getters write into the
// caller's matrix, as the drawing code keeps its own. getEyeLocation,
// getViewVector and getUpVector are read from the inverse placement (unit
// vectors in world space); a singular placement answers as the identity
// would. getFrustum(AngleAspect&) describes the frustum by its angle of view.
//
// Pixels: viewport coordinates are window pixels with the origin at the
// lower left and y up; the viewport rectangle spans x .. x + width and
// y .. y + height, and depth runs from 0 on the near plane to 1 on the far
// one. A pixel position names that exact point (no half-pixel shift), so the
// ray through a projected point passes through the point.
//
// getWorldToViewport is world-to-clip followed by the viewport mapping
// (ProjMatrix storage: element 4j + i is row i, column j of the column-vector
// matrix); getViewportToWorld is its inverse and answers false (leaving the
// matrix alone) when the camera is degenerate (empty viewport, flat frustum).
// project maps a world point to viewport pixels and depth; it answers false
// for a point on or behind the eye plane or a degenerate camera.
// getWorldSpaceRay is the world line through a pixel: its origin on the near
// plane, its direction away from the eye; a degenerate camera gives the line
// from the eye along the view vector.
//
// screenDepthAtPoint is the viewport depth (0 near, 1 far) of a world point
// (0 when the camera cannot project it); pixelScaleForDepth(depth, pixels)
// is the world length that `pixels` pixels span across the screen at that
// depth (0 for a degenerate camera).
//
// Every setter and assignment that changes the camera emits changedSignal()
// with the camera, once the change is made. Copies share no connections;
// equality compares placement, frustum and viewport. O(1) throughout.

#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/proj_matrix.h"
#include "platform/basekit/signals.h"
#include "platform/geomkit/view_angle.h"
#include "platform/geomkit/eye_space_frustum.h"
#include "platform/geomkit/viewport.h"

namespace zeGeom {

class Camera {
public:
  Camera() = default;
  Camera(const Camera&) = default;
  Camera& operator=(const Camera& other);

  void setWorldToEye(const zeLinear::AffineMatrix& worldToEye);
  bool setWorldToEye(const zeLinear::Point& lookAt, const zeLinear::Point& eye, const zeLinear::Normal& up);
  void setFrustum(const EyeSpaceFrustum& frustum);
  void setFrustum(const AngleAspect& frustum) { setFrustum(frustum.toFrustum()); }
  void setViewport(const Viewport& viewport);

  void getWorldToEye(zeLinear::AffineMatrix& worldToEye) const { worldToEye = worldToEye_; }
  void getEyeToClip(zeLinear::ProjMatrix& eyeToClip) const { frustum_.getEyeToClip(eyeToClip); }
  void getWorldToClip(zeLinear::ProjMatrix& worldToClip) const;
  const EyeSpaceFrustum& getFrustum() const noexcept { return frustum_; }
  void getFrustum(AngleAspect& frustum) const { frustum = AngleAspect(frustum_); }
  const Viewport& getViewport() const noexcept { return viewport_; }

  void getWorldToViewport(zeLinear::ProjMatrix& worldToViewport) const;
  void getWorldToViewport(zeLinear::ProjMatrixFlt& worldToViewport) const;
  bool getViewportToWorld(zeLinear::ProjMatrix& viewportToWorld) const;
  bool project(const zeLinear::Point& world, zeLinear::Point& viewport) const;
  zeLinear::Line getWorldSpaceRay(const zeLinear::Point2& pixel) const;
  double screenDepthAtPoint(const zeLinear::Point& world) const;
  double pixelScaleForDepth(double depth, double pixels) const;
  bool pixelDistance(const zeLinear::Point& a, const zeLinear::Point& b, double& distance) const;

  zeLinear::Point getEyeLocation() const;
  zeLinear::Vector getViewVector() const;
  zeLinear::Vector getUpVector() const;

  zeRTB::Signal1<Camera*>& changedSignal() noexcept { return changed_; }

  friend bool operator==(const Camera& a, const Camera& b)
  {
    return a.worldToEye_ == b.worldToEye_ && a.frustum_ == b.frustum_ && a.viewport_ == b.viewport_;
  }

private:
  zeLinear::AffineMatrix eyeToWorld() const;
  // Stores `value` into `member` and announces it, when it differs.
  template <class T>
  void change(T& member, const T& value);

  zeLinear::AffineMatrix worldToEye_;
  EyeSpaceFrustum frustum_;
  Viewport viewport_;
  zeRTB::Signal1<Camera*> changed_;
};

}  // namespace zeGeom
