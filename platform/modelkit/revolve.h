#pragma once
// zeModeling::polylineWithPointsOnAxisRevolve(polyline, steps): the surface
// swept by a 2-D polyline turned a full turn about the y axis, in `steps`
// equal steps. A polyline point (r, y) becomes the ring of points
// (r cos a, y, -r sin a) for a = 2 pi j / steps, j = 0 .. steps - 1; vertex
// j * m + i is point i of ring j (m polyline points). Between rings j and
// j + 1 (the last ring joins the first) each polyline segment gives two
// triangles, facing away from the axis where the polyline runs towards +y
// at r > 0. UV of a vertex: (j / steps, the point's polyline parameter).
// Fewer than two points or three steps give an empty mesh. O(m * steps);
// nothing throws but allocation.

#include "platform/basekit/reference.h"
#include "platform/geomkit/compact_mesh.h"
#include "platform/geomkit/polyline2d.h"

namespace zeModeling {

ze::Reference<zeGeom::CompactMesh> polylineWithPointsOnAxisRevolve(const zeGeom::Polyline2d& polyline, int steps);

}  // namespace zeModeling
