#pragma once
// Where along a line, or where in a region, something fits; and the vertex
// reduction of outlines.
//
// Errors of the Boolean operations pass through as data_error.

#include "kerfwork/base/vec.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/interval.h"
#include "kerfwork/geom/poly.h"

#include <utility>
#include <vector>

namespace kerfwork {

// The crossings, in edge order, of the line o + t d (d of any length, not zero)
// with the polygon's edges; always even in number. The line is read as moved
// left of d by an infinitesimal amount, decided exactly by each corner's side:
// a corner on the line counts as right of it, so a line through a corner the
// outline crosses it at crosses once there, one through a tip touching it from
// the right twice (an interval of no length), one along an edge or through a tip
// on its left not at all. A polygon without extent throws degeneracy_error
// "polygon_line_intersection_helper: no clear line through the polygon". Needs
// more than two points (assertion "poly.size() > 2"). Costs O(n).
std::vector<vec_t<2>> polygon_line_intersection_helper(const poly_t& poly, const vec_t<2>& origin,
                                                       const vec_t<2>& direction);

// The parameter intervals of the line inside the polygon, or inside the set
// (the crossings of all its polygons together).
intervals_t polygon_line_intervals(const poly_t& poly, const vec_t<2>& origin, const vec_t<2>& direction);
intervals_t polygon_line_intervals(const polys_t& polys, const vec_t<2>& origin, const vec_t<2>& direction);

// Whether a line within w of the line o + t d (d of any length) may meet the
// box: false only where the whole box lies farther from it, by a margin far
// above rounding, so that polygon_line_intervals along any such line of
// polygons within the box are empty. O(1): prunes the polygons a notch line
// cannot reach before their edges are walked.
bool line_band_may_meet(const box_t<2>& box, const vec_t<2>& origin, const vec_t<2>& direction, double w);

// The parameters at which both sides of the strip between the line and its copy
// w to the right lie inside and no edge enters the strip.
intervals_t polygon_strip_intervals(const polys_t& polys, const vec_t<2>& origin, const vec_t<2>& direction,
                                    double width);

// Drops points whose unit directions in and out differ by at most x, and points
// nearer than x times the polygon's size to the point before, until nothing
// changes; may return an empty polygon.
poly_t simplify_polygon(const poly_t& poly, double tolerance);

// Each simplified, then the polygons whose area is at most x^2 times the net
// area removed (the last one takes the place of a removed one).
polys_t simplify_polygons(const polys_t& polys, double tolerance);

// The centres at which a w x h axis-aligned rectangle fits inside the region
// (one Boolean difference of a hull per edge).
polys_t minkowski_minus_rectangle(const polys_t& polys, double width, double height);

// (scale, centre x, centre y) of the largest rectangle of w x h scaled that
// fits, by bisection until hi <= (1 + tol) lo; scale 0 (and the first point)
// when none fits. Needs a non-empty first polygon (assertion "polys.size() &&
// polys[0].size()").
vec_t<3> largest_rectangle_in_polygon(const polys_t& polys, double width, double height, double tolerance);

// The counter-clockwise rectangle c +- (a, b).
poly_t rectangle_polygon(const vec_t<2>& centre, double half_width, double half_height);

// A centre near the target at which the rectangle fits, searched in windows of
// 4, 8 and 16 times its size (each window announced on the log's output as
// "scale <k>").
// (found, centre); when nothing fits, (false, the start point).
std::pair<bool, vec_t<2>> place_rectangle_near(const polys_t& polys, double width, double height,
                                               const vec_t<2>& target);

}  // namespace kerfwork
