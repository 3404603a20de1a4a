/*
 * Keeps three stored parts, the placement, frustum and viewport, and derives the matrices, rays
 * and measures from them at each call, so no cached result can go stale. Points travel from world
 * to eye to clip to viewport; project follows that chain forwards, while the ray and the pixel
 * scale follow its inverse. Setters funnel through change, which compares before it stores and
 * signals.
 */
#include "platform/geomkit/camera.h"

#include <cmath>

namespace zeGeom {

template <class T>
void Camera::change(T& member, const T& value)
{
  // Setting an equal value stays silent. Otherwise the member is written before the signal, so
  // listeners read the new state.
  if (member == value) return;
  member = value;
  changed_.emit(this);
}

Camera& Camera::operator=(const Camera& other)
{
  if (*this == other) return *this;
  worldToEye_ = other.worldToEye_;
  frustum_ = other.frustum_;
  viewport_ = other.viewport_;
  // One signal after all three copies, so no listener sees a mix of two cameras. changed_ itself
  // is not assigned: this camera keeps its own listeners.
  changed_.emit(this);
  return *this;
}

void Camera::setWorldToEye(const zeLinear::AffineMatrix& worldToEye) { change(worldToEye_, worldToEye); }

bool Camera::setWorldToEye(const zeLinear::Point& lookAt, const zeLinear::Point& eye, const zeLinear::Normal& up)
{
  // Eye space looks down -z, so z points from the target back to the eye.
  const zeLinear::Normal z(eye - lookAt);
  if (!z.isValid() || !up.isValid()) return false;
  // Takes away the part of up that lies along z. With z = (0, 0, 1) and up = (0, 0.6, 0.8), dot is
  // 0.8 and (0, 0.6, 0) remains, giving y = (0, 1, 0). Nothing remains when up is parallel to z.
  const zeLinear::Normal y(up.vector() - dot(up, z) * z.vector());
  if (!y.isValid()) return false;
  zeLinear::AffineMatrix worldToEye;
  // The frame maps eye space to world, hence the inversion that follows; y cross z gives the x
  // axis of a right-handed frame.
  worldToEye.setFrame(eye, cross(y, z), y, z);
  worldToEye.invert();  // an orthonormal frame always inverts
  change(worldToEye_, worldToEye);
  return true;
}

void Camera::setFrustum(const EyeSpaceFrustum& frustum) { change(frustum_, frustum); }

void Camera::setViewport(const Viewport& viewport) { change(viewport_, viewport); }

void Camera::getWorldToClip(zeLinear::ProjMatrix& worldToClip) const
{
  zeLinear::ProjMatrix eyeToClip;
  frustum_.getEyeToClip(eyeToClip);
  worldToClip = zeLinear::ProjMatrix(worldToEye_) * eyeToClip;
}

void Camera::getWorldToViewport(zeLinear::ProjMatrix& worldToViewport) const
{
  // Clip cube [-1, 1]^3 onto the viewport rectangle and the depth range [0, 1].
  zeLinear::ProjMatrix clipToViewport;
  // With x = 10 and width = 800 the scale is 400 and the offset 410, so clip -1 lands on 10 and +1
  // on 810.
  clipToViewport[0] = viewport_.width / 2.0;
  clipToViewport[12] = viewport_.x + viewport_.width / 2.0;
  clipToViewport[5] = viewport_.height / 2.0;
  clipToViewport[13] = viewport_.y + viewport_.height / 2.0;
  clipToViewport[10] = 0.5;
  clipToViewport[14] = 0.5;
  getWorldToClip(worldToViewport);
  worldToViewport *= clipToViewport;
}

void Camera::getWorldToViewport(zeLinear::ProjMatrixFlt& worldToViewport) const
{
  zeLinear::ProjMatrix m;
  getWorldToViewport(m);
  worldToViewport = zeLinear::ProjMatrixFlt(m);
}

bool Camera::getViewportToWorld(zeLinear::ProjMatrix& viewportToWorld) const
{
  zeLinear::ProjMatrix m;
  getWorldToViewport(m);
  // Inverts a local copy, so a failure leaves the caller's matrix untouched.
  if (!m.invert()) return false;
  viewportToWorld = m;
  return true;
}

bool Camera::project(const zeLinear::Point& world, zeLinear::Point& viewport) const
{
  // An empty viewport could still give finite pixels, with the points collapsed onto a line or a
  // spot.
  if (viewport_.width <= 0 || viewport_.height <= 0) return false;
  zeLinear::ProjMatrix m;
  getWorldToViewport(m);
  // In perspective, w is the distance in front of the eye. Dividing by a negative one would mirror
  // points from behind onto the screen; the negated test also refuses NaN. Points outside the
  // frustum but in front of the eye still project.
  const double w = m[3] * world.x + m[7] * world.y + m[11] * world.z + m[15];
  if (!(w > 0)) return false;
  const zeLinear::Point p = world * m;
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  viewport = p;
  return true;
}

zeLinear::Line Camera::getWorldSpaceRay(const zeLinear::Point2& pixel) const
{
  zeLinear::ProjMatrix toWorld;
  if (getViewportToWorld(toWorld)) {
    const zeLinear::Point nearPt = zeLinear::Point(pixel.x, pixel.y, 0) * toWorld;
    const zeLinear::Point farPt = zeLinear::Point(pixel.x, pixel.y, 1) * toWorld;
    const zeLinear::Normal direction(farPt - nearPt);
    if (direction.isValid() && std::isfinite(nearPt.x) && std::isfinite(nearPt.y) && std::isfinite(nearPt.z))
      return {nearPt, direction};
  }
  return {getEyeLocation(), zeLinear::Normal(getViewVector())};
}

double Camera::screenDepthAtPoint(const zeLinear::Point& world) const
{
  zeLinear::Point pixel;
  return project(world, pixel) ? pixel.z : 0.0;
}

double Camera::pixelScaleForDepth(double depth, double pixels) const
{
  zeLinear::ProjMatrix toWorld;
  if (!getViewportToWorld(toWorld)) return 0.0;
  // Measured from the viewport's centre towards the right, so it is the horizontal scale.
  const double cx = viewport_.x + viewport_.width / 2.0, cy = viewport_.y + viewport_.height / 2.0;
  const double length = distance(zeLinear::Point(cx, cy, depth) * toWorld, zeLinear::Point(cx + pixels, cy, depth) * toWorld);
  return std::isfinite(length) ? length : 0.0;
}

zeLinear::AffineMatrix Camera::eyeToWorld() const
{
  zeLinear::AffineMatrix m = worldToEye_;
  if (!m.invert()) m.setIdentity();
  return m;
}

zeLinear::Point Camera::getEyeLocation() const { return zeLinear::Point::origin * eyeToWorld(); }

zeLinear::Vector Camera::getViewVector() const
{
  // A placement that scales would change the length, so it is normalized again.
  return (zeLinear::Vector(0, 0, -1) * eyeToWorld()).normalized();
}

zeLinear::Vector Camera::getUpVector() const
{
  return (zeLinear::Vector(0, 1, 0) * eyeToWorld()).normalized();
}

bool Camera::pixelDistance(const zeLinear::Point& a, const zeLinear::Point& b, double& distance) const
{
  zeLinear::Point pa, pb;
  if (!project(a, pa) || !project(b, pb)) return false;
  // Depth plays no part: only the offset on screen counts.
  distance = std::hypot(pa.x - pb.x, pa.y - pb.y);
  return true;
}

}  // namespace zeGeom
