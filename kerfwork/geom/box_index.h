#pragma once
// kerfwork::box_index_t: a fixed list of 2-D boxes, answering which of them
// meet a box, as box_t::intersects decides it (closed boxes: touching
// counts), in the list's order. Empty boxes meet nothing. Built as a segment
// tree over each box's diagonal, whose box is the box itself: O(n log n) to
// build, a query O(log n + boxes near it) besides sorting its answer.

#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/box.h"

#include <cstddef>
#include <vector>

namespace kerfwork {

class box_index_t {
public:
  explicit box_index_t(const std::vector<box_t<2>>& boxes);

  // The positions, ascending, of the boxes that meet `box`; none for an
  // empty box.
  std::vector<std::size_t> meeting(const box_t<2>& box) const;

private:
  abb_tree_t<2, 1> tree_;
  std::vector<std::size_t> position_;  // the box of each leaf
};

}  // namespace kerfwork
