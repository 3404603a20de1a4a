/*
 * Builds a planar slice from its frame, depth and parts, and derives the part names from the
 * slice's own name. The constructor checks the frame before it names anything, so a rejected slice
 * leaves the parts' names as they were. Names are written into the shared parts, so other holders
 * of a part see them too.
 */
#include "kerfwork/slicer/slice.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/log.h"
#include "kerfwork/geom/polygon.h"

#include <utility>

namespace kerfwork {

slice_t::slice_t(std::string prefix_, mat_t<3> frame_, int index_, double depth_,
                 const std::vector<std::shared_ptr<part_t>>& parts_)
  : prefix(std::move(prefix_)), frame(frame_), index(index_), depth(depth_), path_position(depth_),
    parts(parts_)
{
  KERFWORK_ASSERT((frame.transpose()*frame-mat_t<3>::id()).norm() < 1e-10);
  name_parts();
}

std::string slice_t::name() const { return format("%s%s%d", prefix.c_str(), prefix.empty() ? "" : "-", index); }

void slice_t::name_parts()
{
  // With prefix "Z" and index 3, two parts become "Z-3-1" and "Z-3-2", while a lone part is "Z-3".
  const std::string base = name();
  if (parts.size() < 2) {
    for (const auto& part : parts)
      part->name = base;
    return;
  }
  for (std::size_t b = 0; b < parts.size(); ++b)
    parts[b]->name = format("%s-%d", base.c_str(), static_cast<int>(b + 1));
}

int part_containing_box(const slice_t& slice, const box_t<2>& box)
{
  for (std::size_t i = 0; i < slice.parts.size(); ++i)
    if (box_inside_polygons(slice.parts[i]->polygons, box))
      return static_cast<int>(i);
  return -1;
}

void print_point(const vec_t<2>& p) { printf_flush("[%.2f,%.2f]", p.x(), p.y()); }

}  // namespace kerfwork
