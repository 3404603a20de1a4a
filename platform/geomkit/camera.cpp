#include "platform/geomkit/camera.h"

namespace zeGeom {

template <class T>
void Camera::change(T& member, const T& value)
{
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
  changed_.emit(this);
  return *this;
}

void Camera::setWorldToEye(const zeLinear::AffineMatrix& worldToEye) { change(worldToEye_, worldToEye); }

bool Camera::setWorldToEye(const zeLinear::Point& lookAt, const zeLinear::Point& eye, const zeLinear::Normal& up)
{
  // Eye space looks down -z, so z points from the target back to the eye.
  const zeLinear::Normal z(eye - lookAt);
  if (!z.isValid() || !up.isValid()) return false;
  const zeLinear::Normal y(up.vector() - dot(up, z) * z.vector());
  if (!y.isValid()) return false;
  zeLinear::AffineMatrix worldToEye;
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

zeLinear::AffineMatrix Camera::eyeToWorld() const
{
  zeLinear::AffineMatrix m = worldToEye_;
  if (!m.invert()) m.setIdentity();
  return m;
}

zeLinear::Point Camera::getEyeLocation() const { return zeLinear::Point::origin * eyeToWorld(); }

zeLinear::Vector Camera::getViewVector() const
{
  return (zeLinear::Vector(0, 0, -1) * eyeToWorld()).normalized();
}

zeLinear::Vector Camera::getUpVector() const
{
  return (zeLinear::Vector(0, 1, 0) * eyeToWorld()).normalized();
}

}  // namespace zeGeom
