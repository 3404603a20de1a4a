#pragma once
// zeGeom::Camera: how a view sees the world.

#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/proj_matrix.h"
#include "platform/basekit/signals.h"
#include "platform/geomkit/view_angle.h"
#include "platform/geomkit/eye_space_frustum.h"
#include "platform/geomkit/viewport.h"

namespace zeGeom {

// The world-to-eye placement (an affine matrix), the eye-space frustum and the
// viewport. In eye space the eye sits at the origin looking down -z with +y up.
// A default camera has the identity placement, the default frustum and an
// empty viewport.
//
// Pixels: viewport coordinates are window pixels with the origin at the lower
// left and y up; the viewport rectangle spans x .. x + width and y .. y +
// height, and depth runs from 0 on the near plane to 1 on the far one. A pixel
// position names that exact point (no half-pixel shift), so the ray through a
// projected point passes through the point.
//
// Every setter and assignment that changes the camera emits changedSignal()
// with the camera, once the change is made. Copies share no connections;
// equality compares placement, frustum and viewport. Matrix getters write into
// the caller's matrix, as the drawing code keeps its own.
// Cost: O(1) throughout.
class Camera {
public:
  Camera() = default;
  Camera(const Camera&) = default;
  Camera& operator=(const Camera& other);

  // The matrix form takes any matrix.
  void setWorldToEye(const zeLinear::AffineMatrix& worldToEye);
  // Places the eye at `eye` looking towards `lookAt`, with `up` (made
  // perpendicular to the view) as the upward direction.
  // When the two points coincide or `up` lies along the view it changes
  // nothing and answers false.
  bool setWorldToEye(const zeLinear::Point& lookAt, const zeLinear::Point& eye, const zeLinear::Normal& up);
  void setFrustum(const EyeSpaceFrustum& frustum);
  void setFrustum(const AngleAspect& frustum) { setFrustum(frustum.toFrustum()); }
  void setViewport(const Viewport& viewport);

  void getWorldToEye(zeLinear::AffineMatrix& worldToEye) const { worldToEye = worldToEye_; }
  void getEyeToClip(zeLinear::ProjMatrix& eyeToClip) const { frustum_.getEyeToClip(eyeToClip); }
  // World-to-eye followed by eye-to-clip (row vectors: the point goes through
  // the placement first).
  void getWorldToClip(zeLinear::ProjMatrix& worldToClip) const;
  const EyeSpaceFrustum& getFrustum() const noexcept { return frustum_; }
  // Describes the frustum by its angle of view.
  void getFrustum(AngleAspect& frustum) const { frustum = AngleAspect(frustum_); }
  const Viewport& getViewport() const noexcept { return viewport_; }

  // World-to-clip followed by the viewport mapping (ProjMatrix storage:
  // element 4j + i is row i, column j of the column-vector matrix).
  void getWorldToViewport(zeLinear::ProjMatrix& worldToViewport) const;
  void getWorldToViewport(zeLinear::ProjMatrixFlt& worldToViewport) const;
  // The inverse of getWorldToViewport.
  // False (leaving the matrix alone) when the camera is degenerate (empty
  // viewport, flat frustum).
  bool getViewportToWorld(zeLinear::ProjMatrix& viewportToWorld) const;
  // Maps a world point to viewport pixels and depth.
  // False for a point on or behind the eye plane or a degenerate camera.
  bool project(const zeLinear::Point& world, zeLinear::Point& viewport) const;
  // The world line through a pixel: its origin on the near plane, its
  // direction away from the eye; a degenerate camera gives the line from the
  // eye along the view vector.
  zeLinear::Line getWorldSpaceRay(const zeLinear::Point2& pixel) const;
  // The viewport depth (0 near, 1 far) of a world point (0 when the camera
  // cannot project it).
  double screenDepthAtPoint(const zeLinear::Point& world) const;
  // The world length that `pixels` pixels span across the screen at that
  // depth (0 for a degenerate camera).
  double pixelScaleForDepth(double depth, double pixels) const;
  bool pixelDistance(const zeLinear::Point& a, const zeLinear::Point& b, double& distance) const;

  // Read from the inverse placement (unit vectors in world space); a singular
  // placement answers as the identity would.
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
