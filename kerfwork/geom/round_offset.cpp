#include "kerfwork/geom/round_offset.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/boost_geometry.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/split_polygons.h"

#include <algorithm>
#include <exception>
#include <numbers>
#include <vector>

namespace kerfwork {

namespace {

namespace bg = boost::geometry;
using bg_point = bg::model::d2::point_xy<double>;
using bg_polygon = bg::model::polygon<bg_point, false>;  // outer ring counter-clockwise
using bg_region = bg::model::multi_polygon<bg_polygon>;

template <typename Ring>
void append_closed(Ring& ring, const poly_t& loop)
{
  for (const vec_t<2>& p : loop)
    bg::append(ring, bg_point(p.x(), p.y()));
  bg::append(ring, bg_point(loop.front().x(), loop.front().y()));
}

// A clean region as Boost.Geometry's polygons: each outline with its holes.
bg_region as_polygons(const polys_t& clean)
{
  bg_region region;
  for (const polys_t& piece : region_pieces(clean)) {
    region.emplace_back();
    append_closed(region.back().outer(), piece[0]);
    for (std::size_t h = 1; h < piece.size(); ++h) {
      region.back().inners().emplace_back();
      append_closed(region.back().inners().back(), piece[h]);
    }
  }
  return region;
}

template <typename Ring>
poly_t as_loop(const Ring& ring)
{
  poly_t loop;
  for (const bg_point& p : ring)
    loop.emplace_back(p.x(), p.y());
  if (loop.size() > 1 && loop.front() == loop.back())
    loop.pop_back();
  return loop;
}

// The clean region offset by `distance`, in a frame where its box is
// `frame_size` across about the origin: Boost.Geometry's buffer compares
// with tolerances of its own, and leaves specks on a region a few units
// across that it does not leave on the same region larger.
constexpr double frame_size = 1000;

polys_t buffered(const polys_t& clean, double distance, int points)
{
  const box_t<2> box = bounding_box(clean);
  const vec_t<2> centre = (box.min + box.max) / 2;
  const double side = std::max(box.dims().x(), box.dims().y());
  const double scale = side > 0 ? frame_size / side : 1.0;
  polys_t framed = clean;
  for (poly_t& loop : framed)
    for (vec_t<2>& p : loop)
      p = (p - centre) * scale;
  const bg_region input = as_polygons(framed);
  bg_region output;
  try {
    bg::buffer(input, output, bg::strategy::buffer::distance_symmetric<double>(distance * scale),
               bg::strategy::buffer::side_straight(), bg::strategy::buffer::join_round(points),
               bg::strategy::buffer::end_round(points), bg::strategy::buffer::point_circle(points));
  } catch (const std::exception& e) {
    throw data_error(std::string("round offset: ") + e.what());
  }
  polys_t loops;
  const auto unframed = [&](poly_t loop) {
    for (vec_t<2>& p : loop)
      p = p / scale + centre;
    return loop;
  };
  for (const bg_polygon& piece : output) {
    if (poly_t outline = as_loop(piece.outer()); outline.size() >= 3)
      loops.push_back(unframed(std::move(outline)));
    for (const auto& inner : piece.inners())
      if (poly_t hole = as_loop(inner); hole.size() >= 3)
        loops.push_back(unframed(std::move(hole)));
  }
  return loops;
}

// Whether `offset` has an area the offset of `clean` by `distance` can have:
// growing keeps the region, shrinking keeps at most the region, and either
// changes it by at most a band along its loops and a disc per loop (the
// arcs round each loop's corners turn it once). Where the buffer meets a
// degeneracy (arcs that touch exactly) it may return part of the region with
// no error.
bool plausible_offset(const polys_t& clean, const polys_t& offset, double distance)
{
  const double area = polys_area(clean), band = polys_perimeter(clean) * std::abs(distance);
  const double discs = std::numbers::pi * distance * distance * double(clean.size());
  const double slack = 1e-6 * (area + band), result = polys_area(offset);
  if (distance > 0)
    return result >= area - slack && result <= area + band + discs + slack;
  return result <= area + slack && result >= area - band - discs - slack;
}

}  // namespace

polys_t round_offset_region(const polys_t& region, double distance, int circle_points)
{
  return round_offset_clean_region(split_polygons(region, 0), distance, circle_points);
}

polys_t round_offset_clean_region(const polys_t& clean, double distance, int circle_points)
{
  if (clean.empty() || distance == 0)
    return clean;
  const int points = std::max(circle_points, 8);
  // A distance a ten-thousandth off moves the arcs off such a touch.
  for (const double nudge : {1.0, 1 + 1e-4, 1 - 1e-4})
    if (polys_t offset = buffered(clean, distance * nudge, points); plausible_offset(clean, offset, distance * nudge))
      return offset;
  throw data_error("round offset: the buffer lost part of the region");
}

}  // namespace kerfwork
