#include "kerfwork/slicer/next_layer_outlines.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/log.h"
#include "kerfwork/base/parallel_for.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/polygon_offset.h"
#include "kerfwork/geom/split_polygons.h"

#include <algorithm>
#include <exception>
#include <map>
#include <random>

namespace kerfwork::slicer {

namespace {

bool boxes_meet(const box_t<2>& a, const box_t<2>& b) { return !a.empty() && !b.empty() && a.intersects(b); }

// A's region shrunk by d, clipped to A, as a segment tree.
std::shared_ptr<abb_tree_t<2, 1>> inset_region(const part_t& a, double d)
{
  const polys_t shrunk = split_polygons(miter_offset_polygons(a.polygons, -d, 2.0), 0);
  return polygon_segment_tree(polygon_intersection(a.polygons, shrunk));
}

// The stretches of the closed polygon inside the region, in the order they
// start; a polygon wholly inside gives one stroke closed at its last point.
polys_t strokes_inside(const abb_tree_t<2, 1>& region, const poly_t& poly)
{
  polys_t strokes;
  const vec_t<2> last = poly.back();
  const bool last_inside = region.contains(last);
  bool inside = last_inside;
  if (inside)
    strokes.push_back({last});
  vec_t<2> prev = last;
  std::vector<abb_tree_t<2, 1>::hit_t> hits;
  for (const vec_t<2>& q : poly) {
    hits.clear();
    region.intersect_segment(prev, q, hits);
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.t < b.t; });
    for (const auto& hit : hits) {
      if (!inside)
        strokes.emplace_back();
      strokes.back().push_back(hit.point);
      inside = !inside;
    }
    if (inside)
      strokes.back().push_back(q);
    prev = q;
  }
  KERFWORK_ASSERT(inside==last_inside);
  return strokes;
}

// A part's inset region made ahead, with what making it logged or threw,
// to be handed over where the loop below would have made it.
struct made_inset_t {
  std::shared_ptr<abb_tree_t<2, 1>> region;
  log_record_t log;
  std::exception_ptr error;

  std::shared_ptr<abb_tree_t<2, 1>> take() const
  {
    log.replay();
    if (error)
      std::rethrow_exception(error);
    return region;
  }
};

// The inset regions of the parts of every slice but the last that meet a
// part of the next slice, made on all cores; keyed by part.
std::map<const part_t*, made_inset_t> inset_regions(const std::vector<std::shared_ptr<slice_t>>& slices, double d)
{
  std::vector<const part_t*> parts;
  for (std::size_t i = 0; i + 1 < slices.size(); ++i)
    for (const auto& a : slices[i]->parts)
      for (const auto& b : slices[i + 1]->parts)
        if (boxes_meet(a->box, b->box)) {
          parts.push_back(a.get());
          break;
        }
  std::vector<made_inset_t> made(parts.size());
  parallel_for(parts.size(), [&](std::size_t k) {
    const log_recording_t recording(made[k].log);
    try {
      made[k].region = inset_region(*parts[k], d);
    } catch (...) {
      made[k].error = std::current_exception();
    }
  });
  std::map<const part_t*, made_inset_t> by_part;
  for (std::size_t k = 0; k < parts.size(); ++k)
    by_part.emplace(parts[k], std::move(made[k]));
  return by_part;
}

}  // namespace

void outline(const std::vector<std::shared_ptr<slice_t>>& slices, double d)
{
  if (slices.size() < 2)
    return;
  // Made ahead on all cores; each taken (its log written, its failure
  // thrown) where a loop making them one by one would make it.
  const auto insets = inset_regions(slices, d);
  std::mt19937 jitter(5489);
  for (std::size_t i = 0; i + 1 < slices.size(); ++i)
    for (const auto& a : slices[i]->parts) {
      std::shared_ptr<abb_tree_t<2, 1>> inset;
      for (const auto& b : slices[i + 1]->parts) {
        if (!boxes_meet(a->box, b->box))
          continue;
        if (!inset)
          inset = insets.at(a.get()).take();
        const vec_t<2> size = b->box.dims();
        const double eps = 1e-6 * std::max(size.x(), size.y());
        std::uniform_real_distribution<double> offset(-eps, eps);
        for (const poly_t& polygon : b->polygons) {
          if (polygon.empty())
            continue;
          poly_t moved = polygon;
          for (vec_t<2>& p : moved) {
            p.x() += offset(jitter);
            p.y() += offset(jitter);
          }
          for (poly_t& stroke : strokes_inside(*inset, moved))
            a->add_label_polyline(stroke, next_layer_color);
        }
      }
    }
}

}  // namespace kerfwork::slicer
