#pragma once
// Volumes and differences of polygon meshes, computed through a triangle
// mesh whose self-intersections are resolved.
#include "kerfwork/plate_joinery/polymesh.h"

#include <vector>

namespace kerfwork {

// The volume of `mesh` outside the `others`: its own volume when `others` is
// empty; otherwise the others, grown by 1e-4 of mesh's largest box side so
// that touching faces overlap, are cut from it as triangle meshes. Throws
// what triangulation and intersection resolution throw (data_error).
// Neither argument may be null.
double polymesh_volume(const polymesh_ptr& mesh, const std::vector<polymesh_ptr>& others);

// `mesh` minus the `others` as a new polymesh (mesh itself when `others` is
// empty): the difference of the triangle meshes as for polymesh_volume,
// cleaned of small components, remeshed, clustered back into planes (tolerance
// 2h, h = 1e-4 of the largest box side) and with edges up to 4h contracted.
// The result carries mesh's tag. Throws data_error from the steps (an empty
// difference cannot be a polymesh). Cost dominated by the intersection
// resolution and remeshing, about n log n in the triangles.
polymesh_ptr subtract_polymeshes(const polymesh_ptr& mesh, const std::vector<polymesh_ptr>& others);

}  // namespace kerfwork
