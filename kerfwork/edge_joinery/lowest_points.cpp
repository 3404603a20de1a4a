/*
 * Selects the k smallest heights by partitioning (height, index) pairs instead of sorting them
 * all.
 */
#include "kerfwork/edge_joinery/lowest_points.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kerfwork::edge_joinery {

std::unordered_set<int> lowest_points(const std::vector<vec_t<3>>& points, const vec_t<3>& direction, int count)
{
  std::vector<std::pair<double, int>> heights(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    heights[i] = {dot(points[i], direction), static_cast<int>(i)};
    // A NaN would break the ordering the selection relies on.
    if (std::isnan(heights[i].first))
      throw data_error(format("lowest_vertices: the height of vertex %d along the direction is not a number",
                              static_cast<int>(i)));
  }
  // The sign is tested before the cast, since a negative count would wrap to a huge size and
  // select every point.
  const std::size_t k = count <= 0 ? 0 : std::min(static_cast<std::size_t>(count), heights.size());
  // Pairs compare by height, then by index, which settles ties: heights 2, 1, 1 with k = 1 pick
  // index 1.
  std::nth_element(heights.begin(), heights.begin() + k, heights.end());
  std::unordered_set<int> lowest;
  for (std::size_t i = 0; i < k; ++i)
    lowest.insert(heights[i].second);
  return lowest;
}

}  // namespace kerfwork::edge_joinery
