#pragma once
// Removing the self-intersections of a closed mesh in place: clean-ups, then
// the chain find -> insert -> loops -> patches -> depths -> deletion of the
// patches not at depth `keep` -> stitching -> removal of the temporary
// properties. With keep 0 two interpenetrating outward shells become the
// closed outer surface of their union.
//
// resolve_intersections(mesh, keep, force): throws nonclosed_error
// "Intersections will only work on closed meshes." before touching a mesh
// with a border edge. Without crossings, and without `force`, only the
// clean-ups and the property removal run. Throws what the stages throw
// (data_error for a perturbation that does not settle, a face that cannot be
// re-triangulated or rays that keep grazing).

#include "kerfwork/mesh/mesh.h"

namespace kerfwork {

void resolve_intersections(mesh_t& mesh, int keep, bool force);

}  // namespace kerfwork
