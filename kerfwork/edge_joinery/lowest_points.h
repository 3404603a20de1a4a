#pragma once
// The lowest points of a set along a direction.

#include "kerfwork/base/vec.h"

#include <unordered_set>
#include <vector>

namespace kerfwork::edge_joinery {

// The indices of the k = min(count, points) points with the smallest
// point . direction, ties going to the lower index; empty for count <= 0.
// Their order is not kept. Throws data_error "lowest_vertices: the height of
// vertex %d along the direction is not a number" when a product is NaN (a NaN
// or infinite direction or point, or products that overflow with opposite
// signs). Cost: O(points) expected.
std::unordered_set<int> lowest_points(const std::vector<vec_t<3>>& points, const vec_t<3>& direction, int count);

}  // namespace kerfwork::edge_joinery
