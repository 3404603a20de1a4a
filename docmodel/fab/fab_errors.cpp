/*
 * Words the document's own errors and sorts engine errors by their dynamic type. The error classes
 * keep their text fragments as strings and join them when message() is called. The predicates
 * share one cast-based test, and hasPartTooLarge applies one of them across the error lists of a
 * set of parts.
 */
#include "docmodel/fab/fab_errors.h"

#include "docmodel/fab/parameter_ranges.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/paneler/panel_joinery_errors.h"
#include "kerfwork/slicer/slicer_errors.h"

#include <algorithm>
#include <utility>

namespace voDMD {

namespace {

// A dynamic_cast matches derived classes too, and casting a null pointer yields null, so an empty
// ErrorPtr gives false without a separate test.
template <class E>
bool is(const ErrorPtr& error)
{
  return dynamic_cast<const E*>(error.get()) != nullptr;
}

}  // namespace

std::string part_too_large_error_t::message() const { return "part is larger than the material stock."; }

missing_part_error_t::missing_part_error_t(std::string part, std::string result)
    : part_(std::move(part)), result_(std::move(result))
{
}

std::string missing_part_error_t::message() const
{
  // The fragments go in unchanged: part is a noun without an article, as it follows "holds no",
  // while result brings its own article.
  return "document error: the document holds no " + part_ + ", so " + result_ + " cannot be computed";
}

// Copies the texts out of the ValueOutOfRange, so the error can outlive the object it was made
// from.
value_out_of_range_error_t::value_out_of_range_error_t(const ValueOutOfRange& value, std::string result)
    : name_(value.name), value_(value.value), range_(value.range), result_(std::move(result))
{
}

std::string value_out_of_range_error_t::message() const
{
  // range_ must read on after "not", as in "a number above 0".
  return "document error: the document's " + name_ + " is " + value_ + ", not " + range_ + ", so " + result_ +
         " cannot be computed";
}

values_in_conflict_error_t::values_in_conflict_error_t(std::string reason, std::string result)
    : reason_(std::move(reason)), result_(std::move(result))
{
}

std::string values_in_conflict_error_t::message() const
{
  // reason_ follows "the document's" directly, so it must be a clause that starts with the name of
  // the value, such as "kerf 8 mm is more than half the stock thickness 10 mm".
  return "document error: the document's " + reason_ + ", so " + result_ + " cannot be computed";
}

// These take the pointer by value, so a call shares ownership of the error while it runs.
bool isMultipleNotchError(ErrorPtr e) { return is<kerfwork::slicer::multiple_notches_error_t>(e); }
bool isNotchIntersectsHole(ErrorPtr e) { return is<kerfwork::slicer::notch_intersects_hole_error_t>(e); }
bool isThinPartError(ErrorPtr e) { return is<kerfwork::thin_part_error_t>(e); }
bool isSplitPart(ErrorPtr e) { return is<kerfwork::split_part_error_t>(e); }
bool isTwoSplinePartsIntersect(ErrorPtr e) { return is<kerfwork::slicer::two_spline_parts_intersect_t>(e); }
bool isPartTooSmall(ErrorPtr e) { return is<kerfwork::slicer::part_too_small_error_t>(e); }
bool isPartTooLarge(ErrorPtr e) { return is<part_too_large_error_t>(e); }
bool isHoleIntersectsError(ErrorPtr e) { return is<kerfwork::panel_joinery::hole_intersects_something_error_t>(e); }
bool isJoineryFitError(ErrorPtr e) { return is<kerfwork::panel_joinery::joinery_didnt_fit_error_t>(e); }
bool isBorderSelfIntersectsError(ErrorPtr e) { return is<kerfwork::panel_joinery::border_self_intersects_error_t>(e); }
bool isCouldntPlaceLabelError(ErrorPtr e) { return is<kerfwork::panel_joinery::couldnt_place_label_error_t>(e); }

bool hasPartTooLarge(const std::vector<std::shared_ptr<kerfwork::part_t>>& parts)
{
  return std::any_of(parts.begin(), parts.end(), [](const std::shared_ptr<kerfwork::part_t>& part) {
    // The null test has to come before part->errors is read. A part with an empty error list
    // counts as not too large, and so does an empty set of parts.
    return part && std::any_of(part->errors.begin(), part->errors.end(), &isPartTooLarge);
  });
}

}  // namespace voDMD
