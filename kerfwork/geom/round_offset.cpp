#include "kerfwork/geom/round_offset.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/split_polygons.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>

#include <algorithm>
#include <exception>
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

// The clean region shrunk by `inset` > 0.
polys_t shrunk(const polys_t& clean, double inset, int points)
{
  const bg_region input = as_polygons(clean);
  bg_region output;
  try {
    bg::buffer(input, output, bg::strategy::buffer::distance_symmetric<double>(-inset),
               bg::strategy::buffer::side_straight(), bg::strategy::buffer::join_round(points),
               bg::strategy::buffer::end_round(points), bg::strategy::buffer::point_circle(points));
  } catch (const std::exception& e) {
    throw data_error(std::string("round offset: ") + e.what());
  }
  polys_t loops;
  for (const bg_polygon& piece : output) {
    if (poly_t outline = as_loop(piece.outer()); outline.size() >= 3)
      loops.push_back(std::move(outline));
    for (const auto& inner : piece.inners())
      if (poly_t hole = as_loop(inner); hole.size() >= 3)
        loops.push_back(std::move(hole));
  }
  return loops;
}

// The space around the clean region, within its box grown by `margin` on
// every side: the box and the region's loops reversed.
polys_t complement(const polys_t& clean, double margin)
{
  box_t<2> box = bounding_box(clean);
  const vec_t<2> lo = box.min - vec_t<2>(margin, margin), hi = box.max + vec_t<2>(margin, margin);
  polys_t around{{lo, {hi.x(), lo.y()}, hi, {lo.x(), hi.y()}}};
  for (const poly_t& loop : clean)
    around.emplace_back(loop.rbegin(), loop.rend());
  return around;
}

}  // namespace

polys_t round_offset_region(const polys_t& region, double distance, int circle_points)
{
  const polys_t clean = split_polygons(region, 0);
  if (clean.empty() || distance == 0)
    return clean;
  const int points = std::max(circle_points, 8);
  if (distance < 0)
    return shrunk(clean, -distance, points);
  // Grown as the space around it shrinks: Boost.Geometry shrinks a region
  // of many short edges (the arcs of an earlier offset) in a fraction of the
  // time it takes to grow one.
  // The largest loop is the box's, which goes.
  const polys_t around = shrunk(complement(clean, 4 * distance), distance, points);
  std::size_t frame = 0;
  for (std::size_t i = 1; i < around.size(); ++i)
    if (signed_poly_area(around[i]) > signed_poly_area(around[frame]))
      frame = i;
  polys_t grown;
  for (std::size_t i = 0; i < around.size(); ++i)
    if (i != frame)
      grown.emplace_back(around[i].rbegin(), around[i].rend());
  return grown;
}

}  // namespace kerfwork
