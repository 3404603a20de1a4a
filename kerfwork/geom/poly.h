#pragma once
// The engine's polygon types.
//
// poly_t: a polygon as a vector of 2-D points, closed implicitly (its last edge
// runs from the last point back to the first; no repeated closing point). An
// open polyline is a poly_t whose closing edge is ignored.
// polys_t: a region as a set of polygons; outer boundaries run counter-clockwise
// (positive signed area), holes clockwise. The set carries no nesting.

#include "kerfwork/base/vec.h"

#include <vector>

namespace kerfwork {

using poly_t = std::vector<vec_t<2>>;
using polys_t = std::vector<poly_t>;

}  // namespace kerfwork
