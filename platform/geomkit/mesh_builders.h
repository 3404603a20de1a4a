#pragma once
// Small meshes for interaction graphics.
//
// constructRectangle(corner, normal, u, w): the parallelogram corner,
// corner + u, corner + u + w, corner + w as two triangles (0 1 2, 0 2 3,
// counter-clockwise seen from the side u x w points to), every vertex with
// the given normal and texture coordinates (0, 0), (1, 0), (1, 1), (0, 1).

#include "platform/basekit/linear/normal.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/reference.h"
#include "platform/geomkit/compact_mesh.h"

namespace zeGeom {

ze::Reference<CompactMesh> constructRectangle(const zeLinear::Point& corner, const zeLinear::Normal& normal,
                                              const zeLinear::Vector& u, const zeLinear::Vector& w);

}  // namespace zeGeom
