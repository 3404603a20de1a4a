#pragma once
// Point, segment and line primitives in two and three dimensions: crossing of
// 2-D segments, projections, closest points and distances, the Chebyshev
// distance to a segment, the meeting of 2-D segments within a tolerance, 3-D segment/segment and line/line distances, 2-D line
// intersection, the same-side test and the ray/box slab test.
//
// A segment is seg_t<D> (p0, p1), d = p1 - p0; a line is given by two distinct
// points of it. All functions are O(1), keep no state and do not allocate;
// only line_intersection throws (degeneracy_error "lines are parallel").
// Distances to a zero-length line divide by zero (NaN or infinity).

#include "kerfwork/base/vec.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/geom_helpers.h"

#include <utility>

namespace kerfwork {

// Crossing of segment a = p1-p2 with segment b = p3-p4: 0 no contact, 1 a
// crossing (ends included; *out receives it), 2 collinear and overlapping
// (*out untouched).
int segment_intersection(const vec_t<2>& p1, const vec_t<2>& p2, const vec_t<2>& p3, const vec_t<2>& p4,
                         vec_t<2>& out);

// Whether 2-D segments s and t cross, touch or overlap, or an end of one
// lies nearer than `tolerance` to the other (never, for a tolerance of 0
// or less, unless they meet).
bool segments_meet(const seg_t<2>& s, const seg_t<2>& t, double tolerance);

// Parameters of the crossing of the carrying lines of a = p1-p2 and b = p3-p4:
// ta along a (0 at p1), tb along b (0 at p3), not limited to [0, 1]. False,
// leaving both alone, when the lines are exactly parallel.
bool line_crossing_parameters(const vec_t<2>& p1, const vec_t<2>& p2, const vec_t<2>& p3, const vec_t<2>& p4,
                              double& ta, double& tb);

// Parameter of q's projection on the carrying line (0 at p0, 1 at p1), not
// clamped; 0 for a zero-length segment.
template <int D>
double segment_parameter(const seg_t<D>& s, const vec_t<D>& q);

template <int D>
vec_t<D> segment_closest_point(const seg_t<D>& s, const vec_t<D>& q);

template <int D>
double segment_distance(const seg_t<D>& s, const vec_t<D>& q);

// Distance from q to the infinite line through s.p0 and s.p1.
template <int D>
double line_distance(const seg_t<D>& s, const vec_t<D>& q);

// min over the segment of max(|x - q.x|, |y - q.y|): the half side of the
// largest axis-aligned square about q whose interior the segment misses.
double segment_linf_distance(const segment_t& s, const vec_t<2>& q);

// p and q lie on the same side of the line ab, or on it.
bool same_side(const vec_t<2>& p, const vec_t<2>& q, const vec_t<2>& a, const vec_t<2>& b);

// Crossing of the lines (a0, a1) and (b0, b1); throws degeneracy_error "lines
// are parallel" when their directions' cross product is exactly zero.
template <typename T>
vec_t<2, T> line_intersection(const vec_t<2, T>& a0, const vec_t<2, T>& a1, const vec_t<2, T>& b0,
                              const vec_t<2, T>& b1);

double segment_segment_distance(const segment3_t& a, const segment3_t& b);

// Distance between the lines through a and b; *direction (when given)
// receives the common normal as built (not normalised).
double line_line_distance(const segment3_t& a, const segment3_t& b, vec_t<3>* direction = nullptr);

// Closest points c_a = a.p0 + t_a ua and c_b = b.p0 + t_b ub of two lines, with
// ua, ub their unit directions (t_a, t_b are arc lengths). False, writing
// nothing, for parallel lines (|ua x ub| < 1e-10).
bool line_line_closest_points(const segment3_t& a, const segment3_t& b, double& t_a, double& t_b, vec_t<3>& c_a,
                              vec_t<3>& c_b);

// Slab test of the ray p0 -> p1 against a box: (t_enter, t_exit) in units of
// p1 - p0 from p0, not clamped to t >= 0; a miss has t_enter > t_exit.
std::pair<double, double> ray_box_intersection(const vec_t<3>& p0, const vec_t<3>& p1, const box_t<3>& box);

inline vec_t<3> segment_midpoint(const segment3_t& s) { return (s.p0 + s.p1) / 2.0; }

// Per axis the smaller and the larger end coordinate.
template <int D>
box_t<D> bounding_box(const seg_t<D>& s)
{
  box_t<D> b;
  for (int i = 0; i < D; ++i) {
    b.min[i] = std::min(s.p0[i], s.p1[i]);
    b.max[i] = std::max(s.p0[i], s.p1[i]);
  }
  return b;
}

}  // namespace kerfwork
