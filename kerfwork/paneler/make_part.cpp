// Assembling one panel's part, the same for every joinery kind: the kind's
// outline, its joinery holes and the perforations, then its decorations, with
// the two checks a user would otherwise meet at the cutter (an outline that
// crosses itself, a joinery hole that crosses anything) reported on the part.

#include "kerfwork/base/format.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/turn_backs.h"
#include "kerfwork/paneler/joinery.h"
#include "kerfwork/paneler/joint_room.h"
#include "kerfwork/paneler/panel_joinery_errors.h"

#include <algorithm>

namespace kerfwork::panel_joinery {

namespace {

const vec_t<3> blue(0, 0, 1), green(0, 1, 0);

double squared(const vec_t<2>& v) { return dot(v, v); }

// The first `count` holes that cross the part's polygons, another hole or
// themselves anywhere but at a shared corner (within 1e-6 of the larger
// extent of everything).
polys_t crossing_holes(const part_t& part, const polys_t& holes, std::size_t count)
{
  polys_t all = part.polygons;
  all.insert(all.end(), holes.begin(), holes.end());
  const auto tree = polygon_segment_tree(all);
  const box_t<2>& box = tree->bounding_box();
  const double extent = box.max.x() < box.min.x() || box.max.y() < box.min.y()
                          ? 0
                          : std::max(box.max.x() - box.min.x(), box.max.y() - box.min.y());
  const double eps2 = (extent * 1e-6) * (extent * 1e-6);
  const auto crosses = [&](const vec_t<2>& a, const vec_t<2>& b) {
    std::vector<abb_hit_t<2, 1>> hits;
    tree->intersect_segment(a, b, hits);
    for (const auto& hit : hits) {
      const vec_t<2> c = hit.leaf->element.p0, d = hit.leaf->element.p1;
      if (squared(c - a) > eps2 && squared(d - a) > eps2 && squared(c - b) > eps2 && squared(d - b) > eps2)
        return true;
    }
    return false;
  };
  polys_t out;
  for (std::size_t i = 0; i < count; ++i) {
    const poly_t& hole = holes[i];
    if (hole.size() < 2)
      continue;
    bool found = crosses(hole.back(), hole.front());
    for (std::size_t k = 0; !found && k + 1 < hole.size(); ++k)
      found = crosses(hole[k], hole[k + 1]);
    if (found)
      out.push_back(hole);
  }
  return out;
}

}  // namespace

std::shared_ptr<part_t> joinery_t::make_part(const panel_set_ptr& set, const panel_ptr& panel)
{
  auto part = std::make_shared<part_t>(*gap_spacing, *min_point_spacing);
  // The outline is cut, perforated folds or not: a plan's cut colour is blue.
  // A slit between two of the panel's own triangles that unfold side by
  // side, or along a triangle of no area, is a spike of no width: it cuts
  // nothing apart, and drawn it crosses itself.
  const poly_t border = border_profile(panel);
  // The unfolding rounds as the mesh's coordinates do: on a small panel of a
  // large mesh a slit's two sides land farther apart than a millionth of the
  // panel.
  // And the plans draw points nearer than same_point as one, however the
  // layouts turn the part, and sides a dot apart as one line: a slot that
  // narrow (a dash's notch, whose end the Boolean operations leave two
  // corners a hair apart) is drawn as a spike, so the spikes go at that
  // width too, with their close points taken as one (without_spikes): at
  // the part's widest, since the part is turned after it is made.
  const double width = std::max({spike_width(border), hair_of(*panel), line_width_on_plans(bounding_box(border))});
  part->install_polygon(without_spikes(border, width), blue, *gap_size);
  part->name = format("%d", set->tour_index(panel));
  // An outline too short to install has nothing to cross.
  if (!part->polygons.empty() && poly_self_intersects(part->polygons.front()))
    part->errors.push_back(std::make_shared<border_self_intersects_error_t>());

  polys_t holes;
  add_holes(panel, holes);
  const std::size_t joinery_holes = holes.size();
  if (*perforate) {
    add_perforations(panel, part, holes);
    // A dash of no width that runs out through the outline notches it as such
    // a spike. The part holds its outlines alone until the holes come.
    part->drop_spikes(width, true);
  }

  polys_t offending = crossing_holes(*part, holes, joinery_holes);
  if (!offending.empty())
    part->errors.push_back(std::make_shared<hole_intersects_something_error_t>(std::move(offending)));

  if (!holes.empty()) {
    const bool as_polygons = holes_as_polygons();
    for (poly_t& hole : holes) {
      hole = drop_close_points(hole);
      // Clockwise as every hole of every part, so that whatever offsets by
      // winding (the kerf here, a CAM program later) shrinks it.
      if (as_polygons && signed_poly_area(hole) > 0)
        std::reverse(hole.begin(), hole.end());
      if (!as_polygons && signed_poly_area(hole) < 0)
        std::reverse(hole.begin(), hole.end());
      if (as_polygons)
        part->install_polygon(hole, green, 0);
    }
    if (!as_polygons) {
      part->subtract_polygons(holes, piece_floor());
      part->drop_spikes(width, true);
    }
  }

  decorate_part(set, panel, part);
  if (*is_check_thinness && part->errors.empty())
    part->check_thinness(*stock_depth);
  return part;
}

}  // namespace kerfwork::panel_joinery
