#include "docmodel/core/camera.h"

#include "docmodel/core/clone_info.h"

#include <cassert>

namespace voDMD {

namespace {

void setDefaultView(zeGeom::Camera& camera)
{
  const zeLinear::Point lookAt = zeLinear::Point::origin;
  const zeLinear::Point eye(1.62088, -10.1569, 4.52516);
  const zeLinear::Vector direction = lookAt - eye;
  const zeLinear::Vector side = zeLinear::cross(direction, zeLinear::Vector(0, 0, 1));
  const zeLinear::Normal up(zeLinear::cross(side, direction));
  camera.setWorldToEye(lookAt, eye, up);
  camera.setFrustum(zeGeom::AngleAspect());
}

}  // namespace

Camera* Camera::create(Creator& creator, voDMD::Object* owner) { return new Camera(creator, owner); }

Camera::Camera(Creator& creator, voDMD::Object* owner) : Attribute(creator, owner) { setDefaultView(camera_); }

Camera::~Camera() = default;

bool Camera::isTransacted() const { return false; }

Attribute* Camera::onClone(Creator& creator, CloneInfo& info) const
{
  Camera* clone = create(creator, info.owner());
  clone->camera_ = camera_;
  return clone;
}

void Camera::setWorldToEye(const zeLinear::Point& first, const zeLinear::Point& second, const zeLinear::Normal& up)
{
  assert(assertModCount());
  camera_.setWorldToEye(first, second, up);
}

void Camera::setWorldToEye(const zeLinear::AffineMatrix& worldToEye)
{
  assert(assertModCount());
  camera_.setWorldToEye(worldToEye);
}

void Camera::setFrustum(const zeGeom::EyeSpaceFrustum& frustum)
{
  assert(assertModCount());
  camera_.setFrustum(frustum);
}

void Camera::setCamera(const zeGeom::Camera& camera)
{
  assert(assertModCount());
  camera_ = camera;
}

}  // namespace voDMD
