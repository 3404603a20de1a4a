#pragma once
// Biscuits: registration joints of stacked slices. For every part and every
// overlapping part of the next slice, two square slots are cut at the same
// spot, one in each, both are marked around the slot, and a square biscuit
// part to set into them is made. With `do_dowels` on, dowel holes are made
// instead (dowel_holes.h). Every joint goes into the partner graph, whose
// connectivity check reports parts no joint holds.

#include "kerfwork/base/error.h"
#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/poly.h"
#include "kerfwork/slicer/biscuit_marks.h"
#include "kerfwork/slicer/connectivity.h"
#include "kerfwork/slicer/slice.h"

#include <memory>
#include <vector>

namespace kerfwork::slicer {

// The biscuit parts (none in dowel mode or without slices). Reads
// `biscuit_diameter` D, `stock_depth`, `gap_spacing`, `min_point_spacing`,
// `biscuit_gap_size`, `kerf`, `tool_diameter`, `do_dowels`. Slice i joins
// slice i + 1 on the side +x (i even) or +y (i odd) of each part's box, and
// on the opposite side only when the first side made a biscuit. Each
// biscuit: a square green slot in both parts, clockwise as a hole, D plus
// the kerf wide (the biscuit slides in with the kerf to spare, as a dowel
// does), with relief corners for the tool's radius (rectangle_outline of
// dowels.h; none on a slot narrower than the tool, which cannot route it),
// a mark chosen against the slices around them, the centre in both parts'
// joint points, and a part "L<slice>P<part>-L<slice>P<part>" with a
// six-point blue outline, gap `biscuit_gap_size`. Slots narrower than the
// tool are counted in one narrow_slots_error_t. A pair of slices whose
// biscuits would need more mark numbers than there are (255) keeps its
// biscuits without marks and gives its numbers back; one
// unmarked_biscuits_error_t names the pair. Ends with the connectivity
// check (its error goes to `errors`). Geometry failures throw; parts
// changed before keep their changes.
std::vector<std::shared_ptr<part_t>> add_biscuits(const std::vector<std::shared_ptr<slice_t>>& slices,
                                                  errors_t& errors, const prop_manager& props);

// A spot near `target` where the box of half extents `half` fits inside the
// region: the target itself when it fits there, else the nearest fit of a
// fits map of cells a third of the smaller half extent, over squares of
// 16, 32, ... 256 cells about the target (or the outline point nearest it).
bool fit_box_near(const polys_t& region, const vec_t<2>& target, const vec_t<2>& half, vec_t<2>& spot);

// With e = h / 3: centre + (-h, -h), (h, -h), (h, h - e), (h - e, h),
// (e - h, h), (-h, h - e): a square with its two +y corners cut at 45 degrees.
poly_t biscuit_outline(const vec_t<2>& centre, double h);

}  // namespace kerfwork::slicer
