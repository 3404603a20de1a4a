/*
 * Turns a box list into a segment tree and maps the leaves a query reaches back to ascending list
 * positions.
 */
#include "kerfwork/geom/box_index.h"

#include <algorithm>

namespace kerfwork {

box_index_t::box_index_t(const std::vector<box_t<2>>& boxes)
{
  std::vector<segment_t> diagonals;
  for (std::size_t k = 0; k < boxes.size(); ++k) {
    if (boxes[k].empty())
      continue;
    diagonals.push_back({boxes[k].min, boxes[k].max});
    // Leaf indices count only the non-empty boxes: if box 1 of 0, 1, 2 is empty, leaf 1 maps to
    // position 2.
    position_.push_back(k);
  }
  tree_.init(diagonals);
}

std::vector<std::size_t> box_index_t::meeting(const box_t<2>& box) const
{
  std::vector<std::size_t> out;
  if (box.empty())
    return out;
  std::vector<const abb_leaf_t<2, 1>*> leaves;
  tree_.query_box(box, leaves);
  for (const auto* leaf : leaves)
    out.push_back(position_[static_cast<std::size_t>(leaf->index)]);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace kerfwork
