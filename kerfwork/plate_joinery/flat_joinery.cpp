/*
 * Prepares finger joinery and turns finished flat plates into labelled parts for cutting. The
 * finger joinery's constructor splits the joins and fills the corner owner table that its subtract
 * later reads to order the fingers. The static parts function uses none of that state, only the
 * outlines as they stand, so it belongs after any cut or offset.
 */
#include "kerfwork/plate_joinery/flat_joinery.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/geom/polygon_offset.h"
#include "kerfwork/slicer/part_labels.h"

#include <map>

namespace kerfwork::plate_joinery {

namespace {

// Single-plate steps numbered from the last, then every other plate in plate
// order.
std::map<int, int> assembly_numbers(const plates_t& plates, const std::vector<assembly_step_t>& steps)
{
  std::map<int, int> order;
  int counter = 0;
  // A plate in several single steps keeps the number from its last one, and counting only new
  // entries leaves no gaps. Steps {7}, {2, 3}, {5} over plates 2, 3, 5, 7 give 5 the number 0, 7
  // gets 1, 2 gets 2 and 3 gets 3.
  for (auto step = steps.rbegin(); step != steps.rend(); ++step)
    if (step->ids.size() == 1 && order.emplace(step->ids[0], counter).second)
      ++counter;
  for (const plate_ptr& plate : plates)
    if (order.emplace(plate->id, counter).second)
      ++counter;
  return order;
}

}  // namespace

std::vector<std::shared_ptr<part_t>> flat_joinery_t::parts(const plates_t& plates, double kerf,
                                                           const std::vector<assembly_step_t>& steps)
{
  const std::map<int, int> order = assembly_numbers(plates, steps);
  std::vector<std::shared_ptr<part_t>> result;
  for (const plate_ptr& plate : plates) {
    const auto pieces = polygons_to_parts(polygons_offset(plate->polygons, kerf / 2, false), 0, 0, 0);
    if (pieces.size() != 1)
      throw data_error("flat_joinery_t::parts: polygons are split into multiple components");
    const std::shared_ptr<part_t>& part = pieces[0];
    part->name = format("%d", order.at(plate->id));
    label_part(*part, slicer::smallest_label_size(plate->height));
    result.push_back(part);
  }
  return result;
}

finger_joinery_t::finger_joinery_t(std::shared_ptr<plate_set_t> set) : flat_joinery_t(std::move(set))
{
  plate_set->split_joins();
  for (const plate_corner_ptr& corner : plate_set->corners) {
    plate_join_ptr crossing;
    for (const plate_join_ptr& join : corner->joins) {
      if (!join->is_x())
        continue;
      if (crossing)
        throw data_error("finger_joinery_t: multiple x joins incident on a corner");
      crossing = join;
    }
    if (!crossing)
      continue;
    plate_ptr start = notch_start(crossing);
    if (crossing->ends[0] != corner.get())
      start = crossing->other(start.get());
    owner[corner.get()] = start;
  }
  // This has to follow the loop above: emplace leaves existing entries alone, so the owners chosen
  // at crossings survive.
  for (const plate_corner_ptr& corner : plate_set->corners)
    owner.emplace(corner.get(), corner->plates[0]);
}

bool finger_joinery_t::supports(const plate_join_ptr& join) const { return !join->is_split(); }

}  // namespace kerfwork::plate_joinery
