#pragma once
// Planes at regular spacing: the checks and integer ranges that stacked,
// interlocked and path slicing share. A spacing of zero or less (or not a
// number, or infinite) would make the plane count infinite; such spacings
// and plane counts beyond an int are refused with data_error, which the
// callers of slicing report as a slicing error.

namespace kerfwork::slicer {

// Throws data_error "slice spacing must be a positive number, not <spacing>"
// unless 0 < spacing < infinity.
void check_spacing(double spacing);

// The integers k with lo <= origin + k * spacing <= hi, each bound widened by
// `slack` spacings: first = ceil((lo - origin) / spacing - slack), last =
// floor((hi - origin) / spacing + slack); first > last when there are none.
// Checks the spacing; throws data_error "too many slicing planes (<count>)"
// when the bounds or the count do not fit an int.
struct lattice_range_t {
  int first;
  int last;
};
lattice_range_t lattice_range(double lo, double hi, double origin, double spacing, double slack);

}  // namespace kerfwork::slicer
