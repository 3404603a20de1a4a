#pragma once
// Room around a point of a part: how far a rectangle anchored at a point may
// grow before it meets the part's outline (or a box already taken), and
// which part of a list holds a point. Notch labels and split connectors are
// sized with half_box_scale.

#include "kerfwork/base/vec.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/part.h"

#include <functional>
#include <memory>
#include <vector>

namespace kerfwork::slicer {

// The half box of scale s starts at `anchor` and reaches s * extents.x along
// the unit `axis` and s * extents.y to either side of it. Returns the largest
// scale, at most `limit`, at which it meets no outline segment of `outline`
// (a polygon_segment_tree): the smallest max-norm distance, in those units,
// of a segment part on the axis side of the anchor. O(log n + segments near
// the half box of scale `limit`).
double half_box_scale(const abb_tree_t<2, 1>& outline, const vec_t<2>& anchor, const vec_t<2>& axis,
                      const vec_t<2>& extents, double limit);

// The same over an outline held elsewhere than in one tree: `near` appends
// every outline segment whose box meets the box it is given (the segments
// query_box finds), in any order.
using segments_near_t = std::function<void(const box_t<2>&, std::vector<segment_t>&)>;
double half_box_scale(const segments_near_t& near, const vec_t<2>& anchor, const vec_t<2>& axis,
                      const vec_t<2>& extents, double limit);

// The same, first lowering the limit to the distance of every occupied box
// (its part behind the anchor cut off): 0 when the anchor lies in a box. The
// axis must be a coordinate axis (assertion "abs(axis.x)+abs(axis.y)==1").
double half_box_scale(const abb_tree_t<2, 1>& outline, const vec_t<2>& anchor, const vec_t<2>& axis,
                      const vec_t<2>& extents, double limit, const std::vector<box_t<2>>& occupied);

// The first part whose polygons hold the point; throws data_error
// "part_containing: no part found" when none does.
std::shared_ptr<part_t> part_containing(const std::vector<std::shared_ptr<part_t>>& parts, const vec_t<2>& point);

}  // namespace kerfwork::slicer
