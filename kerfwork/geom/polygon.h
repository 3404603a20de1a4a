#pragma once
// Measures and tests of polygons and polygon sets (poly.h): signed area,
// centroid, perimeter, crossing-parity inside tests, self-intersection, box
// containment, distances and closest points, and the segment tree over a set's
// edges.
//
// Orientation: counter-clockwise is positive. Only signed_poly_area and
// polygon_distance skip a repeated closing point (exact equality); everything
// else sees it as a zero-length edge. Inside tests count crossings of a long
// ray with segment_intersection answer 1, without tolerance: boundary points
// and rays through vertices fall as the count falls.
//
// Costs: linear in the edges, except poly_self_intersects (n log n through a
// segment tree) and polygon_distance (product of the sizes). Throws only
// data_error from the assertions "poly.size() > 1" (polygon_closest_point) and
// "pa.size() && pb.size()" (polygon_distance). Empty inputs give 0, false,
// 1e10 or (0, 0).

#include "kerfwork/base/vec.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/geom/poly.h"

#include <memory>
#include <utility>
#include <vector>

namespace kerfwork {

double signed_poly_area(const poly_t& poly);
double signed_area(const polys_t& polys);
double poly_area(const poly_t& poly);
// The net area |outer - holes|.
double polys_area(const polys_t& polys);

// Area centroids; a set's holes subtract. Zero area gives non-finite values.
vec_t<2> poly_centroid(const poly_t& poly);
vec_t<2> polys_centroid(const polys_t& polys);

// All n edges, the closing edge included.
double poly_perimeter(const poly_t& poly);
double polys_perimeter(const polys_t& polys);

// Crossing parity of the ray p -> p + (1e10, 1e11).
bool point_inside_polygon(const poly_t& poly, const vec_t<2>& p);
bool inside_polygons(const polys_t& polys, const vec_t<2>& p);
// a's first point lies inside b (ray towards (sin 1, cos 1) * 1e6); a caller
// needing all of a inside must know that the two do not cross.
bool inside_polygon(const poly_t& a, const poly_t& b);

// The pieces of a clean region (counter-clockwise outlines, clockwise holes,
// none crossing): each outline, in the order given, followed by the holes
// whose first point the smallest outline around it holds. A hole in no
// outline is left out. Cost: the holes times the outlines' points.
std::vector<polys_t> region_pieces(const polys_t& region);

// Two non-adjacent edges cross or overlap collinearly.
bool poly_self_intersects(const poly_t& poly);
// Every pair (i, j), i < j, of non-adjacent edges that cross or overlap
// collinearly, or come nearer than `tolerance` (an end of one within it of
// the other), edge i running from point i to point i + 1 (the last edge
// closing the polygon); none for fewer than four points. The pairs come
// sorted.
std::vector<std::pair<std::size_t, std::size_t>> poly_self_crossings(const poly_t& poly, double tolerance = 0);

// The closed box lies inside the region: its min corner is inside and no edge
// touches or crosses it.
bool box_inside_polygons(const polys_t& polys, const box_t<2>& box);

// Least distance to the edges, capped at 1e10 (also for no edges).
double point_polygon_distance(const poly_t& poly, const vec_t<2>& p);
double point_polygon_distance(const std::vector<vec_t<3>>& poly, const vec_t<3>& p);
double point_polygons_distance(const polys_t& polys, const vec_t<2>& p);
double point_polygons_distance(const std::vector<std::vector<vec_t<3>>>& polys, const vec_t<3>& p);

// Distance, negative inside.
double polygon_signed_distance(const poly_t& poly, const vec_t<2>& p);
double polygon_signed_distance(const polys_t& polys, const vec_t<2>& p);

// Nearest boundary point; edges from the closing edge on, ties keep the
// earlier edge; (0, 0) when nothing lies within 1e5.
vec_t<2> polygon_closest_point(const poly_t& poly, const vec_t<2>& p);
vec_t<2> polygons_closest_point(const polys_t& polys, const vec_t<2>& p);

// Least vertex/edge distance between the two boundaries; `segment` receives
// the nearest pair, from pa's side to pb's. Crossing boundaries are not
// detected.
double polygon_distance(const poly_t& pa, const poly_t& pb, segment_t& segment);

// The edges (p[i-1], p[i]) of every polygon with at least two points, in set
// order: the edge ending at point i of polygon j is element
// (points of polygons 0..j-1) + i when no polygon has exactly one point.
std::vector<segment_t> polygon_edges(const polys_t& polys);
std::shared_ptr<abb_tree_t<2, 1>> polygon_segment_tree(const polys_t& polys);

}  // namespace kerfwork
