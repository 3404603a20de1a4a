#include "kerfwork/slicer/biscuits.h"

#include "kerfwork/base/format.h"
#include "kerfwork/geom/box_index.h"
#include "kerfwork/geom/fits_map.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/split_polygons.h"
#include "kerfwork/slicer/dowel_holes.h"
#include "kerfwork/slicer/dowels.h"
#include "kerfwork/slicer/slicer_errors.h"

#include <algorithm>
#include <map>
#include <string>

namespace kerfwork::slicer {

namespace {

const vec_t<3> green(0, 1, 0), blue(0, 0, 1);

using slices_t = std::vector<std::shared_ptr<slice_t>>;

// A biscuit's mark, drawn once its pair of slices is done.
struct pending_mark {
  int mark;
  vec_t<2> centre, v;
  part_t *first, *second;
};

struct biscuit_run {
  const slices_t& slices;
  double diameter, gap_spacing, min_point_spacing, gap_size, kerf, tool_radius;
  mark_sets_t marks;
  partner_graph_t graph;
  std::vector<std::shared_ptr<part_t>> biscuits;
  int slots = 0, narrow_slots = 0;
  // Per part, what turns its relieved slots back into plain ones: each
  // relieved slot counter-clockwise (filling it) and the plain slot.
  std::map<const part_t*, polys_t> without_relief{};
  // The pairs of parts whose biscuits found room only without the relief, in
  // the order met, with how many did.
  relief_crowded_biscuits_error_t crowded{};
  std::vector<pending_mark> pending{};
};

bool boxes_meet(const box_t<2>& a, const box_t<2>& b) { return !a.empty() && !b.empty() && a.intersects(b); }

// The boxes of the slice's parts, in its order.
box_index_t part_boxes(const slice_t& slice)
{
  std::vector<box_t<2>> boxes;
  for (const auto& part : slice.parts)
    boxes.push_back(part->box);
  return box_index_t(boxes);
}

// Cuts, marks and makes one biscuit between part j of slice i and part k of
// slice i + 1.
void make_biscuit_part(biscuit_run& run, const vec_t<2>& c, const vec_t<2>& v, std::size_t i, std::size_t j,
                       std::size_t k)
{
  const slice_t& previous = *run.slices[i == 0 ? 0 : i - 1];
  const slice_t& slice = *run.slices[i];
  const slice_t& next = *run.slices[i + 1];
  part_t& a = *slice.parts[j];
  part_t& b = *next.parts[k];
  const double half = 0.5 * std::max(v.x(), v.y());
  // A hole, so clockwise like every hole of a part, and the kerf wider than
  // the biscuit, as a dowel's hole is wider than the dowel; its corners
  // leave the tool room, unless the slot is narrower than the tool.
  const double side = 2 * half + run.kerf;
  const bool narrow = side < 2 * run.tool_radius;
  run.slots += 2;  // one in each part
  run.narrow_slots += narrow ? 2 : 0;
  polys_t slot;
  rectangle_outline(c, side, side, narrow ? 0.0 : run.tool_radius, slot);
  a.install_polygon(slot.front(), green, 0);
  b.install_polygon(slot.front(), green, 0);
  if (!narrow && run.tool_radius > 0)
    for (part_t* p : {&a, &b}) {
      polys_t& undo = run.without_relief[p];
      undo.push_back(slot.front());
      std::reverse(undo.back().begin(), undo.back().end());
      rectangle_outline(c, side, side, 0.0, undo);
    }
  run.pending.push_back({choose_mark(run.marks, &previous, &slice, &next), c, v, &a, &b});

  auto biscuit = std::make_shared<part_t>(run.gap_spacing, run.min_point_spacing);
  biscuit->install_polygon(biscuit_outline(c, static_cast<float>(half)), blue, run.gap_size);
  biscuit->name = format("L%dP%d-L%dP%d", slice.index, static_cast<int>(j), next.index, static_cast<int>(k));
  run.biscuits.push_back(std::move(biscuit));
  a.joint_points.push_back(c);
  b.joint_points.push_back(c);
}

// The part's material as it would be with its slots cut without the tool's
// relief.
polys_t material_without_relief(const biscuit_run& run, const part_t& part)
{
  const auto undo = run.without_relief.find(&part);
  if (undo == run.without_relief.end())
    return part.polygons;
  polys_t polys = part.polygons;
  polys.insert(polys.end(), undo->second.begin(), undo->second.end());
  return polygon_union(polys);
}

// Whether a biscuit between a and b that found no room would have found it
// had the slots cut before it no relief for the tool: the biscuit the tool
// costs, which the run reports.
bool room_only_without_relief(const biscuit_run& run, const part_t& a, const part_t& b, const vec_t<2>& target,
                              const vec_t<2>& v)
{
  if (!run.without_relief.count(&a) && !run.without_relief.count(&b))
    return false;
  const polys_t overlap = polygon_intersection(material_without_relief(run, a), material_without_relief(run, b));
  vec_t<2> spot;
  return !overlap.empty() && fit_box_near(overlap, target, 2.5 * v, spot);
}

// Biscuits between part j of slice i and the parts of slice i + 1 (`next`,
// their boxes as they were when slice i began: slots cut into them since lie
// inside), on the side d of its box.
bool join_with_biscuits(biscuit_run& run, const box_index_t& next_boxes, const vec_t<2>& v, const vec_t<2>& d,
                        std::size_t i, std::size_t j)
{
  part_t& a = *run.slices[i]->parts[j];
  const double threshold =
    std::min(0.05 * polys_area(a.polygons), 0.5 * std::max(v.x(), v.y()) * polys_perimeter(a.polygons));
  const vec_t<2> size = a.box.dims();
  const vec_t<2> target = (a.box.empty() ? vec_t<2>() : a.box.center()) + 0.4 * vec_t<2>(size.x() * d.x(), size.y() * d.y());
  const auto& next = run.slices[i + 1]->parts;
  bool made = false;
  for (const std::size_t k : next_boxes.meeting(a.box)) {
    part_t& b = *next[k];
    if (!boxes_meet(a.box, b.box))
      continue;
    const polys_t overlap = polygon_intersection(a.polygons, b.polygons);
    if (overlap.empty() || polys_area(overlap) < threshold)
      continue;
    vec_t<2> spot;
    if (!fit_box_near(overlap, target, 2.5 * v, spot)) {
      if (room_only_without_relief(run, a, b, target, v))
        run.crowded.add(a.name + " and " + b.name);
      continue;
    }
    run.graph.join(&a, &b);
    make_biscuit_part(run, spot, v, i, j, k);
    made = true;
  }
  return made;
}

// Draws the marks of the biscuits between slices i and i + 1. When they
// would need more numbers than a mark has, none is drawn and the numbers
// they took on both slices are given back (`before`: the two slices' mark
// sets as they were before the pair), so the pairs around them still number
// theirs; the pair is reported once.
void mark_pair(biscuit_run& run, std::size_t i, const std::vector<bool> (&before)[2], errors_t& errors)
{
  const bool numbered = std::all_of(run.pending.begin(), run.pending.end(),
                                    [](const pending_mark& m) { return m.mark <= max_biscuit_mark; });
  if (numbered) {
    for (const pending_mark& m : run.pending)
      draw_mark(m.mark, m.centre, m.v, *m.first, *m.second);
  } else {
    run.marks[run.slices[i].get()] = before[0];
    run.marks[run.slices[i + 1].get()] = before[1];
    errors.push_back(std::make_shared<unmarked_biscuits_error_t>(run.slices[i]->index, run.slices[i + 1]->index,
                                                                 static_cast<int>(run.pending.size())));
  }
  run.pending.clear();
}

}  // namespace

poly_t biscuit_outline(const vec_t<2>& c, double h)
{
  const double e = h / 3;
  return {c + vec_t<2>(-h, -h), c + vec_t<2>(h, -h), c + vec_t<2>(h, h - e),
          c + vec_t<2>(h - e, h), c + vec_t<2>(e - h, h), c + vec_t<2>(-h, h - e)};
}

bool fit_box_near(const polys_t& region, const vec_t<2>& target, const vec_t<2>& half, vec_t<2>& spot)
{
  const bool inside = inside_polygons(region, target);
  if (inside && box_inside_polygons(region, box_t<2>(target - half, target + half))) {
    spot = target;
    return true;
  }
  const vec_t<2> centre = inside ? target : polygons_closest_point(region, target);
  const double cell = std::min(half.x(), half.y()) / 3;
  if (!(cell > 0))  // a box without extent: no grid to search
    return false;
  // The windows grow far beyond a small region: only the cells over the
  // region are sampled, the answers those of the whole window.
  const box_t<2> within = bounding_box(region);
  for (int g = 16; g <= 256; g *= 2) {
    const vec_t<2> reach(0.9999 * g * cell, 0.9999 * g * cell);
    const fits_map_t map(cell, box_t<2>(centre - reach, centre + reach), region, within);
    if (map.nearest_fit(half.x(), half.y(), target, spot))
      return true;
  }
  return false;
}

std::vector<std::shared_ptr<part_t>> add_biscuits(const slices_t& slices, errors_t& errors, const prop_manager& props)
{
  if (slices.empty())
    return {};
  biscuit_run run{slices,
                  props.get<double>("biscuit_diameter"),
                  props.get<double>("gap_spacing"),
                  props.get<double>("min_point_spacing"),
                  props.get<double>("biscuit_gap_size"),
                  props.get<double>("kerf"),
                  props.get<double>("tool_diameter") / 2,
                  {},
                  {},
                  {}};
  if (props.get<bool>("do_dowels")) {
    add_dowel_holes(slices, props, run.graph);
  } else {
    const double d = run.diameter;
    for (std::size_t i = 0; i + 1 < slices.size(); ++i) {
      const vec_t<2> side = i % 2 == 0 ? vec_t<2>(1, 0) : vec_t<2>(0, 1);
      const vec_t<2> v = i % 2 == 0 ? vec_t<2>(d / 2, d) : vec_t<2>(d, d / 2);
      const box_index_t next = part_boxes(*slices[i + 1]);
      const std::vector<bool> before[2] = {run.marks[slices[i].get()], run.marks[slices[i + 1].get()]};
      for (std::size_t j = 0; j < slices[i]->parts.size(); ++j)
        if (join_with_biscuits(run, next, v, side, i, j))
          join_with_biscuits(run, next, v, -side, i, j);
      mark_pair(run, i, before, errors);
    }
  }
  if (run.narrow_slots > 0)
    errors.push_back(std::make_shared<narrow_slots_error_t>(run.narrow_slots, run.slots));
  if (run.crowded.biscuits > 0)
    errors.push_back(std::make_shared<relief_crowded_biscuits_error_t>(std::move(run.crowded)));
  check_components(errors, slices, run.graph);
  return run.biscuits;
}

}  // namespace kerfwork::slicer
