#pragma once
// The 2-D geometry of one join inside one plate, shared by the joinery
// kinds: the join's direction in the plate's frame, the strip the other
// plate covers, whether the plate ends beyond a side of a box, a corner's
// square, boxes stretched through plate edges, the stretches of a join
// between its corners, the dovetail tail, and the weighted centre of a group
// of pieces.
//
// Coordinates inside a plate are its 2-D frame (u . X, v . X). In a
// join-aligned frame of direction d the first coordinate runs along the join
// and the second across it; its point (a, b) is a d + b (-d.y, d.x) in the
// plate's frame.
//
// Failures throw data_error (own messages, or assertions with their
// condition texts). All functions are pure and cheap (a point-in-polygon
// test at most), except as noted.
#include "kerfwork/base/vec.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/poly.h"
#include "kerfwork/plate_joinery/plate.h"
#include "kerfwork/plate_joinery/polymesh.h"

#include <unordered_map>
#include <vector>

namespace kerfwork::plate_joinery {

// The join's axis in the plate's frame, (u . a, v . a); not normalised.
vec_t<2> join_direction(const plate_join_ptr& join, const plate_ptr& plate);

// The interval across the join, in the plate's frame, that the join's other
// plate occupies (between its two faces); empty when the other plate holds
// no arm. data_error "join_strip: invalid join detected" when the plate
// holds no arm of the join.
box_t<1> join_strip(const plate_join_ptr& join, const plate_ptr& plate);

// Whether the plate does not continue just (1e-3 of its height) beyond the
// middle of the side of `box` (join-aligned frame of `direction`) that the
// step points to. The step is one of (+-1, 0), (0, +-1) (assertion
// "sqr_len(direction)==1"); an empty box counts as its centre point.
bool plate_ends(const plate_ptr& plate, const vec_t<2>& direction, const box_t<2>& box, const vec_t<2, int>& step);

// The same for the side of the join's box (its interval along, by
// join_strip across) that the unit 3-D direction points to; assertion
// "abs(sqr_len(direction)-1) < 1e-8", data_error "plate_ends: invalid
// direction" when it is not along or across the join in the plate's plane.
bool plate_ends(const plate_join_ptr& join, const plate_ptr& plate, const vec_t<3>& direction);

// The corner's square in the plate's frame, from the first of the corner's
// joins that holds the plate: the corner's box along that join by the
// join's strip, counter-clockwise in the join-aligned frame. data_error
// "corner_box: no join found" when no join holds the plate.
poly_t corner_box(const plate_corner_ptr& corner, const plate_ptr& plate);

// The box grown by 1e-3 of the plate's height on every side where the plate
// ends (plate_ends of the given box), so that a cut reaching a plate edge
// cuts cleanly through it.
box_t<2> extend_to_plate_ends(const plate_ptr& plate, const vec_t<2>& direction, const box_t<2>& box);

// The join's interval along its axis without the lengths of its end
// corners' boxes.
box_t<1> join_interval(const plate_join_ptr& join);

// join_interval cut at the join's middle corners (their boxes left out), in
// their stored order: one more stretch than middles.
std::vector<box_t<1>> join_segments(const plate_join_ptr& join);

// A new plate with id 0 and the plate's plane, axes and height, carrying
// `polygons`.
plate_ptr plate_with_polygons(const plate_ptr& plate, const polys_t& polygons);

// One dovetail tail in the plate's frame: its wide end `width` of the along
// interval at the depth line across.min + depth x len(across), its narrow
// end at across.min, inset by 1/slope per unit of depth but kept at least
// `min_width` of the along interval wide (also when the inset would cross
// the sides over). Four points: narrow end, then wide end reversed.
poly_t dovetail_tail(const vec_t<2>& direction, const box_t<1>& along, const box_t<1>& across, double slope,
                     double width, double min_width, double depth);

// The weighted centre of the group: sum of weight x centre over its pieces
// divided by their total weight; the origin when that is 0. Every piece must
// be in both tables (std::out_of_range otherwise).
vec_t<3> group_center(const std::vector<polymesh_ptr>& group,
                      const std::unordered_map<polymesh_ptr, double>& weights,
                      const std::unordered_map<polymesh_ptr, vec_t<3>>& centers);

}  // namespace kerfwork::plate_joinery
