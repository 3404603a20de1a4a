/*
 * Finds where a dowel can run through a stack of slices and cuts the holes for it. add_dowel_holes
 * takes parts off a work list as seeds, shrinks each seed's outline to leave room for the hole,
 * and keeps the candidate whose bounding square passes through the most neighbouring slices. The
 * parts it passes leave the work list and join the seed in the partner graph. Cutting waits until
 * every seed has been tried, so the search sees uncut outlines throughout. One random generator
 * runs through the whole search, so the order of its draws affects the result.
 */
#include "kerfwork/slicer/dowel_holes.h"

#include "kerfwork/base/log.h"
#include "kerfwork/geom/constrained_delaunay.h"
#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/polygon_offset.h"
#include "kerfwork/slicer/dowels.h"
#include "kerfwork/slicer/notch_shape.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace kerfwork::slicer {

namespace {

const vec_t<3> green(0, 1, 0);

// One chosen hole. The pairs in `passes` are (slice, part) indices from slices other than the
// seed's, so the seed is kept apart and must be added again when the hole is cut.
struct dowel_hole_t {
  vec_t<2> centre;
  int lowest = 0;
  int highest = 0;
  std::set<std::pair<int, int>> passes;
  std::shared_ptr<part_t> seed;
};

// Sizes with the kerf already added: s from the dowel's diameter, w from the stock depth, r half
// of s. `tool` is the cutter's radius, not its diameter.
struct hole_shape {
  int sides;
  double s, w, r, tool;
};

hole_shape read_shape(const prop_manager& props)
{
  hole_shape h;
  h.sides = props.get<int>("dowel_sides");
  const double stock = props.get<double>("stock_depth");
  const double kerf = props.get<double>("kerf");
  double diameter = h.sides == 6 ? 0.2756 : props.get<double>("dowel_diameter");
  // make_dowels applies the same corrections, and the two must stay in step or the dowel won't
  // match its hole. With a stock depth of 0.2, a cross of diameter 0.3 is below 0.4 and becomes
  // shape 13; a diameter of 0.1 is first raised to 0.2.
  if (h.sides == 12 || h.sides == 13 || h.sides == 14) {
    if (diameter <= stock)
      diameter = stock;
    if (h.sides == 12 && diameter < 2 * stock)
      h.sides = 13;
  }
  h.s = diameter + kerf;
  h.w = stock + kerf;
  h.r = h.s / 2;
  h.tool = props.get<double>("tool_diameter") / 2;
  return h;
}

polys_t hole_outline(const hole_shape& h, const vec_t<2>& c)
{
  polys_t out;
  switch (h.sides) {
  case 4: rectangle_outline(c, h.s, h.s, h.tool, out); break;
  case 13: rectangle_outline(c, h.s, h.w, h.tool, out); break;
  case 14: rectangle_outline(c, h.w, h.s, h.tool, out); break;
  case 12: cross_outline(c, h.s, h.w, h.tool, out); break;
  default: {
    poly_t ngon;
    // The negative sweep makes the n-gon clockwise, like the rectangle and cross outlines.
    append_arc(ngon, c, {h.r, 0}, h.sides, -2 * std::numbers::pi);
    ngon.pop_back();  // the closing repeat of the first corner
    out.push_back(std::move(ngon));
  }
  }
  return out;
}

// A random point of the triangulated region, area-weighted.
vec_t<2> random_point(const std::vector<std::array<vec_t<2>, 3>>& triangles, const std::vector<double>& area_sum,
                      std::mt19937& random)
{
  // Picks a triangle in proportion to its area. Areas 2, 1 and 3 give the running sums 2, 3 and 6;
  // a draw of 2.5 lands on index 1. The clamp keeps the index valid if the search runs off the
  // end.
  const double at = std::uniform_real_distribution<double>(0, area_sum.back())(random);
  const std::size_t k = std::min<std::size_t>(std::lower_bound(area_sum.begin(), area_sum.end(), at) - area_sum.begin(),
                                              triangles.size() - 1);
  std::uniform_real_distribution<double> unit(0, 1);
  double a = unit(random), b = unit(random);
  // Two free weights cover a parallelogram; folding the far half back keeps the point in the
  // triangle and the spread even. Weights 0.7 and 0.6 become 0.3 and 0.4, leaving 0.3 for the
  // third corner.
  if (a + b >= 1) {
    a = 1 - a;
    b = 1 - b;
  }
  const auto& t = triangles[k];
  return a * t[0] + b * t[1] + (1 - a - b) * t[2];
}

// Both walks start next to slice s, so s itself is never in the result. Each slice adds at most
// one part, which lets callers read the set's size as a number of slices.
std::set<std::pair<int, int>> reach_of(const std::vector<std::shared_ptr<slice_t>>& slices, int s, const box_t<2>& box)
{
  std::set<std::pair<int, int>> reached;
  walk_slices(slices, s - 1, -1, box, reached);
  walk_slices(slices, s + 1, +1, box, reached);
  return reached;
}

}  // namespace

std::vector<std::array<vec_t<2>, 3>> triangulate_polygons(const polys_t& region, std::mt19937& random,
                                                          std::vector<double>& area_sum)
{
  std::vector<vec_t<2>> points;
  std::vector<vec_t<2, int>> edges;
  box_t<2> box;
  for (const poly_t& poly : region) {
    const int first = static_cast<int>(points.size());
    for (std::size_t i = 0; i < poly.size(); ++i) {
      points.push_back(poly[i]);
      box.extend(poly[i]);
      // The last edge closes on this polygon's own first corner, hence the offset `first` into the
      // shared point list.
      const int next = i + 1 < poly.size() ? first + static_cast<int>(i) + 1 : first;
      edges.push_back({first + static_cast<int>(i), next});
    }
  }
  const vec_t<2> size = box.dims();
  // The jitter scales with the region, at most 0.00001 for one 10 wide. It breaks up exactly
  // aligned or cocircular corners, which are degenerate cases for a Delaunay triangulation.
  const double eps = 1e-6 * std::max(size.x(), size.y());
  std::uniform_real_distribution<double> jitter(-eps, eps);
  for (vec_t<2>& p : points) {
    p.x() += jitter(random);
    p.y() += jitter(random);
  }
  std::vector<vec_t<2>> holes;
  std::size_t first = 0;
  for (const poly_t& poly : region) {
    if (poly.size() >= 3) {
      const vec_t<2> p0 = points[first], p1 = points[first + 1], p2 = points[first + 2];
      const vec_t<2> s = normalized(p2 - p1) + normalized(p1 - p0);
      // The normal points to the right of travel: heading along +x it is (0, -1). That side is
      // outside a counter-clockwise boundary and inside a clockwise hole, so one formula serves
      // both.
      const vec_t<2> n = normalized(vec_t<2>(s.y(), -s.x()));
      holes.push_back(p1 + 1e-6 * std::max(length(p2 - p1), length(p1 - p0)) * n);
    }
    // Polygons too short for a hole point still have corners in `points`, so the offset moves past
    // them too.
    first += poly.size();
  }
  const auto triangles = constrained_delaunay_nointersection(points, edges, true, holes);
  std::vector<std::array<vec_t<2>, 3>> out;
  area_sum.clear();
  double sum = 0;
  for (const auto& t : triangles) {
    out.push_back({points[t[0]], points[t[1]], points[t[2]]});
    // The absolute value makes the sum independent of triangle winding and never decreasing, as
    // the binary search in random_point requires.
    sum += std::abs(cross(points[t[1]] - points[t[0]], points[t[2]] - points[t[0]])) / 2;
    area_sum.push_back(sum);
  }
  return out;
}

void walk_slices(const std::vector<std::shared_ptr<slice_t>>& slices, int from, int step, const box_t<2>& box,
                 std::set<std::pair<int, int>>& reached)
{
  for (int i = from; i >= 0 && i < static_cast<int>(slices.size()); i += step) {
    const int part = part_containing_box(*slices[i], box);
    // A gap ends the walk, even if slices beyond it would fit, because a dowel needs an unbroken
    // run.
    if (part < 0)
      return;
    reached.insert({i, part});
  }
}

vec_t<2> polygons_centroid(const polys_t& polys) { return polys_centroid(polys); }

namespace {

// Parts no dowel has reached yet, by slice; seeds are taken in ascending
// order so the holes never depend on a container's order.
using parts_left_t = std::map<int, std::set<int>>;

// A slice without parts gets no entry, so every set in the list starts with at least one seed.
parts_left_t all_parts(const std::vector<std::shared_ptr<slice_t>>& slices)
{
  parts_left_t work;
  for (std::size_t i = 0; i < slices.size(); ++i)
    for (std::size_t p = 0; p < slices[i]->parts.size(); ++p)
      work[static_cast<int>(i)].insert(static_cast<int>(p));
  return work;
}

// A hole position and the parts of other slices its hole passes.
struct placement_t {
  vec_t<2> centre;
  std::set<std::pair<int, int>> reached;
};

// The best of up to 32 candidates for the seed's hole (the centroid first,
// then random points of the shrunk region), stopping once a hole reaches
// every other slice. Nothing reached when no candidate reaches a part.
placement_t best_placement(const std::vector<std::shared_ptr<slice_t>>& slices, int s, const part_t& seed,
                           const polys_t& shrunk, double r, std::mt19937& random)
{
  // With a single slice this is 0, the loop never runs, and the seed is reported as missed.
  const std::size_t others = slices.size() - 1;
  std::vector<double> area_sum;
  const auto triangles = triangulate_polygons(shrunk, random, area_sum);

  const auto box_at = [&](const vec_t<2>& c) { return box_t<2>(c - vec_t<2>(r, r), c + vec_t<2>(r, r)); };
  placement_t best;
  for (int k = 0; k < 32 && best.reached.size() < others; ++k) {
    vec_t<2> c;
    if (k == 0) {
      c = polygons_centroid(seed.polygons);
      // The centroid of a concave or pierced part can lie outside its material, so it is checked
      // before use.
      if (part_containing_box(*slices[s], box_at(c)) < 0)
        continue;
    } else {
      // There is nothing to draw from, and that won't change for later candidates, so the search
      // stops instead of skipping one.
      if (triangles.empty() || !(area_sum.back() > 0))
        break;
      c = random_point(triangles, area_sum, random);
    }
    auto reached = reach_of(slices, s, box_at(c));
    // Only a strictly longer reach replaces the best, so on a tie the earlier candidate stays, the
    // centroid first of all.
    if (reached.size() > best.reached.size()) {
      best.reached = std::move(reached);
      best.centre = c;
    }
  }
  return best;
}

// The seed's hole: joins the seed with every part it passes in `graph` and
// takes those parts off the work list, so none of them seeds a hole of its
// own.
dowel_hole_t claim_reached_parts(const std::vector<std::shared_ptr<slice_t>>& slices, int s,
                                 const std::shared_ptr<part_t>& seed, placement_t best, parts_left_t& work,
                                 partner_graph_t& graph)
{
  dowel_hole_t hole{best.centre, s, s, std::move(best.reached), seed};
  for (const auto& [slice, part] : hole.passes) {
    hole.lowest = std::min(hole.lowest, slice);
    hole.highest = std::max(hole.highest, slice);
    graph.join(slices[slice]->parts[part].get(), seed.get());
    // Slices already taken as seeds are no longer in the list. Emptied entries are removed so that
    // the main loop never meets a slice without seeds.
    const auto left = work.find(slice);
    if (left != work.end()) {
      left->second.erase(part);
      if (left->second.empty())
        work.erase(left);
    }
  }
  return hole;
}

// Cuts every hole into its seed and the parts it passes, and records its
// centre in their joint points.
void cut_holes(const std::vector<std::shared_ptr<slice_t>>& slices, const hole_shape& shape,
               const std::vector<dowel_hole_t>& holes)
{
  for (const dowel_hole_t& hole : holes) {
    const polys_t outline = hole_outline(shape, hole.centre);
    std::vector<part_t*> parts = {hole.seed.get()};
    for (const auto& [slice, part] : hole.passes)
      parts.push_back(slices[slice]->parts[part].get());
    for (part_t* part : parts) {
      for (const poly_t& poly : outline)
        part->install_polygon(poly, green, 0);
      part->joint_points.push_back(hole.centre);
    }
  }
}

}  // namespace

void add_dowel_holes(const std::vector<std::shared_ptr<slice_t>>& slices, const prop_manager& props,
                     partner_graph_t& graph)
{
  const hole_shape shape = read_shape(props);
  const double border = props.get<double>("dowel_border_tolerance");
  const double area_tolerance = props.get<double>("dowel_area_tolerance");
  std::mt19937 random(1023);

  parts_left_t work = all_parts(slices);
  std::vector<dowel_hole_t> holes;
  while (!work.empty()) {
    const int s = work.begin()->first;
    // Moving the seeds out and erasing the entry first lets claim_reached_parts edit `work` during
    // the loop. It also shrinks the list on every round, so the loop ends even when no seed finds
    // a hole.
    const std::set<int> seeds = std::move(work.begin()->second);
    work.erase(work.begin());
    for (const int p : seeds) {
      const auto& seed = slices[s]->parts[p];
      const polys_t shrunk = polygons_offset(seed->polygons, -(shape.r + border), false);
      // The room left for the centre is measured against the hole's circle. With r = 0.125 and a
      // tolerance of 5, a shrunk region below about 0.245 is skipped.
      if (signed_area(shrunk) < area_tolerance * std::numbers::pi * shape.r * shape.r) {
        printf_flush("part %stoo small; skipping\n", seed->name.c_str());
        continue;
      }
      placement_t best = best_placement(slices, s, *seed, shrunk, shape.r, random);
      if (best.reached.empty()) {
        printf_flush("missed %s\n", seed->name.c_str());
        continue;
      }
      holes.push_back(claim_reached_parts(slices, s, seed, std::move(best), work, graph));
    }
  }
  cut_holes(slices, shape, holes);
}

}  // namespace kerfwork::slicer
