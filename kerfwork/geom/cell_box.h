#pragma once
// kerfwork::cell_box_t: the axis-aligned box of a set of integer grid cells,
// with int corners (the double-cornered box_t stays in box.h).
//
// The empty box is inverted: minimum 2^31 - 1 and maximum -(2^31 - 1) on
// every axis, so extending it by a cell gives exactly that cell's box.
// cell_bounding_box of no cells gives it. Nothing here throws or allocates;
// extend and dims are O(1), cell_bounding_box one pass over the set.

#include "kerfwork/geom/cell_hash.h"

#include <algorithm>
#include <climits>

namespace kerfwork {

struct cell_box_t {
  cell_t min{INT_MAX, INT_MAX, INT_MAX};
  cell_t max{-INT_MAX, -INT_MAX, -INT_MAX};

  // True when max < min on some axis.
  bool empty() const { return max[0] < min[0] || max[1] < min[1] || max[2] < min[2]; }

  // Maximum minus minimum per axis; (0, 0, 0) when the box is inverted on
  // any axis. A box of one cell has dims (0, 0, 0) too: a side of n cells
  // measures n - 1.
  cell_t dims() const { return empty() ? cell_t(0, 0, 0) : max - min; }

  cell_box_t& extend(const cell_t& c)
  {
    for (int a = 0; a < 3; ++a) {
      min[a] = std::min(min[a], c[a]);
      max[a] = std::max(max[a], c[a]);
    }
    return *this;
  }

  friend bool operator==(const cell_box_t&, const cell_box_t&) = default;
};

cell_box_t cell_bounding_box(const cell_set_t& cells);

}  // namespace kerfwork
