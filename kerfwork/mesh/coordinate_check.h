#pragma once
// The check every read mesh's points pass before they are welded: a
// coordinate that is not a number (NaN, an infinity), or an extent whose cube
// is no longer a finite double (areas, volumes and plane tests overflow), makes
// the faces on those points vanish in the weld and every slice meaningless.
//
// coordinate_errors(points) -> the coordinate_error_t entries for the points
// (a list, or a mesh's vertices): one "vertices with a coordinate that is not a finite number" entry
// counting them, or else, when the finite points' extent along an axis is too
// large, one "coordinates too large to compute with" entry; empty when the
// points are usable. Never throws. O(n).

#include "kerfwork/base/vec.h"
#include "kerfwork/mesh/mesh.h"
#include "kerfwork/mesh/mesh_error.h"

#include <vector>

namespace kerfwork {

mesh_errors_t coordinate_errors(const std::vector<vec_t<3>>& points);
mesh_errors_t coordinate_errors(const mesh_t& mesh);

}  // namespace kerfwork
