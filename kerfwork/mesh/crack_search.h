#pragma once
// kerfwork::crack_search_t: the point search of crack closing. For a boundary
// edge a-b of a face, the point that a sliver triangle would join to it: among
// the points inside the edge's box enlarged by d on every side, other than the
// face's corners, those within d of the segment (distance to the segment
// clamped to its ends) whose projection parameter t lies in
// [-0.0001, 1.0001]; the nearest, a later one winning a tie; -1 when none.
// Points are searched through a point tree built once over `points` (which
// must outlive the search). Costs: O(n log n) to build, a box query per edge.

#include "kerfwork/base/vec.h"

#include <array>
#include <memory>
#include <vector>

namespace kerfwork {

class crack_search_t {
public:
  explicit crack_search_t(const std::vector<vec_t<3>>& points);
  ~crack_search_t();

  int find(int a, int b, const std::array<int, 3>& face, double d);

private:
  struct state_t;
  const std::vector<vec_t<3>>& points_;
  std::unique_ptr<state_t> state_;
};

}  // namespace kerfwork
