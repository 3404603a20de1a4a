#pragma once
// Planes at regular spacing: the checks and integer ranges that stacked,
// interlocked and path slicing share. A spacing of zero or less (or not a
// number, or infinite) would make the plane count infinite; such spacings
// and plane counts beyond an int are refused with data_error, which the
// callers of slicing report as a slicing error.
//
// The slice-count bound: one family of slices (the stacked layers, either
// family of interlocked slices, the radial fan, the slices along a path)
// holds at most max_slices_per_family slices. A family planned beyond it is
// refused before any plane is cut: a stock 0.001 mm thick across a 300 mm
// model plans 300,000 layers, minutes to hours of work and gigabytes, for
// no model anyone cuts, while 10,000 sheets of stock is already far past
// what any real model is built from.

#include "kerfwork/base/length_unit.h"

#include <string>
#include <vector>

namespace kerfwork {
class prop_manager;
}

namespace kerfwork::slicer {

constexpr int max_slices_per_family = 10000;

// Throws data_error "slice spacing must be a positive number, not <spacing>"
// unless 0 < spacing < infinity.
void check_spacing(double spacing);

// The number of integers k with lo <= origin + k * spacing <= hi, each bound
// widened by `slack` spacings (0 when there are none), as a double so that
// any count can be compared with the bound. Checks the spacing. O(1).
double lattice_count(double lo, double hi, double origin, double spacing, double slack);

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

// The run's unit of the messages: length_unit and per_inch
// (kerfwork/base/length_unit.h).
using kerfwork::length_unit;
using kerfwork::per_inch;

// The smallest spacing, rounded up to two significant digits, at which a
// family of planes across `extent` keeps within max_slices_per_family; 0
// for an extent of 0 or less (any spacing keeps within it).
double spacing_within_bound(double extent);

// The refusal of a family of `count` slices at `spacing` across `extent`
// (both in inches), told in `unit`: "too many slices: a spacing of S U
// across E U gives N slices, more than the 10000 one family may have; a
// spacing of at least W U keeps within it", W rounded up in that unit.
std::string slice_count_message(double count, double spacing, double extent, const std::string& unit);

// Throws data_error with slice_count_message when count exceeds
// max_slices_per_family; nothing otherwise.
void check_slice_count(double count, double spacing, double extent, const std::string& unit);

// The same for a list of positions in ascending order: its size is the
// count, its span the extent and the span over the gaps the spacing.
void check_position_count(const std::vector<double>& ascending, const std::string& unit);

// The refusal of a family asked for by its count: "too many slices: N
// <kind>slices, more than the 10000 one family may have" (`kind` "radial "
// for the radial fan, "" for any other).
std::string slice_number_message(double count, const char* kind);

}  // namespace kerfwork::slicer
