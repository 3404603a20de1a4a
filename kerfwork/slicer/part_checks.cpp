#include "kerfwork/slicer/part_checks.h"

#include "kerfwork/geom/polygon.h"
#include "kerfwork/slicer/slicer_errors.h"

#include <algorithm>
#include <vector>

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

namespace {

// True when the loop encloses nothing: fewer than three points, or an area
// within 1e-12 of the square of its own extent.
bool encloses_nothing(const poly_t& loop)
{
  if (loop.size() < 3)
    return true;
  const vec_t<2> size = bounding_box(polys_t{loop}).dims();
  const double extent = std::max(size.x(), size.y());
  return poly_area(loop) <= 1e-12 * extent * extent;
}

// Takes the part's loops that enclose nothing out, with their colours and
// gaps; its box stays (such a loop adds no extent worth a new one).
void drop_empty_loops(part_t& part)
{
  std::size_t kept = 0;
  for (std::size_t i = 0; i < part.polygons.size(); ++i) {
    if (encloses_nothing(part.polygons[i]))
      continue;
    if (kept != i) {
      part.polygons[kept] = std::move(part.polygons[i]);
      if (i < part.colors.size())
        part.colors[kept] = part.colors[i];
      if (i < part.gaps.size())
        part.gaps[kept] = part.gaps[i];
    }
    ++kept;
  }
  if (kept == part.polygons.size())
    return;
  part.polygons.resize(kept);
  part.colors.resize(std::min(part.colors.size(), kept));
  part.gaps.resize(std::min(part.gaps.size(), kept));
}

}  // namespace

int drop_crumbs(const std::vector<std::shared_ptr<slice_t>>& slices, double crumb, bool rename)
{
  int dropped = 0;
  for (const auto& slice : slices) {
    for (const auto& part : slice->parts)
      drop_empty_loops(*part);
    const std::size_t before = slice->parts.size();
    std::erase_if(slice->parts, [&](const auto& part) { return polys_area(part->polygons) <= crumb; });
    if (slice->parts.size() != before) {
      dropped += int(before - slice->parts.size());
      if (rename)
        slice->name_parts();
    }
  }
  return dropped;
}

}  // namespace kerfwork::slicer
