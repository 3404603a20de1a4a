#pragma once
// The flat spider as it is cut from sheet stock: a star of arms ending in
// discs, with fold lines and flexure slots at the hinges. All shapes are 2-D
// and counter-clockwise.

#include "kerfwork/edge_joinery/spider_joinery.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/geom/poly.h"

#include <memory>
#include <vector>

namespace kerfwork::edge_joinery {

// The rectangle of the given width running `length` from start along the
// unit direction d: start - (width/2) p, start + length d - (width/2) p,
// start + length d + (width/2) p, start + (width/2) p, with p = (-d.y, d.x).
// O(1).
poly_t strip_polygon(const vec_t<2>& start, const vec_t<2>& d, double width, double length);

// 30 + extra points center + r (cos(2 pi i / 30), sin(2 pi i / 30)), i = 0,
// 1, ...; r = radius / cos(pi / 30) when circumscribed (the polygon then
// holds the circle), else radius. extra = 1 repeats the first point at the
// end; no points when 30 + extra is not positive. O(30 + extra).
poly_t circle_polygon(const vec_t<2>& center, double radius, bool circumscribed, int extra);

// A hinge along P-Q: the fold lines P-A and B-Q, A and B the ends of the
// middle `fraction` of the line, added to the part's label polylines in red;
// when width is not 0 the middle is also cut out as a slot of that width
// (appended to holes; along (1, 0) when A = B). O(1).
void add_hinge(polys_t& holes, part_t& part, const vec_t<2>& p, const vec_t<2>& q, double width, double fraction);

struct spider_part_sizes_t {
  double width = 0;          // arm width
  double disc_radius = 0;    // of the end discs
  double hole_radius = 0;    // of the holes in them; 0 for none
  double flexure_width = 0;  // of the hinge slots; 0 for fold lines only
  double flexure_fraction = 0;
};

// The flat part of `spider` (no text label): its arms drawn in the plane
// across its normal (frame from the coordinate axis of the normal's smallest
// component), each a strip from just behind the centre to the arm's length
// with a disc there, united into blue outlines; then the holes of the discs
// and the hinge slots subtracted; fold lines at both hinges. What the
// region arithmetic throws. O(arms log arms) for the union.
std::shared_ptr<part_t> spider_part(const spider_t& spider, const spider_part_sizes_t& sizes);

// The sizes of a spider's flat part from the joinery's spider_width and
// spider_diameter_over_width and its manager's spider_hole_diameter_over_width,
// flexure_width_over_depth x stock_depth and flexure_fraction. Throws the
// manager's data_error for a missing key and data_error "spider parts: sizes
// must be finite, not %g" for one that is not a finite number. O(1).
spider_part_sizes_t spider_part_sizes(const spider_joinery_t& joinery);

// The parts to cut, one per spider with arms, in vertex index order:
// spiders with as many arms share one part (the shape of the first of them).
// What spider_part throws. O(spiders + the parts' unions).
std::vector<std::shared_ptr<part_t>> spider_parts(const spider_joinery_t& joinery, const spider_part_sizes_t& sizes);

}  // namespace kerfwork::edge_joinery
