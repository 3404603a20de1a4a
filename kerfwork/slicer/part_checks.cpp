#include "kerfwork/slicer/part_checks.h"

#include "kerfwork/geom/polygon.h"
#include "kerfwork/slicer/slicer_errors.h"

namespace kerfwork::slicer {

int filter_small_parts(slice_t& slice, double filter_area)
{
  int marked = 0;
  for (const auto& part : slice.parts)
    if (!part->polygons.empty() && poly_area(part->polygons[0]) <= filter_area) {
      part->errors.push_back(std::make_shared<part_too_small_error_t>());
      ++marked;
    }
  return marked;
}

void check_part_thinness(part_t& part, double width) { part.check_thinness(width); }

}  // namespace kerfwork::slicer
