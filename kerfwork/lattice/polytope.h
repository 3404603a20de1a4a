#pragma once
// The closed surface of the convex polytope that a list of planes bounds.

#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/geom/plane.h"

#include <vector>

namespace kerfwork {

// The polytope is every x with n.(x - o) <= 0 for all planes (o, n), n a unit
// outward normal. Returns its faces as fans of triangles, face after face in
// plane order, each counter-clockwise seen from outside. A corner where more
// than three planes meet is found once per triple of them, which gives
// zero-area triangles but keeps the surface closed. Fewer than three planes,
// or planes that meet in no corner inside all the others, give an empty list;
// it never throws. Tolerance: a corner may lie outside another plane by 1e-6
// of the largest extent of the plane points. Cost: O(m^4) for m planes (every
// triple against every plane); no shared state.
std::vector<triangle_t> polytope_vertices(const std::vector<plane_t>& planes);

}  // namespace kerfwork
