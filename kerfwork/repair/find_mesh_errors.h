#pragma once
// The mesh checker: lists what keeps a mesh from being a closed surface
// without self-intersections, for a caller to show the user.

#include "kerfwork/mesh/mesh.h"
#include "kerfwork/mesh/mesh_error.h"

namespace kerfwork {

// find_mesh_errors(mesh): one hole_error_t per boundary loop (in the order of
//   boundary_loops: by lowest boundary halfedge), holding the point of the
//   to-vertex of each of its halfedges in loop order; then one
//   intersection_error_t per crossing of an edge with a face that does not
//   contain an end of the edge (edges in index order), with the crossing
//   point, the edge index and the face index. The mesh's geometry and
//   topology are unchanged; its face normals are requested and updated, and
//   stay requested.
//   An empty list: no hole and no crossing. Never throws beyond allocation
//   failure.
//   Cost: O(n log n) for n faces (one triangle tree).
mesh_errors_t find_mesh_errors(mesh_t& mesh);

}  // namespace kerfwork
