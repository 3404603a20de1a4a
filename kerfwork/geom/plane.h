#pragma once
// kerfwork::plane_t and the engine's plane operations: distances, projection,
// segment/line and triangle crossings, and the least-squares point of a set of
// planes.
//
// A plane is a point o and a normal n that need not have unit length; every
// operation divides by |n| or n.n where length matters, except the 1e-8
// parallel tolerance of intersect_segment_plane, which applies to the raw n.
// A zero normal gives NaN or infinity, never an exception. All operations are
// O(1) except least_squares_point (one SVD of an m x 3 matrix, O(m)).

#include "kerfwork/base/vec.h"
#include "kerfwork/geom/geom_helpers.h"

#include <vector>

namespace kerfwork {

struct plane_t {
  vec_t<3> o;
  vec_t<3> n;
};

// ((o - p).n) / |n|: positive on the side that n points away from.
double plane_signed_distance(const vec_t<3>& p, const plane_t& plane);
double plane_distance(const vec_t<3>& p, const plane_t& plane);

// p - ((p - o).n / n.n) n.
vec_t<3> project_onto_plane(const plane_t& plane, const vec_t<3>& p);

// Crossing of the segment p0-p1 with the plane. With c = (p1 - p0).n:
// |c| < 1e-8 gives 2 when p0 lies exactly in the plane, else 0, and leaves
// *out alone; otherwise *out (when given) receives the crossing of the carrying
// line and the answer is 1 when it lies on the segment (ends included), else 0.
int intersect_segment_plane(vec_t<3>* out, const vec_t<3>& p0, const vec_t<3>& p1, const plane_t& plane);

// Crossing of the line through p0 and p1 with the plane, wherever it lies on
// the line. A line in the plane gives (+inf, +inf, +inf); a line parallel to
// the plane and off it has no crossing and gives (NaN, NaN, NaN). Callers tell
// the cases apart with is_finite and std::isnan.
vec_t<3> line_plane_intersection(const plane_t& plane, const vec_t<3>& p0, const vec_t<3>& p1);

// Cuts a triangle with the plane. False when all corners lie on one side (or
// all in the plane). Otherwise `out` runs from the crossing on the first to the
// crossing on the second edge at the lone corner (the corner on the other
// side): for lone p0 the edges (p0,p1), (p0,p2); for p1 (p1,p0), (p1,p2); for
// p2 (p2,p0), (p2,p1). Throws degeneracy_error "is_intersect_triangle_plane:
// degenerate triangle/plane intersection: d0 d1 d2" when a corner lies within
// 1e-11 of the largest corner distance of the plane.
bool is_intersect_triangle_plane(const triangle_t& tri, const plane_t& plane, segment3_t& out);

// The point that best satisfies n_i.(x - o_i) = 0 in the least-squares sense,
// of minimum distance from the centroid c of the plane points: singular
// values below `tol` are dropped, so unconstrained directions stay at c.
// *singular_product (when given) receives the product of the singular values
// (1 for no plane). An empty list gives (0, 0, 0).
vec_t<3> least_squares_point(const std::vector<plane_t>& planes, double tol, double* singular_product = nullptr);

}  // namespace kerfwork
