#pragma once
// Constrained Delaunay triangulation of 2-D points with edges that must
// appear, trimmed to the inside of the constraint loops.

#include "kerfwork/base/vec.h"

#include <vector>

namespace kerfwork {

// Triangles as index triples, counter-clockwise:
// - Points are inserted in order; a point equal to an earlier one shares its
//   vertex and the vertex answers to the later index.
// - Constraints are index pairs. Where two cross, the crossing becomes a new
//   vertex: its point is appended to `points` (indices continue after the
//   given ones) and the constraint is kept as its pieces.
// - Triangles that contain a seed point are left out.
// - `constraints` is replaced by the constrained edges of the result, each
//   once, as (smaller, larger) pairs in the order the triangles meet them.
// - With remove_outside, triangles are peeled from the outside inwards across
//   every boundary edge that is not constrained, until none is left to peel:
//   what remains lies inside closed constraint loops. A seed's triangle opens
//   its loop to the peeling.
// Fewer than three points, or all collinear, give no triangles.
// A constraint index outside the points fails the assertion "valid_index(c[0])
// && valid_index(c[1])"; failures throw data_error.
// Cost: CGAL's insertion (about n log n for n points, more for many crossings)
// and linear peeling.
std::vector<vec_t<3, int>> constrained_delaunay_nointersection(std::vector<vec_t<2>>& points,
                                                               std::vector<vec_t<2, int>>& constraints,
                                                               bool remove_outside,
                                                               const std::vector<vec_t<2>>& seeds);

// The checking form takes its inputs by value (copies them) and asserts
// "varpoints.size() == points.size()": the constraints must not cross, so
// every index of the result refers to an input point. Failures throw
// data_error.
std::vector<vec_t<3, int>> constrained_delaunay_nointersection(const std::vector<vec_t<2>>& points,
                                                               const std::vector<vec_t<2, int>>& constraints,
                                                               bool remove_outside,
                                                               const std::vector<vec_t<2>>& seeds);

}  // namespace kerfwork
