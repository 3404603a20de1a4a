#include "platform/geomkit/camera.h"

namespace zeGeom {

void Camera::getWorldToClip(zeLinear::ProjMatrix& worldToClip) const
{
  zeLinear::ProjMatrix eyeToClip;
  frustum_.getEyeToClip(eyeToClip);
  worldToClip = zeLinear::ProjMatrix(worldToEye_) * eyeToClip;
}

}  // namespace zeGeom
