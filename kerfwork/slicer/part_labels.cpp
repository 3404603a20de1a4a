#include "kerfwork/slicer/part_labels.h"

#include "kerfwork/base/log.h"
#include "kerfwork/base/stroke_font.h"
#include "kerfwork/geom/fits_map.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/split_polygons.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace kerfwork {

namespace {

// The boxes of the strokes already on the part, grown by `margin`, those
// that meet merged into one: a label's strokes make one box, so the room
// below is one Boolean of a few boxes, not of every stroke.
std::vector<box_t<2>> taken_boxes(const part_t& part, double margin)
{
  std::vector<box_t<2>> boxes;
  for (const poly_t& stroke : part.labels) {
    if (stroke.empty())
      continue;
    box_t<2> b = bounding_box(stroke).thickened(margin);
    for (bool merged = true; merged;) {
      merged = false;
      for (std::size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].intersects(b)) {
          b.extend(boxes[i]);
          boxes.erase(boxes.begin() + i);
          merged = true;
          break;
        }
    }
    boxes.push_back(b);
  }
  return boxes;
}

// The part's room for its label: its material less the boxes of the strokes
// already on it (the numbers of its notches), each grown by `margin`.
polys_t free_room(const part_t& part, double margin)
{
  polys_t taken;
  for (const box_t<2>& b : taken_boxes(part, margin))
    taken.push_back({b.min, {b.max.x(), b.min.y()}, b.max, {b.min.x(), b.max.y()}});
  return taken.empty() ? part.polygons : polygon_difference(part.polygons, taken);
}

// The box of the label's strokes drawn at `at` with the given size and
// direction.
box_t<2> label_box(const std::string& text, const vec_t<2>& at, double size, const vec_t<2>& dir)
{
  part_t scratch(0, 0);
  scratch.add_label(text, at.x(), at.y(), size, dir.x(), dir.y());
  return bounding_box(scratch.labels);
}

struct placement_t {
  vec_t<2> at;
  double size = 0;
};

// The label of `size` centred on `centre`, shrunk step by step until it lies
// inside the room with a tenth of its size to spare, but not below min_size
// nor below a twentieth of `size` (the fits map is close, so a label that
// needs more has no room here); size 0 when it does not fit.
placement_t fit_at(const polys_t& room, const std::string& text, const vec_t<2>& centre, double size, double min_size,
                   const vec_t<2>& dir)
{
  for (int step = 0; step < 20 && size >= min_size; ++step, size *= 0.85) {
    const box_t<2> drawn = label_box(text, vec_t<2>(0, 0), size, dir);
    const vec_t<2> at = centre - drawn.center();
    if (box_inside_polygons(room, (drawn + at).thickened(0.1 * size)))
      return {at, size};
  }
  return {};
}

// The largest label the fits maps of 32, 64, ... 1024 cells across the
// box's larger side find room for, running along `dir`: the first map with
// a fit that holds once measured exactly gives it. Maps finer than a quarter
// of min_size are not made: the smallest label already spans cells there.
placement_t largest_label(const std::string& name, const box_t<2>& box, const polys_t& room, double min_size,
                          const vec_t<2>& dir)
{
  const double w = text_width(name, 0.3);
  const vec_t<2> size = box.dims();
  const double larger = std::max(size.x(), size.y());
  if (box.empty() || !(larger > 0) || room.empty())
    return {};
  const bool across = dir.x() == 0;
  for (int n = 32; n <= 1024 && (n == 32 || larger / n >= min_size / 4); n *= 2) {
    const fits_map_t map(larger * 1.0001 / n, box, room);
    const double e = map.grid.spacing / 10;
    vec_t<2> centre;
    double scale = 0;
    map.largest_fit(across ? e : e * w, across ? e * w : e, centre, scale);
    if (scale == 0)
      continue;
    const placement_t placed = fit_at(room, name, centre, scale * 2 * e * 0.9, min_size, dir);
    if (placed.size > 0)
      return placed;
  }
  return {};
}

vec_t<2> turned(const vec_t<2>& p, double c, double s) { return {c * p.x() - s * p.y(), s * p.x() + c * p.y()}; }

// The largest label running at `angle` (radians): the search across, in the
// room turned by -angle, its place turned back.
placement_t slanted_label(const std::string& name, const polys_t& room, double min_size, double angle)
{
  const double c = std::cos(angle), s = std::sin(angle);
  polys_t turned_room = room;
  for (poly_t& poly : turned_room)
    for (vec_t<2>& p : poly)
      p = turned(p, c, -s);
  placement_t placed = largest_label(name, bounding_box(turned_room), turned_room, min_size, vec_t<2>(1, 0));
  placed.at = turned(placed.at, c, s);
  return placed;
}

// The directions (radians, in [0, pi)) of the outline's longest edge and of
// the principal axis of its points, where neither is horizontal nor upright.
std::vector<double> sliver_angles(const polys_t& polygons)
{
  std::vector<double> angles;
  double longest = 0, edge_angle = 0;
  vec_t<2> mean(0, 0);
  std::size_t count = 0;
  for (const poly_t& poly : polygons)
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const vec_t<2> d = poly[(i + 1) % poly.size()] - poly[i];
      if (length(d) > longest) {
        longest = length(d);
        edge_angle = std::atan2(d.y(), d.x());
      }
      mean += poly[i];
      ++count;
    }
  if (count < 3)
    return angles;
  mean = mean / static_cast<double>(count);
  double xx = 0, xy = 0, yy = 0;
  for (const poly_t& poly : polygons)
    for (const vec_t<2>& p : poly) {
      const vec_t<2> q = p - mean;
      xx += q.x() * q.x(), xy += q.x() * q.y(), yy += q.y() * q.y();
    }
  for (double angle : {edge_angle, 0.5 * std::atan2(2 * xy, xx - yy)}) {
    angle = std::fmod(angle + 2 * std::numbers::pi, std::numbers::pi);
    const double off_axis = std::min({angle, std::abs(angle - std::numbers::pi / 2), std::numbers::pi - angle});
    if (off_axis > 1e-3)
      angles.push_back(angle);
  }
  return angles;
}

}  // namespace

label_place_t find_label_place(const part_t& part, double min_size)
{
  if (part.name.empty())
    return {};
  const polys_t room = free_room(part, 0.25 * min_size);
  const vec_t<2> across(1, 0), upwards(0, 1);
  placement_t placed = largest_label(part.name, part.box, room, min_size, across);
  vec_t<2> dir = across;
  // A tall part, or one with no room across, may have more room upwards.
  if (placed.size == 0 || part.box.dims().y() > part.box.dims().x()) {
    const placement_t up = largest_label(part.name, part.box, room, min_size, upwards);
    if (up.size > placed.size) {
      placed = up;
      dir = upwards;
    }
  }
  // A slanted sliver (a piece notches cut off) may have room along itself
  // only: along its longest edge and its principal axis, then every 15
  // degrees between, the first that holds the label.
  std::vector<double> angles = sliver_angles(part.polygons);
  for (int degrees = 15; degrees < 180; degrees += 15)
    if (degrees != 90)
      angles.push_back(degrees * std::numbers::pi / 180);
  for (std::size_t i = 0; placed.size == 0 && i < angles.size(); ++i) {
    placed = slanted_label(part.name, room, min_size, angles[i]);
    dir = {std::cos(angles[i]), std::sin(angles[i])};
  }
  return {true, placed.at, placed.size, dir};
}

bool put_label(part_t& part, const label_place_t& place)
{
  if (!place.named)
    return true;
  if (!(place.size > 0))
    return false;
  part.add_label(part.name, place.at.x(), place.at.y(), place.size, place.dir.x(), place.dir.y());
  return true;
}

void label_part(part_t& part, double min_size)
{
  if (!put_label(part, find_label_place(part, min_size)))
    printf_flush("no room for the label of part %s\n", part.name.c_str());
}

}  // namespace kerfwork
