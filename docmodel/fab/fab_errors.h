#pragma once
// The engine errors the shell classifies, and the layout stage's own error.
//
// voDMD::part_too_large_error_t: "part is larger than the material stock.",
// appended by the layout stage to every part whose outline leaves the stock.
//
// voDMD::missing_part_error_t: a part of the pipeline that a stage needs is
// not in the document (a damaged file whose record of it could not be read):
// "document error: the document holds no <part>, so <result> cannot be
// computed", e.g. part "sheet layout", result "the sheet layout".
//
// voDMD::value_out_of_range_error_t: a value that a stage reads is outside
// its range (parameter_ranges.h): "document error: the document's <name> is
// <value>, not <range>, so <result> cannot be computed", e.g. "the
// document's stock width is nan, not a number above 0, so the slices cannot
// be computed".
//
// Predicates: each is true when the error is of the named engine class or
// derives from it; false for a null pointer. O(1).
//   isMultipleNotchError          kerfwork::slicer::multiple_notches_error_t
//   isNotchIntersectsHole         kerfwork::slicer::notch_intersects_hole_error_t
//   isThinPartError               kerfwork::thin_part_error_t
//   isSplitPart                   kerfwork::split_part_error_t
//   isTwoSplinePartsIntersect     kerfwork::slicer::two_spline_parts_intersect_t
//   isPartTooSmall                kerfwork::slicer::part_too_small_error_t
//   isPartTooLarge                voDMD::part_too_large_error_t
//   isHoleIntersectsError         kerfwork::panel_joinery::hole_intersects_something_error_t
//   isJoineryFitError             kerfwork::panel_joinery::joinery_didnt_fit_error_t
//   isBorderSelfIntersectsError   kerfwork::panel_joinery::border_self_intersects_error_t
//   isCouldntPlaceLabelError      kerfwork::panel_joinery::couldnt_place_label_error_t
// hasPartTooLarge(parts): some part's error list holds a part-too-large
// error; stops at the first such part. Null parts are skipped.

#include "kerfwork/base/error.h"

#include <memory>
#include <string>
#include <vector>

namespace kerfwork {
class part_t;
}

namespace voDMD {

using ErrorPtr = std::shared_ptr<kerfwork::error_t>;

class part_too_large_error_t : public kerfwork::error_t {
public:
  std::string message() const override;
};

class missing_part_error_t : public kerfwork::error_t {
public:
  missing_part_error_t(std::string part, std::string result);
  std::string message() const override;
  const std::string& part() const noexcept { return part_; }

private:
  std::string part_, result_;
};

struct ValueOutOfRange;

// Values each in its range that together break a rule tied to the stock
// (stock_rules.h): "document error: the document's <reason>, so <result>
// cannot be computed", e.g. "the document's kerf 8 mm is more than half the
// stock thickness 10 mm: ...".
class values_in_conflict_error_t : public kerfwork::error_t {
public:
  values_in_conflict_error_t(std::string reason, std::string result);
  std::string message() const override;

private:
  std::string reason_, result_;
};

class value_out_of_range_error_t : public kerfwork::error_t {
public:
  value_out_of_range_error_t(const ValueOutOfRange& value, std::string result);
  std::string message() const override;

private:
  std::string name_, value_, range_, result_;
};

bool isMultipleNotchError(ErrorPtr error);
bool isNotchIntersectsHole(ErrorPtr error);
bool isThinPartError(ErrorPtr error);
bool isSplitPart(ErrorPtr error);
bool isTwoSplinePartsIntersect(ErrorPtr error);
bool isPartTooSmall(ErrorPtr error);
bool isPartTooLarge(ErrorPtr error);
bool isHoleIntersectsError(ErrorPtr error);
bool isJoineryFitError(ErrorPtr error);
bool isBorderSelfIntersectsError(ErrorPtr error);
bool isCouldntPlaceLabelError(ErrorPtr error);

bool hasPartTooLarge(const std::vector<std::shared_ptr<kerfwork::part_t>>& parts);

}  // namespace voDMD
