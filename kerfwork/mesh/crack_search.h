#pragma once
// kerfwork::crack_search_t: the point search of crack closing. For a boundary
// edge a-b of a face, the point that a sliver triangle would join to it: among
// the points inside the edge's box enlarged by d on every side, other than the
// face's corners, those within d of the segment (distance to the segment
// clamped to its ends) whose projection parameter t lies in
// [-0.0001, 1.0001]; the nearest, the later one in search order winning a
// tie; -1 when none.
//
// With `tree_order` the points are searched through a point tree over
// `points`, whose order decides ties. Without it a point grid for distance d
// is used where the points suit one (point_grid.h), and which of equally near
// points comes back is unspecified: only whether there is one is to be relied
// on. `points` must outlive the search. Costs: O(n log n) to build the tree
// (O(n) for the grid), a box query per edge.

#include "kerfwork/base/vec.h"

#include <array>
#include <memory>
#include <vector>

namespace kerfwork {

class crack_search_t {
public:
  crack_search_t(const std::vector<vec_t<3>>& points, double d, bool tree_order);
  ~crack_search_t();

  int find(int a, int b, const std::array<int, 3>& face, double d);

private:
  struct state_t;
  const std::vector<vec_t<3>>& points_;
  std::unique_ptr<state_t> state_;
};

}  // namespace kerfwork
