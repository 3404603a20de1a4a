/*
 * Finds where a join and its corners fall inside one plate, and shapes the cuts made there.
 * Intervals are measured along and across the join, and points are turned into the plate's frame
 * just before they are tested or returned. The strip of the other plate feeds both the plate-end
 * test and the corner square, and the trimmed interval feeds the segments. Nothing is kept between
 * calls.
 */
#include "kerfwork/plate_joinery/join_geometry.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/geom/polygon.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace kerfwork::plate_joinery {

namespace {

// A point of the join-aligned frame of d in the plate's frame.
vec_t<2> rotated(const vec_t<2>& p, const vec_t<2>& d)
{
  // The turn also scales by the length of d, so distances survive only for a unit d. With d = (0,
  // 1), the point (2, 1) becomes (-1, 2).
  return {p.x() * d.x() - p.y() * d.y(), p.x() * d.y() + p.y() * d.x()};
}

// An inverted interval counts as length 0, so an empty box never contributes a negative length.
double span(double lo, double hi) { return hi < lo ? 0.0 : hi - lo; }

double interval_length(const box_t<1>& box) { return span(box.min.x(), box.max.x()); }

}  // namespace

vec_t<2> join_direction(const plate_join_ptr& join, const plate_ptr& plate) { return plate->to_frame(join->axis); }

box_t<1> join_strip(const plate_join_ptr& join, const plate_ptr& plate)
{
  int slot = 0;
  while (slot < 4 && join->plates[slot] != plate)
    ++slot;
  if (slot == 4)
    throw data_error("join_strip: invalid join detected");
  const vec_t<2> d = join_direction(join, plate);
  // Starts inverted so that the first point sets both ends; with no neighbouring arm it stays that
  // way, which is the empty result.
  box_t<1> strip(DBL_MAX, -DBL_MAX);
  // Slots a step of 1 or 3 away hold the crossing plate, while step 2 is the arm opposite. From
  // slot 3 the slots visited are 0 and 2.
  for (int step : {1, 3}) {
    const plate_ptr& other = join->plates[(slot + step) % 4];
    if (!other)
      continue;
    for (const vec_t<3>& point : {other->plane.o, other->plane.o + other->height * other->plane.n}) {
      vec_t<1> across;
      // The cross product with d is the coordinate across the join: d = (0, 1) and point (3, 5)
      // give -3.
      across[0] = cross(d, plate->to_frame(point));
      strip.extend(across);
    }
  }
  return strip;
}

bool plate_ends(const plate_ptr& plate, const vec_t<2>& direction, const box_t<2>& box, const vec_t<2, int>& step)
{
  KERFWORK_ASSERT_AS(length_squared(step) == 1, "sqr_len(direction)==1");
  const double m = 0.001 * plate->height;
  const vec_t<2> c = box.center(), s = box.dims();
  // The zero part of the step keeps the probe on the middle of the side. For a box 0..10 by 0..4,
  // height 3 and step (1, 0), it lands at (10.003, 2).
  const vec_t<2> p(c.x() + (s.x() / 2 + m) * step.x(), c.y() + (s.y() / 2 + m) * step.y());
  return !inside_polygons(plate->polygons, rotated(p, direction));
}

bool plate_ends(const plate_join_ptr& join, const plate_ptr& plate, const vec_t<3>& direction)
{
  KERFWORK_ASSERT_AS(std::abs(length_squared(direction) - 1) < 1e-8, "abs(sqr_len(direction)-1) < 1e-8");
  const vec_t<2> d = join_direction(join, plate);
  const box_t<1> strip = join_strip(join, plate);
  const box_t<2> box({join->box.min.x(), strip.min.x()}, {join->box.max.x(), strip.max.x()});
  const vec_t<2> p = plate->to_frame(direction);
  // Each step is turned into the plate's frame and compared with the direction there. A direction
  // along the plate normal projects to (0, 0), matches no step and ends in the throw.
  for (const vec_t<2, int>& step : {vec_t<2, int>(1, 0), vec_t<2, int>(0, 1), vec_t<2, int>(-1, 0), vec_t<2, int>(0, -1)})
    if (length_squared(rotated(vec_t<2>(step.x(), step.y()), d) - p) < 1e-8)
      return plate_ends(plate, d, box, step);
  throw data_error("plate_ends: invalid direction");
}

poly_t corner_box(const plate_corner_ptr& corner, const plate_ptr& plate)
{
  for (const plate_join_ptr& join : corner->joins) {
    if (!join->plates.contains(plate.get()))
      continue;
    const box_t<1> strip = join_strip(join, plate), along = corner->box(join->axis);
    const vec_t<2> d = join_direction(join, plate);
    const double x0 = along.min.x(), x1 = along.max.x(), y0 = strip.min.x(), y1 = strip.max.x();
    // A rotation never mirrors, so the counter-clockwise order survives.
    return {rotated({x0, y0}, d), rotated({x1, y0}, d), rotated({x1, y1}, d), rotated({x0, y1}, d)};
  }
  throw data_error("corner_box: no join found");
}

box_t<2> extend_to_plate_ends(const plate_ptr& plate, const vec_t<2>& direction, const box_t<2>& box)
{
  const double m = 0.001 * plate->height;
  // Sides are tested on the unchanged input box while only this copy grows; otherwise one grown
  // side would shift the middle probed for the next.
  box_t<2> result = box;
  for (int axis = 0; axis < 2; ++axis)
    for (int sign : {-1, 1}) {
      vec_t<2, int> step;
      step[axis] = sign;
      if (!plate_ends(plate, direction, box, step))
        continue;
      if (sign < 0)
        result.min[axis] -= m;
      else
        result.max[axis] += m;
    }
  return result;
}

box_t<1> join_interval(const plate_join_ptr& join)
{
  // A missing end corner trims nothing. A box 0..20 with end corners 3 and 2 long leaves 3..18.
  box_t<1> interval = join->box;
  if (join->ends[0])
    interval.min[0] += interval_length(join->ends[0]->box(join->axis));
  if (join->ends[1])
    interval.max[0] -= interval_length(join->ends[1]->box(join->axis));
  return interval;
}

std::vector<box_t<1>> join_segments(const plate_join_ptr& join)
{
  const box_t<1> whole = join_interval(join);
  std::vector<box_t<1>> segments;
  // Relies on the middles ascending along the axis, as nothing sorts them here. With 0..20 and
  // middles 5..7 and 12..14, the result is 0..5, 7..12 and 14..20.
  double start = whole.min.x();
  for (const plate_corner_t* middle : join->middles) {
    const box_t<1> corner = middle->box(join->axis);
    segments.emplace_back(start, corner.min.x());
    start = corner.max.x();
  }
  segments.emplace_back(start, whole.max.x());
  return segments;
}

plate_ptr plate_with_polygons(const plate_ptr& plate, const polys_t& polygons)
{
  return std::make_shared<plate_t>(0, plate->plane, plate->axes, plate->height, polygons);
}

poly_t dovetail_tail(const vec_t<2>& direction, const box_t<1>& along, const box_t<1>& across, double slope,
                     double width, double min_width, double depth)
{
  const double y0 = across.min.x(), yd = y0 + depth * interval_length(across);
  const double inset_wide = (1 - width) * interval_length(along) / 2;
  const double w0 = along.min.x() + inset_wide, w1 = along.max.x() - inset_wide;
  // Both slope and width are divisors and must not be 0. For along 0..10, across 0..4, depth 1,
  // width 0.8, min_width 0.4 and slope 1, the wide end is 1..9 and v is 4, so the narrow end
  // shrinks to 5..5 and is widened back to 3..7.
  const double v = (yd - y0) / slope;
  double n0 = w0 + v, n1 = w1 - v;
  // The narrow end's signed length: a steep inset turns it over (n1 < n0),
  // and counting that as 0 would leave it narrower than min_width, or
  // crossed.
  const double widen = std::max(0.0, (span(w0, w1) * min_width / width - (n1 - n0)) / 2);
  n0 -= widen;
  n1 += widen;
  return {rotated({n0, y0}, direction), rotated({n1, y0}, direction), rotated({w1, yd}, direction),
          rotated({w0, yd}, direction)};
}

vec_t<3> group_center(const std::vector<polymesh_ptr>& group, const std::unordered_map<polymesh_ptr, double>& weights,
                      const std::unordered_map<polymesh_ptr, vec_t<3>>& centers)
{
  double total = 0;
  vec_t<3> sum;
  for (const polymesh_ptr& piece : group) {
    const double w = weights.at(piece);
    total += w;
    sum += w * centers.at(piece);
  }
  // An empty group also has total 0, so this test prevents a division by zero.
  return total == 0 ? vec_t<3>() : sum / total;
}

}  // namespace kerfwork::plate_joinery
