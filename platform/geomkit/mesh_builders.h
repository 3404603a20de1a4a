#pragma once
// Small meshes for interaction graphics.
//
// constructRectangle(corner, normal, u, w): the parallelogram corner,
// corner + u, corner + u + w, corner + w as two triangles (0 1 2, 0 2 3,
// counter-clockwise seen from the side u x w points to), every vertex with
// the given normal and texture coordinates (0, 0), (1, 0), (1, 1), (0, 1).
// constructRectangle(x, y, level, axis, textured): the axis-aligned
// rectangle x by y at coordinate `level` along axis `axis` (0, 1 or 2; the
// two ranges span the other two axes in order), facing +axis; texture
// coordinates only when `textured`. constructRectangle(plane): the
// parallelogram origin, u, v of a ParamPlane, facing its normal.
// constructLineSegment(line, t0, t1): the segment line(t0) to line(t1) as one
// line strip of two vertices; constructLineSegment(p, q) the segment p to q.

#include "platform/basekit/linear/line.h"
#include "platform/basekit/linear/normal.h"
#include "platform/basekit/linear/plane.h"
#include "platform/basekit/linear/range.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/reference.h"
#include "platform/geomkit/compact_mesh.h"

namespace zeGeom {

ze::Reference<CompactMesh> constructRectangle(const zeLinear::Point& corner, const zeLinear::Normal& normal,
                                              const zeLinear::Vector& u, const zeLinear::Vector& w);

ze::Reference<CompactMesh> constructRectangle(const zeLinear::Range1d& x, const zeLinear::Range1d& y, float level,
                                              int axis, bool textured);
ze::Reference<CompactMesh> constructRectangle(const zeLinear::ParamPlane& plane);
ze::Reference<CompactMesh> constructLineSegment(const zeLinear::ParamLine& line, double t0, double t1);
ze::Reference<CompactMesh> constructLineSegment(const zeLinear::Point& p, const zeLinear::Point& q);

}  // namespace zeGeom
