#pragma once
// meshFromRevolvedPolyline(coordinates, steps): the surface of revolution
// (zeModeling::polylineWithPointsOnAxisRevolve, platform/modelkit/revolve.h)
// of the 2-D polyline whose vertices are the consecutive (x, y) pairs of
// `coordinates`, parametrised uniformly (vertex i at parameter i). A lone
// trailing coordinate is ignored. O(points * steps).

#include "platform/basekit/reference.h"
#include "platform/geomkit/compact_mesh.h"

#include <vector>

namespace voDMA {

ze::Reference<zeGeom::CompactMesh> meshFromRevolvedPolyline(const std::vector<float>& coordinates, int steps);

}  // namespace voDMA
