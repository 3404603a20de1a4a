/*
 * Builds a plane through the world origin from a slice frame's axes, and projects the frame's
 * translation onto it to get the in-plane shift.
 */
#include "docmodel/fab/primary_plane.h"

namespace voDMD {

zeLinear::ParamPlane constructPrimaryPlane(const zeLinear::AffineMatrix& frame)
{
  // Filled by getFrame but left out of the plane.
  zeLinear::Point origin;
  zeLinear::Vector x, y, z;
  frame.getFrame(origin, x, y, z);
  return zeLinear::ParamPlane(zeLinear::Point::origin, zeLinear::Normal(z), x, y);
}

zeLinear::Point2 computePlaneOffset(const zeLinear::AffineMatrix& frame)
{
  const zeLinear::Vector t = frame.getTranslation();
  return zeLinear::projectParam(constructPrimaryPlane(frame), zeLinear::Point(t.x, t.y, t.z));
}

}  // namespace voDMD
