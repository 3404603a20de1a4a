#include "kerfwork/slicer/part_checks.h"

#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/segment.h"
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

// Takes the part's loops marked in `drop` out, with their colours and
// gaps; its box stays (such a loop adds no extent worth a new one).
void drop_loops(part_t& part, const std::vector<bool>& drop)
{
  std::size_t kept = 0;
  for (std::size_t i = 0; i < part.polygons.size(); ++i) {
    if (drop[i])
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

std::vector<bool> empty_loops(const part_t& part)
{
  std::vector<bool> empty(part.polygons.size());
  for (std::size_t i = 0; i < part.polygons.size(); ++i)
    empty[i] = encloses_nothing(part.polygons[i]);
  return empty;
}

// The part's holes (clockwise loops) of at most `crumb` that touch or cross
// another of its loops, within a millionth of the part's size (one point on
// the plans): a sliver of the section whose tip lies on the outline, or that
// pokes through it. Cut as a loop of its own it would meet the outline's
// cut; left out, the part gains no more than a crumb.
std::vector<bool> crumb_holes_meeting_loops(const part_t& part, double crumb)
{
  const polys_t& loops = part.polygons;
  std::vector<bool> meeting(loops.size(), false);
  std::vector<std::size_t> small;
  for (std::size_t i = 0; i < loops.size(); ++i)
    if (const double area = signed_poly_area(loops[i]); area < 0 && -area <= crumb)
      small.push_back(i);
  if (small.empty())
    return meeting;
  std::vector<segment_t> edges;
  std::vector<std::size_t> owner;
  for (std::size_t i = 0; i < loops.size(); ++i)
    for (std::size_t k = 0; k < loops[i].size(); ++k) {
      edges.push_back({loops[i][k], loops[i][(k + 1) % loops[i].size()]});
      owner.push_back(i);
    }
  const abb_tree_t<2, 1> tree(edges);
  const box_t<2> box = bounding_box(loops);
  const double same = 1e-6 * std::max(box.dims().x(), box.dims().y());
  const vec_t<2> reach(same, same);
  std::vector<const abb_leaf_t<2, 1>*> near;
  for (const std::size_t h : small)
    for (std::size_t k = 0; k < loops[h].size() && !meeting[h]; ++k) {
      const segment_t s{loops[h][k], loops[h][(k + 1) % loops[h].size()]};
      const box_t<2> around = bounding_box(s);
      near.clear();
      tree.query_box(box_t<2>(around.min - reach, around.max + reach), near);
      for (const abb_leaf_t<2, 1>* leaf : near) {
        const std::size_t e = static_cast<std::size_t>(leaf->index);
        if (owner[e] == h)
          continue;
        if (segments_meet(s, edges[e], same)) {
          meeting[h] = true;
          break;
        }
      }
    }
  return meeting;
}

}  // namespace

int drop_crumbs(const std::vector<std::shared_ptr<slice_t>>& slices, double crumb, bool rename)
{
  int dropped = 0;
  for (const auto& slice : slices) {
    for (const auto& part : slice->parts) {
      drop_loops(*part, empty_loops(*part));
      drop_loops(*part, crumb_holes_meeting_loops(*part, crumb));
    }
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
