#pragma once
// Convex decomposition of part outlines into pieces of at most 8 vertices
// (the largest convex polygon a physics body fixture takes), and the small
// polygon tests and print helpers that go with it.

#include "kerfwork/geom/box.h"
#include "kerfwork/geom/poly.h"

#include <ostream>

namespace kerfwork {

// Polygons are counter-clockwise outlines (poly.h); vertex indices wrap
// around. The turning angle at vertex i is atan2(a x b, a . b) with
// a = p[i] - p[i-1], b = p[i+1] - p[i]: positive at a left (convex) turn.

// In place, two light passes. First shallow notches are filled: the vertex of
// least notch value h = -(a x b) with 0 <= h < e is deleted and e lowered by
// h, e starting at a tenth of the area, so at most a tenth of the area is
// added, the shallowest notches first (straight vertices, h = 0, go first of
// all). Then short edges that cut a convex corner are turned back into the
// corner while the detour through it is under hypot(1, 0.2) times the edge
// (a corner ahead of the edge's ends only: where the neighbouring lines meet
// behind the edge, as across the long edge of a thin wedge, the edge stays).
// Stops at three vertices.
// Cost: O(n^2).
void simplify_outline(poly_t& poly);

// Appends the convex pieces of the polygon (first made simple by
// polygon_union) to `out`. A greedy piece walks the outline from edge (0, 1)
// taking every vertex that keeps it convex and its new sides inside; what it
// skips becomes pockets, decomposed in turn. Pieces over 8 vertices are fanned
// by split_convex_polygon; each is then cleaned by simplify_polygon(1e-4).
// Checks its result: every piece convex ("is_convex(c)") and the pieces
// covering the outline but for a thousandth of its area ("uncovered <=
// 1e-3*area", the uncovered area being the outline's less the pieces', which
// do not overlap); internal checks "poly.size() >= 3" and "cur_list.size() >=
// 3".
// Throws: failures throw data_error (KERFWORK_ASSERT).
// Cost: about O(n^2) segment tests for n vertices.
void convexDecompExperimental(const poly_t& poly, polys_t& out);

// A fan about vertex 0 of ceil((n - 2) / (limit - 2)) pieces of at most
// `limit` vertices, the first ones a vertex smaller than the rest, sharing
// their cut edges.
// Needs limit >= 3 ("limit >= 3") and n >= 3.
polys_t split_convex_polygon(const poly_t& poly, int limit);

// Neighbours are true; otherwise the diagonal must leave k0 into the
// polygon's interior cone and meet no edge without an end at k0 or k1. Only
// k0's cone is tested.
// Indices must lie in [0, n) ("0 <= min(k0,k1) && max(k0,k1) < n").
// Cost: O(n).
bool segment_inside_polygon(const poly_t& poly, int k0, int k1);

// No turning angle below -1e-6 (the empty polygon is convex).
bool is_convex(const poly_t& poly);

// The least turning angle, 2 pi for an empty polygon.
double min_turning_angle(const poly_t& poly);

// Print helpers (numbers in the stream's current format; points as vec_t's
// operator<<, "[x,y]").

// Open, the points separated by `separator`, close.
void print_points(std::ostream& out, poly_t::const_iterator first, poly_t::const_iterator last, char open,
                  char close, const char* separator);
// Open, each polygon as print_points with '[', ']' and ", ", separated by
// `separator`, close.
void print_polygon_list(std::ostream& out, polys_t::const_iterator first, polys_t::const_iterator last, char open,
                        char close, const char* separator);
// "BOX " min " " max.
void print_box(std::ostream& out, const box_t<2>& box);

}  // namespace kerfwork
