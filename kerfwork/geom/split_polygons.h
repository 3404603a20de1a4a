#pragma once
// Region arithmetic by winding number: every union, intersection, difference
// and clean-up of the engine goes through split_polygons.
//
// The operation works on its own copy, every coordinate moved by a
// reproducible jitter below 1e-9 of the model size (std::mt19937 seeded 5489,
// made afresh per call), so shared vertices and collinear overlaps never meet
// exactly and the same input always gives the same output. Polygons with fewer
// than three points enclose nothing and are left out; a set without extent
// (empty, or all points equal) gives an empty result.
//
// Coincident edges (squares sharing a side, a notch whose side lies on the
// outline, parts that touch along an edge): the jitter leaves the two copies
// overlapping or a hair apart. split_polygons then removes the zero-width gap
// or wall between them: boundary pieces that run against each other within
// 8e-9 of the model size cancel along their common stretch, so regions that
// share an edge come out as one polygon and a notch on the outline as a notch,
// not as a hole. Loops that fit within that distance (the jumble at corners
// where several coincide) are dropped. Regions that touch at a single point
// (squares corner to corner, a corner on an edge, a hole's corner on its
// outline), which the jitter would leave joined through a neck of its size,
// come out apart: points of the result within that distance are taken as
// one, each boundary through such a point turns there into the region on its
// left, and a loop still passing it twice is cut into two. So touching
// regions are loops of their own and a hole touching its outline stays a
// hole. Inputs without such coincidences are not affected.
// split_polygons_parity does not do this.

#include "kerfwork/geom/poly.h"

namespace kerfwork {

// The boundary of {winding > depth}, where each counter-clockwise input polygon
// adds +1 inside it and each clockwise one -1. Outer boundaries come out
// counter-clockwise, holes clockwise, without self-intersection. Depth 0
// normalises one set, depth 1 intersects two clean sets, depth -1 finds where
// an inward offset folded over.
// Throws data_error on the internal assertions "delta" and "winding ==
// start_winding" (a degeneracy the jitter did not break) and the pairing's
// "failed to pair up points"; the caller's polygons are never changed.
// Cost (both): one segment tree over all edges, walked against itself to find
// every crossing once for each pair of edges, one sort of each edge's
// crossings, one tree over about half the kept pieces and one query per other
// half; split_polygons then links the kept stretches at their crossings (the
// pairing of their ends only where slivers were cancelled), the parity walk
// pairs its pieces: O(n log n + k log k) for n edges and k crossings.
polys_t split_polygons(polys_t polys, int depth);

// The boundary of {winding odd}; depth is not used.
polys_t split_polygons_parity(polys_t polys, int depth);

// split_polygons(polys, 0).
polys_t polygon_union(const polys_t& polys);
// split_polygons(a followed by b, 0).
polys_t polygon_union(const polys_t& a, const polys_t& b);
// split_polygons_parity(polys, 0).
polys_t polygon_union_parity(const polys_t& polys);
// Empty when a or b is; else split_polygons(a followed by b, 1).
polys_t polygon_intersection(const polys_t& a, const polys_t& b);
// split_polygons(a followed by every polygon of b reversed, 0).
polys_t polygon_difference(const polys_t& a, const polys_t& b);

}  // namespace kerfwork
