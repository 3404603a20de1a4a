#include "kerfwork/slicer/part_making.h"

#include "kerfwork/base/length_unit.h"
#include "kerfwork/base/log.h"
#include "kerfwork/base/parallel_for.h"
#include "kerfwork/geom/necks.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/slicer/biscuits.h"
#include "kerfwork/slicer/dowels.h"
#include "kerfwork/slicer/next_layer_outlines.h"
#include "kerfwork/slicer/notching.h"
#include "kerfwork/slicer/part_checks.h"
#include "kerfwork/slicer/part_labels.h"
#include "kerfwork/slicer/slice_layout.h"
#include "kerfwork/slicer/slicer_errors.h"
#include "kerfwork/slicer/split_parts.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace kerfwork::slicer {

namespace {

using slices_t = std::vector<std::shared_ptr<slice_t>>;

// Runs one phase; an exception becomes its error and false.
template <typename Phase>
bool guarded(const char* context, errors_t& errors, Phase&& phase)
{
  try {
    phase();
    return true;
  } catch (const std::exception& e) {
    errors.push_back(std::make_shared<exceptional_error_t>(context, e));
    return false;
  }
}

void check_page_budget(const slices_t& slices, const vec_t<2>& page, int budget)
{
  double total = 0;
  for (const auto& slice : slices)
    for (const auto& part : slice->parts)
      total += polys_area(part->polygons);
  if (page.x() * page.y() * budget < total)
    throw too_many_pages_t();
}

// The label places of every part of the slices, in order, searched on all
// cores; a search that throws leaves its exception in its slot, to be
// raised where a loop over the parts would have met it.
struct label_search_t {
  std::vector<label_place_t> places;
  std::vector<std::exception_ptr> failures;
};

label_search_t search_label_places(const slices_t& slices, double min_size)
{
  std::vector<const part_t*> parts;
  for (const auto& slice : slices)
    for (const auto& part : slice->parts)
      parts.push_back(part.get());
  label_search_t search{std::vector<label_place_t>(parts.size()), std::vector<std::exception_ptr>(parts.size())};
  parallel_for(parts.size(), [&](std::size_t i) {
    try {
      search.places[i] = find_label_place(*parts[i], min_size);
    } catch (...) {
      search.failures[i] = std::current_exception();
    }
  });
  return search;
}

// The slice's parts split to fit the page, in order. A part whose split is
// refused (no grid of chunks fits, or it is no wider than a connector) stays
// whole, its refusal one "splitting error" in `refused`: the layout leaves
// it off the sheets as too large, and the other parts are laid out. The
// names of the split parts whose pieces could not take every label, with
// how many they left off, go to `left_off`.
std::vector<std::shared_ptr<part_t>> pieces_or_whole(const slice_t& slice, const vec_t<2>& page,
                                                     double max_connector_size, double kerf, errors_t& refused,
                                                     std::vector<std::pair<std::string, int>>& left_off)
{
  std::vector<std::shared_ptr<part_t>> parts;
  for (const auto& part : slice.parts) {
    try {
      int labels = 0;
      const auto pieces = split_part(part, page, max_connector_size, kerf, &labels);
      if (labels > 0)
        left_off.emplace_back(part->name, labels);
      parts.insert(parts.end(), pieces.begin(), pieces.end());
    } catch (const data_error& e) {
      refused.push_back(std::make_shared<exceptional_error_t>("splitting error", e));
      parts.push_back(part);
    }
  }
  return parts;
}

// The parts parted at necks two or more of whose pieces are still parts of
// the slices, by the names the plans give them, the width in the run's
// unit; null when there are none.
std::shared_ptr<parted_at_necks_error_t> parted_at_necks(const slices_t& slices, const std::string& unit)
{
  auto error = std::make_shared<parted_at_necks_error_t>();
  error->unit = unit;
  for (const auto& slice : slices)
    for (const auto& pieces : slice->parted_at_necks) {
      std::string names;
      int kept = 0;
      for (const auto& piece : pieces)
        if (std::find(slice->parts.begin(), slice->parts.end(), piece) != slice->parts.end()) {
          names += (names.empty() ? "" : " + ") + piece->name;
          ++kept;
        }
      // A part whose other pieces a later step dropped is no longer parted.
      if (kept > 1) {
        error->parts.push_back(std::move(names));
        error->width = slice->neck_width * per_inch(unit);
      }
    }
  return error->parts.empty() ? nullptr : error;
}

// Parts each part of the slice whose material as the plans cut it a cut
// `width` wide still parts (part_at_necks), whatever step since the
// slicing and the notching left the neck (splitting, biscuit and dowel
// holes, the plans' thinning); its new parts follow the slice's, listed in
// the slice's parted_at_necks.
void part_left_necks(slice_t& slice, double width, const cut_floor_t& floor)
{
  std::vector<std::shared_ptr<part_t>> added;
  for (const auto& part : slice.parts) {
    auto pieces = part_at_necks(part, width, [&](const polys_t& piece) { return below_cut_floor(piece, floor); });
    if (pieces.size() < 2)
      continue;
    added.insert(added.end(), pieces.begin() + 1, pieces.end());
    slice.parted_at_necks.push_back(std::move(pieces));
    slice.neck_width = width;
  }
  slice.parts.insert(slice.parts.end(), added.begin(), added.end());
}

}  // namespace

void compensate_kerf(const slices_t& slices, const std::vector<std::shared_ptr<part_t>>& biscuits, double kerf)
{
  if (!(kerf > 0))
    return;
  // A channel a cut wide (where a neck was parted, or two holes a cut
  // apart) closes to a slit of no width, out and back: it goes.
  const auto compensate = [&](part_t& part) {
    part.offset_polygons(kerf / 2);
    part.drop_spikes(1e-3 * kerf, true);
  };
  for (const auto& slice : slices)
    for (const auto& part : slice->parts)
      compensate(*part);
  for (const auto& biscuit : biscuits)
    compensate(*biscuit);
}

bool make_parts(const std::shared_ptr<mesh_t>& mesh, prop_manager& props, slices_t& slices,
                std::vector<std::shared_ptr<part_t>>& biscuits, std::vector<std::shared_ptr<part_t>>& all_parts,
                errors_t& errors, int budget)
{
  const std::shared_ptr<mesh_t> held = mesh;
  biscuits.clear();
  const bool is_waffle = props.get<bool>("is_waffle");
  const vec_t<2> page = sheet_size(props);

  if (budget != 0) {
    check_page_budget(slices, page, budget);
  } else if (!guarded("filtering error", errors, [&] {
               const double filter_area = props.get<double>("filter_area");
               printf_flush("filtering\n");
               int filtered = 0;
               for (const auto& slice : slices)
                 filtered += filter_small_parts(*slice, filter_area);
               printf_flush("FILTERED OUT %d PARTS with area < %f\n", filtered, filter_area);
             })) {
    return false;
  }

  // The parts drop their pieces below the cut floor after every step that
  // may leave some: stacked slices the cross-sections' specks and slivers
  // (notching drops those of interlocked ones itself, and what its notches
  // cut off), and every construction what splitting, the slots of biscuits
  // and dowels and the kerf compensation cut off or shrink away.
  const cut_floor_t floor = cut_floor(props);
  const double cut_off = props.get<double>("filter_area");
  dropped_pieces_t dropped;
  const auto drop_pieces = [&](bool rename) {
    if (budget == 0)
      dropped += drop_crumbs(slices, floor, cut_off, rename);
  };
  if (!is_waffle)
    drop_pieces(true);

  if (is_waffle && !guarded("notching error", errors, [&] {
        printf_flush("notching\n");
        notch(slices, props, errors);
      }))
    return false;

  // The labels split pieces could not hold, and those the biscuits' and
  // dowels' holes went through afterwards, told of once; the outlines of the
  // next layer keep to the material those holes leave.
  const auto labels_left_off = std::make_shared<split_labels_left_off_error_t>();

  // Stacked parts are compensated for the kerf as a whole at the end
  // (compensate_kerf): the pieces of a split are cut without it then, and
  // for a page the kerf smaller, so that they still fit it once grown.
  const bool compensated = !is_waffle && budget == 0;
  if (props.get<bool>("split_large_parts") && !guarded("splitting error", errors, [&] {
        const double c = props.get<double>("max_connector_size"), kerf = props.get<double>("kerf");
        const double grown = compensated ? std::max(kerf, 0.0) : 0.0;
        const vec_t<2> room = page - vec_t<2>(grown, grown);
        std::vector<std::vector<std::shared_ptr<part_t>>> pieces(slices.size());
        std::vector<errors_t> refused(slices.size());
        std::vector<std::vector<std::pair<std::string, int>>> left_off(slices.size());
        // The page budget's search wants every part split or none.
        parallel_for_in_order(
          slices.size(),
          [&](std::size_t i) {
            pieces[i] = budget == 0 ? pieces_or_whole(*slices[i], room, c, kerf - grown, refused[i], left_off[i])
                                    : slice_pieces(*slices[i], room, c, kerf - grown);
          },
          [&](std::size_t i) {
            slices[i]->parts = std::move(pieces[i]);
            errors.insert(errors.end(), refused[i].begin(), refused[i].end());
            for (const auto& [name, labels] : left_off[i]) {
              labels_left_off->labels += labels;
              labels_left_off->parts.push_back(name);
            }
          });
      }))
    return false;
  drop_pieces(false);

  if (budget == 0) {
    if (props.get<bool>("is_check_thinness") && !guarded("thinness check error", errors, [&] {
          printf_flush("checking thinness\n");
          const double width = props.get<double>("stock_depth");
          for (const auto& slice : slices)
            for (const auto& part : slice->parts)
              if (part->errors.empty())
                part->check_thinness(width);
          printf_flush("checking thinness - done\n");
        }))
      return false;
    if (!is_waffle && props.get<bool>("is_outline") && !guarded("outline error", errors, [&] {
          printf_flush("outlining\n");
          outline(slices, props.get<double>("slice_depth"));
        }))
      return false;
    if (!is_waffle && props.get<bool>("biscuit") &&
        !guarded("biscuit error", errors, [&] { biscuits = add_biscuits(slices, errors, props); }))
      return false;
  }

  // The dowel stage is guarded like the others, so its failure reaches the
  // user as an error rather than as an exception the caller may not expect.
  const int dowel_sides = props.get<int>("dowel_sides");
  if (props.get<bool>("do_dowels") && (dowel_sides == 12 || dowel_sides == 13 || dowel_sides == 14) &&
      !guarded("dowel error", errors, [&] { make_dowels(slices, props); }))
    return false;

  for (const auto& slice : slices)
    for (const auto& part : slice->parts)
      if (const int dropped = settle_labels_on_material(*part); dropped > 0) {
        labels_left_off->labels += dropped;
        labels_left_off->parts.push_back(part->name);
      }
  if (labels_left_off->labels > 0)
    errors.push_back(labels_left_off);

  if (compensated && !guarded("kerf compensation error", errors,
                              [&] { compensate_kerf(slices, biscuits, props.get<double>("kerf")); }))
    return false;
  drop_pieces(false);
  // Last, on the parts as they are cut (the kerf's offset only widens a
  // neck): what every step before left joined by less than a cut.
  if (budget == 0 && !guarded("parting error", errors, [&] {
        for (const auto& slice : slices)
          part_left_necks(*slice, neck_width(props), floor);
      }))
    return false;
  if (dropped.crumbs > 0)
    printf_flush("DROPPED %d PIECES with area < %f\n", dropped.crumbs, floor.area);
  if (dropped.narrow > 0)
    printf_flush("DROPPED %d PIECES narrower than %f\n", dropped.narrow, floor.width);

  const bool label = budget == 0 && props.get<bool>("is_label_parts");
  const label_search_t search =
    label ? search_label_places(slices, smallest_label_size(props.get<double>("stock_depth"))) : label_search_t{};
  std::size_t p = 0;
  std::vector<std::string> unlabelled;
  const auto report_unlabelled = [&] {
    if (!unlabelled.empty())
      errors.push_back(std::make_shared<unlabelled_parts_error_t>(std::move(unlabelled)));
  };
  for (const auto& slice : slices) {
    if (label && !guarded("labeling error", errors, [&] {
          for (const auto& part : slice->parts) {
            if (search.failures[p])
              std::rethrow_exception(search.failures[p]);
            if (!put_label(*part, search.places[p++]))
              unlabelled.push_back(part->name);
          }
        })) {
      report_unlabelled();
      return false;
    }
    all_parts.insert(all_parts.end(), slice->parts.begin(), slice->parts.end());
  }
  report_unlabelled();
  if (auto parted = parted_at_necks(slices, length_unit(props)))
    errors.push_back(std::move(parted));
  return true;
}

}  // namespace kerfwork::slicer
