#include "kerfwork/slicer/part_checks.h"

#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/inner_radius.h"
#include "kerfwork/geom/necks.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/segment.h"
#include "kerfwork/slicer/slicer_errors.h"

#include <algorithm>
#include <limits>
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

// The indices of the holes (clockwise loops) of at most `crumb`.
std::vector<std::size_t> crumb_holes(const polys_t& loops, double crumb)
{
  std::vector<std::size_t> small;
  for (std::size_t i = 0; i < loops.size(); ++i)
    if (const double area = signed_poly_area(loops[i]); area < 0 && -area <= crumb)
      small.push_back(i);
  return small;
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
  const std::vector<std::size_t> small = crumb_holes(loops, crumb);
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

// The part's holes (clockwise loops) of at most `crumb` not wholly inside
// one of its outlines (counter-clockwise loops) as the plans cut it
// (loop_as_cut, which cuts an outline's corners short): a speck of a section
// by the outline that its cut leaves beside the part, or across the cut.
// Cut as a loop of its own it would be a crumb of its own on the plans, or
// meet the outline's cut; left out, the part gains no more than a crumb.
std::vector<bool> crumb_holes_outside_outlines(const part_t& part, double crumb)
{
  const polys_t& loops = part.polygons;
  std::vector<bool> outside(loops.size(), false);
  const std::vector<std::size_t> small = crumb_holes(loops, crumb);
  if (small.empty())
    return outside;
  polys_t outlines;
  std::vector<box_t<2>> boxes;
  for (const poly_t& loop : loops)
    if (signed_poly_area(loop) > 0) {
      poly_t cut = loop_as_cut(part, loop);
      outlines.push_back(cut.empty() ? loop : std::move(cut));
      boxes.push_back(bounding_box(polys_t{outlines.back()}));
    }
  for (const std::size_t h : small) {
    const box_t<2> box = bounding_box(polys_t{loops[h]});
    bool inside = false;
    for (std::size_t k = 0; k < outlines.size() && !inside; ++k)
      inside = boxes[k].contains(box) && std::all_of(loops[h].begin(), loops[h].end(), [&](const vec_t<2>& p) {
                 return point_inside_polygon(outlines[k], p);
               });
    outside[h] = !inside;
  }
  return outside;
}

}  // namespace

cut_floor_t cut_floor(const prop_manager& props)
{
  const double stock = props.get<double>("stock_depth");
  const auto length = [&](const char* key) { return props.has_prop(key) ? props.get<double>(key) : 0.0; };
  return {crumb_area(stock), std::max({length("kerf"), length("tool_diameter"), stock / 4})};
}

bool narrower_than_floor(const polys_t& piece, const cut_floor_t& floor)
{
  if (!(floor.width > 0))
    return false;
  const double half = floor.width / 2, precision = floor.width / 20;
  return inner_radius(piece, precision, half) + precision < half;
}

bool below_cut_floor(const polys_t& piece, const cut_floor_t& floor)
{
  return polys_area(piece) <= floor.area || narrower_than_floor(piece, floor);
}

namespace {

// The part's pieces: each counter-clockwise loop, then the clockwise loops
// it is the nearest counter-clockwise loop around (the smallest whose box
// holds the hole's and inside which a point of the hole lies, else the
// smallest whose box holds it, else the largest), by index; empty when the
// part has no counter-clockwise loop.
std::vector<std::vector<std::size_t>> pieces_of(const part_t& part)
{
  const polys_t& loops = part.polygons;
  std::vector<std::size_t> outlines;
  for (std::size_t i = 0; i < loops.size(); ++i)
    if (signed_poly_area(loops[i]) > 0)
      outlines.push_back(i);
  if (outlines.empty())
    return {};
  std::vector<std::vector<std::size_t>> pieces;
  std::vector<box_t<2>> boxes;
  std::size_t largest = 0;
  for (const std::size_t o : outlines) {
    if (signed_poly_area(loops[o]) > signed_poly_area(loops[outlines[largest]]))
      largest = pieces.size();
    pieces.push_back({o});
    boxes.push_back(bounding_box(polys_t{loops[o]}));
  }
  for (std::size_t i = 0; i < loops.size(); ++i) {
    if (signed_poly_area(loops[i]) > 0)
      continue;
    const box_t<2> box = bounding_box(polys_t{loops[i]});
    std::size_t best = largest;
    double best_area = std::numeric_limits<double>::infinity();
    bool best_inside = false;
    for (std::size_t k = 0; k < outlines.size(); ++k) {
      if (!boxes[k].contains(box))
        continue;
      const poly_t& around = loops[outlines[k]];
      const bool inside = std::any_of(loops[i].begin(), loops[i].end(),
                                      [&](const vec_t<2>& p) { return point_inside_polygon(around, p); });
      const double area = signed_poly_area(around);
      if ((inside && !best_inside) || (inside == best_inside && area < best_area)) {
        best = k;
        best_area = area;
        best_inside = inside;
      }
    }
    pieces[best].push_back(i);
  }
  return pieces;
}

// The material of the loops as the plans cut them: each loop drawn closed
// and thinned to the part's point spacing (part_t::thinned), which cuts the
// corners of a small piece short; or as they are, where that is less or
// where a loop would not be drawn at all (a point, which its area tells).
double area_as_cut(const part_t& part, const polys_t& loops)
{
  const double area = polys_area(loops);
  polys_t drawn;
  for (const poly_t& loop : loops) {
    poly_t line = loop_as_cut(part, loop);
    if (line.empty())
      return area;
    drawn.push_back(std::move(line));
  }
  return std::min(area, polys_area(drawn));
}

// Marks the loops of the part's pieces that the floor (and, beside its
// largest piece, `cut_off`) takes, and counts them. The floor's area is
// held against each piece as cut (area_as_cut).
std::vector<bool> pieces_below_floor(const part_t& part, const cut_floor_t& floor, double cut_off,
                                     dropped_pieces_t& dropped)
{
  std::vector<bool> drop(part.polygons.size(), false);
  if (area_as_cut(part, part.polygons) <= floor.area) {
    ++dropped.crumbs;
    return std::vector<bool>(part.polygons.size(), true);
  }
  // A part of one outline (or none) is one piece, whatever the nesting of
  // its holes says.
  std::vector<std::vector<std::size_t>> pieces = pieces_of(part);
  if (pieces.size() <= 1) {
    pieces.assign(1, {});
    for (std::size_t i = 0; i < part.polygons.size(); ++i)
      pieces[0].push_back(i);
  }
  std::vector<polys_t> loops(pieces.size());
  std::vector<double> areas(pieces.size());
  std::size_t largest = 0;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    for (const std::size_t i : pieces[k])
      loops[k].push_back(part.polygons[i]);
    areas[k] = area_as_cut(part, loops[k]);
    if (areas[k] > areas[largest])
      largest = k;
  }
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    if (areas[k] <= (k == largest ? floor.area : std::max(floor.area, cut_off)))
      ++dropped.crumbs;
    else if (narrower_than_floor(loops[k], floor))
      ++dropped.narrow;
    else
      continue;
    for (const std::size_t i : pieces[k])
      drop[i] = true;
  }
  return drop;
}

}  // namespace

dropped_pieces_t drop_crumbs(const std::vector<std::shared_ptr<slice_t>>& slices, const cut_floor_t& floor,
                             double cut_off, bool rename)
{
  dropped_pieces_t dropped;
  for (const auto& slice : slices) {
    for (const auto& part : slice->parts) {
      drop_loops(*part, empty_loops(*part));
      drop_loops(*part, crumb_holes_meeting_loops(*part, floor.area));
      drop_loops(*part, crumb_holes_outside_outlines(*part, floor.area));
      drop_loops(*part, pieces_below_floor(*part, floor, cut_off, dropped));
    }
    const std::size_t before = slice->parts.size();
    std::erase_if(slice->parts, [&](const auto& part) { return part->polygons.empty(); });
    if (slice->parts.size() != before && rename)
      slice->name_parts();
  }
  return dropped;
}

}  // namespace kerfwork::slicer
