#pragma once
// Offsets of polygons and open polylines. Every edge moves to its right-hand
// side, along (d.y, -d.x) for its unit direction d: a positive distance grows a
// counter-clockwise outline and shrinks a clockwise hole. Self-intersections of
// the result are not removed; pass it through split_polygons for a clean
// region.
//
// Zero-length edges count as running along (1, 0). All costs are linear
// (the mitred forms test each dropped point's neighbours again); failures
// throw data_error and change nothing.

#include "kerfwork/geom/poly.h"

namespace kerfwork {

// The polygon offset by x = distance:
// - vertex mode (use_lines false): every point moves to where its two offset
//   edges meet (the plain normal offset for collinear or reversed edges); n
//   points out.
// - line mode (true): one line per edge, from the closing edge on; one pass
//   drops lines that repeat the direction of the line kept before them
//   (within 1e-3) or whose offset edge has no positive length (unless the
//   neighbours face each other); the result has one point per remaining
//   line, starting at the corner before the first, and is empty below three
//   lines.
// Needs n >= 3 (assertion "n >= 3"); in line mode two remaining consecutive
// lines that are exactly parallel fail the 2x2 inverse (assertion "d").
// The set forms offset each polygon in order and drop empty results.
poly_t polygon_offset(const poly_t& poly, double distance, bool use_lines);
polys_t polygons_offset(const polys_t& polys, double distance, bool use_lines);

// Vertex mode with every move capped at |x| * max(sqrt 2, limit), without
// swallowtails and spurs, which edges shorter than the moves of their
// corners along them leave:
// - a swallowtail: a run of moved edges pointing against the edges they were
//   moved from, whose neighbours cross; the crossing takes the run's points
//   (the region arithmetic cuts the outline there too, but keeps the run's
//   loop as a hole or a speck);
// - a spur: where the moved outline turns back by more than a right angle
//   and its two edges there run along each other within a millionth of the
//   larger side of the box (of the polygon; of the set for the set form),
//   as beside a concave corner whose mitre lands beyond a point on the line
//   of its edges; the turning point goes and its nearer neighbour moves to
//   where that neighbour's other edge meets the far edge (it stays where the
//   two are within a thousandth of parallel, or meet farther from it than
//   the turning point). The region arithmetic cannot resolve a spur of no
//   width.
// Fewer than n points may come out.
poly_t miter_offset_polygon(const poly_t& poly, double distance, double limit);
polys_t miter_offset_polygons(const polys_t& polys, double distance, double limit);

// The ends move straight out from their segment, inner points as in vertex
// mode.
// Needs n >= 2 ("n >= 2").
poly_t open_polygon_offset(const poly_t& polyline, double distance);

}  // namespace kerfwork
