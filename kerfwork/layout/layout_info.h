#pragma once
// kerfwork::LayoutInfo: one part placed on a sheet, the common result of both
// layout algorithms.
//
// A layout is a vector of sheets in order, each a vector of placements
// (layout_t). Drawing code places a part by translating to `position`,
// turning by `angle` and drawing the part's polygons relative to their box
// minimum (part_t::print_at).
//
// - position (inches): where the minimum corner of the part's box lies on the
//   sheet;
// - angle (degrees, counter-clockwise about that corner): 0 in the simple
//   layout;
// - part: the placed part, shared with the caller's list (never copied);
// - polygons: regions attached by the layout that made the placement (the
//   physics layout's overlap regions in its last frame); empty otherwise.
// A plain value: copyable, owns its polygon set.

#include "kerfwork/base/vec.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/geom/poly.h"

#include <memory>
#include <utility>
#include <vector>

namespace kerfwork {

struct LayoutInfo {
  LayoutInfo() = default;
  LayoutInfo(const vec_t<2>& position, double angle, std::shared_ptr<part_t> part, polys_t polygons)
      : position(position), angle(angle), part(std::move(part)), polygons(std::move(polygons))
  {
  }

  vec_t<2> position;
  double angle = 0;
  std::shared_ptr<part_t> part;
  polys_t polygons;
};

// Sheets in order, each its placements in order.
using layout_t = std::vector<std::vector<LayoutInfo>>;

}  // namespace kerfwork
