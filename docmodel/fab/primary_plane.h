#pragma once
// The primary plane of a slice frame, and where the frame's origin lies in
// it.
//
// Slice frames are voDMD::FabSliceParams::frame: the z axis (getZ) is the
// slice normal, the y axis (getY) the up vector, the translation the radial
// centre and the origin of the primary plane.
//
// - constructPrimaryPlane(frame): the parametric plane through the WORLD
//   origin with normal z and in-plane axes u = x, v = y. It goes through the
//   world origin because the slicer reads 2-D path points (x, y) as
//   x * u + y * v, in the plane of the first slices through the origin.
// - computePlaneOffset(frame): the parameters (s, t) of the frame's
//   translation projected onto that plane (zeLinear::projectParam). Spline
//   points are stored relative to the frame's origin; adding this offset
//   gives the coordinates the slicer expects, so a spline drawn on a
//   translated frame is cut where it was drawn. (0, 0) for a frame without
//   translation.
// O(1); nothing throws.

#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/plane.h"
#include "platform/basekit/linear/point.h"

namespace voDMD {

zeLinear::ParamPlane constructPrimaryPlane(const zeLinear::AffineMatrix& frame);
zeLinear::Point2 computePlaneOffset(const zeLinear::AffineMatrix& frame);

}  // namespace voDMD
