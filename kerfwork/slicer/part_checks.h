#pragma once
// Checks that mark parts unfit to cut without removing them: parts too small
// for the construction, and regions so thin they may break. Both append to
// the part's own errors; the part stays in its slice, unchanged otherwise.

#include "kerfwork/geom/part.h"
#include "kerfwork/slicer/slice.h"

namespace kerfwork::slicer {

// Appends a part_too_small_error_t to every part whose outer boundary (holes
// do not count) has an area of at most `filter_area`; returns their number.
int filter_small_parts(slice_t& slice, double filter_area);

// The part's thinness test (part_t::check_thinness): at most one
// thin_part_error_t, holding the regions narrower than 2 * width.
void check_part_thinness(part_t& part, double width);

}  // namespace kerfwork::slicer
