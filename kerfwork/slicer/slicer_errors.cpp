/*
 * Builds the texts of the slicer's collected errors from the data gathered in them. Texts are
 * composed when message() is called, so changes made to an error, or to a part or slice it refers
 * to, show up in later messages. Errors that carry a count choose between singular and plural
 * wording, with 0 taking the plural, and pass long name lists through first_names.
 */
#include "kerfwork/slicer/slicer_errors.h"

#include "kerfwork/base/format.h"

#include <algorithm>
#include <utility>

namespace kerfwork::slicer {

std::string part_too_small_error_t::message() const { return "part is smaller than filter area."; }

// Only the points move; the links to the crossing slice and part are not geometric and stay as
// they are.
void notch_error_t::transform(const mat_t<3, 3, double>& m)
{
  for (vec_t<2>& p : points)
    p = transform_point(m, p);
}

std::string notch_intersects_hole_error_t::message() const { return "notch intersects hole in part"; }

std::string narrow_slots_error_t::message() const
{
  // The arguments follow the order of the sentence: the narrow slots first, then the total.
  return format("%d of %d biscuit slots are narrower than the tool and are cut without relief for it; larger "
                "biscuits (-- -biscuit_diameter) leave it room",
                narrow, slots);
}

std::string unmarked_biscuits_error_t::message() const
{
  // The count comes first here, although the constructor takes it last.
  return format("biscuit error: the %d biscuits between slices %d and %d are cut without marks", biscuits, first,
                second);
}

std::string unlabelled_parts_error_t::message() const
{
  // Both wordings must keep exactly one integer placeholder, since they share the same argument.
  return format(names.size() == 1 ? "%d part has no room for its label: " : "%d parts have no room for their label: ",
                static_cast<int>(names.size())) +
         first_names(names);
}

void relief_crowded_biscuits_error_t::add(const std::string& pair)
{
  // The total goes up on each call, whether or not the pair is new, so it stays equal to the sum
  // of the counts in pairs. The linear search keeps the pairs in the order they were first met.
  ++biscuits;
  const auto known = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == pair; });
  if (known == pairs.end())
    pairs.emplace_back(pair, 1);
  else
    ++known->second;
}

std::string relief_crowded_biscuits_error_t::message() const
{
  // After adding "A and B" twice and "C and D" once, the total reads 3 and the list reads "A and B
  // (2), C and D".
  std::vector<std::string> names;
  for (const auto& [pair, count] : pairs)
    names.push_back(count == 1 ? pair : format("%s (%d)", pair.c_str(), count));
  return format(biscuits == 1 ? "%d biscuit is left out where the tool's relief leaves it no room: between "
                              : "%d biscuits are left out where the tool's relief leaves them no room: between ",
                biscuits) +
         first_names(names);
}

std::string unnumbered_notches_error_t::message() const
{
  // The first choice of wording follows the number of notches and the second the number of parts:
  // three numbers missing from one part give the plural sentence ending in "on part".
  return format(numbers == 1 ? "%d notch number has no room beside its notch and is left off, "
                             : "%d notch numbers have no room beside their notch and are left off, ",
                numbers) +
         (parts.size() == 1 ? "on part " : "on parts ") + first_names(parts);
}

std::string notched_away_parts_error_t::message() const
{
  return format(parts.size() == 1 ? "%d part is left out: its notches leave no piece of it larger than a crumb of the "
                                    "stock, on part "
                                  : "%d parts are left out: their notches leave no piece of them larger than a crumb "
                                    "of the stock, on parts ",
                static_cast<int>(parts.size())) +
         first_names(parts);
}

std::string split_labels_left_off_error_t::message() const
{
  return format(labels == 1 ? "%d label of a split piece has no room on its piece and is left off, "
                            : "%d labels of split pieces have no room on their piece and are left off, ",
                labels) +
         (parts.size() == 1 ? "on part " : "on parts ") + first_names(parts);
}

std::string two_spline_parts_intersect_t::message() const
{
  return "two spline parts intersect (notching occurs only between spline parts and non-spline parts)";
}

std::string multiple_notches_error_t::message() const
{
  // The results that hold this error normally keep the slice; a caller that
  // let it go still gets a message, without the index.
  if (const auto slice = crossing_slice.lock())
    return format("multiple notches against slice %d", slice->index);
  return "multiple notches against another slice";
}

multiple_components_error_t::multiple_components_error_t(std::vector<std::vector<std::shared_ptr<part_t>>> groups)
  : components(std::move(groups))
{
}

std::string multiple_components_error_t::message() const
{
  // Groups of a, b and of c end the text with "components = [a,b] [c]". The part pointers are
  // dereferenced without a test, so groups must not hold null.
  std::string text = "parts fall into multiple connected components; model will fall apart\ncomponents =";
  for (const auto& group : components) {
    text += " [";
    for (std::size_t i = 0; i < group.size(); ++i) {
      if (i > 0)
        text += ",";
      text += group[i]->name;
    }
    text += "]";
  }
  return text;
}

}  // namespace kerfwork::slicer
