#pragma once
// The rules that tie a pipeline's values to the stock thickness, one text for
// every place that applies them (the command line, its engine options, a
// document's recompute), so that a value is refused alike wherever it comes
// from.
//
// kerfAboveHalfStock(kerf, thickness, unit): notches of interlocked, radial
// and curve-following slices are drawn the kerf narrower than the stock and
// never narrower than half of it, so a kerf above half the thickness would
// have them cut wider than the stock. Empty when the kerf fits; otherwise
// "K U is more than half the stock thickness T U: notches are drawn the kerf
// narrower than the stock and at least half as wide as it, so they would be
// cut W U wide; use a kerf of at most H U or thicker stock", the caller
// putting what names the kerf before it ("--kerf ", "the document's kerf ").
// Both lengths in `unit`.
//
// slicesBelowStock(positions, thickness, toUnit, unit): parallel slices stand
// side by side, so positions (in inches, any order) closer than the
// thickness (inches) would put neighbours in each other's wood. Empty when
// they keep apart (or there are fewer than two); otherwise "N slices of one
// family would be G U apart, below the stock thickness (T U): neighbouring
// slices would stand in each other's wood; at most M slices in that family
// keep them apart", lengths multiplied by `toUnit` into `unit`. Positions
// rounded on their way to inches may fall a hair short of the thickness: a
// relative 1e-9 is allowed. O(n log n).
//
// conflictWithStock(general, slicing): the first of the rules above that the
// values of a document break (the kerf in interlocked, radial and
// curve-following modes; the positions of the parallel families: both of
// interlocked slices, the parallel one of radial slices), worded for the
// document ("kerf 8 mm is more than ...", "slice positions: 12 slices of one
// family ..."), or nothing. Values out of their own range (parameter_ranges.h)
// are not judged here. O(n log n) in the positions.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace voDMD {

class FabParams;
class FabSliceParams;

std::string kerfAboveHalfStock(double kerf, double thickness, std::string_view unit);
std::string slicesBelowStock(std::vector<double> positions, double thickness, double toUnit, std::string_view unit);
std::optional<std::string> conflictWithStock(const FabParams& general, const FabSliceParams& slicing);

}  // namespace voDMD
