#pragma once
// Checks that mark parts unfit to cut without removing them: parts too small
// for the construction, and regions so thin they may break. Both append to
// the part's own errors; the part stays in its slice, unchanged otherwise.
// And the one clean-up that does remove: crumbs, loops of no area and crumbs
// of holes that meet another loop.

#include "kerfwork/geom/part.h"
#include "kerfwork/slicer/slice.h"

namespace kerfwork::slicer {

// Appends a part_too_small_error_t to every part whose outer boundary (holes
// do not count) has an area of at most `filter_area`; returns their number.
int filter_small_parts(slice_t& slice, double filter_area);

// The part's thinness test (part_t::check_thinness): at most one
// thin_part_error_t, holding the regions narrower than 2 * width.
void check_part_thinness(part_t& part, double width);

// Takes out of every part its loops of no area (fewer than three points, or
// an area within 1e-12 of the square of the loop's extent: a slit cut out
// and back) and its holes (clockwise loops) of at most `crumb` that touch or
// cross another of its loops (within a millionth of the part's larger side:
// a sliver whose tip lies on the outline, cut as a loop that meets the
// outline's cut), with their colours and gaps, and out of every slice the
// parts of at most `crumb` material left; the slice's parts are named afresh when
// `rename` (before anything refers to their names). Returns how many parts
// were taken out.
int drop_crumbs(const std::vector<std::shared_ptr<slice_t>>& slices, double crumb, bool rename);

}  // namespace kerfwork::slicer
