#pragma once
// The silhouette of a closed mesh seen along a direction, as polygons in a
// plane.
//
// mesh_outline(mesh, origin, view, up): every edge between a face turned
//   towards `view` (unit normal . view > 1e-9) and one that is not (faces seen
//   edge-on count as turned away) is projected onto the plane through `origin` normal to `view`,
//   in the coordinates ((P - o).unit(up x view), (P - o).unit(up)); the
//   segments (those of non-zero projected length) are joined into loops, merged by crossing parity, loops of area
//   at most 1e-7 dropped, and the rest united into outer outlines
//   (counter-clockwise) and holes. A face without area counts with the normal
//   (1, 0, 0).
//   Throws nonclosed_error "cannot compute outline of non-closed mesh" at the
//   first edge (deleted ones included) without a face on both sides, and the
//   loop joining's data_error when the silhouette does not close. Cost: one
//   pass over the edges plus the polygon union, O(S log S) in the silhouette.

#include "kerfwork/geom/poly.h"
#include "kerfwork/mesh/mesh.h"

namespace kerfwork {

polys_t mesh_outline(const mesh_t& mesh, const vec_t<3>& origin, const vec_t<3>& view, const vec_t<3>& up);

}  // namespace kerfwork
