#pragma once
// Triangle helpers in two and three dimensions: area, barycentric weights with
// a fallback for degenerate triangles, closest point and distance, incentre,
// shape measure, ray and line crossings, point-in-triangle, separating-axis
// overlap tests, and bounding boxes.
//
// A triangle is tri_t<D> (p0, p1, p2); weights are (w0, w1, w2) of p0, p1, p2
// and sum to 1. All functions are O(1) (bounding_box of a list: O(n)), keep no
// state and do not throw.

#include "kerfwork/base/vec.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/geom_helpers.h"

#include <ostream>
#include <utility>
#include <vector>

namespace kerfwork {

template <int D>
double triangle_area(const tri_t<D>& t);

// Weights of q's projection onto the triangle's plane, not clamped. When the
// triangle is degenerate (|(e1.e2)^2 - |e1|^2 |e2|^2| <= tol) q is projected
// onto its longest usable side instead. Callers pass tol = 1e-20.
template <int D>
vec_t<3> triangle_barycentric(const tri_t<D>& t, const vec_t<D>& q, double tol);

// The point of the triangle nearest to q; *bary (when given) receives its
// weights.
template <int D>
vec_t<D> triangle_closest_point(const vec_t<D>& q, const tri_t<D>& t, vec_t<3>* bary = nullptr);

double triangle_distance(const vec_t<3>& q, const triangle_t& t);

template <int D>
vec_t<D> triangle_incenter(const tri_t<D>& t);

// 2 area / longest edge (the height over it); 0 when all corners coincide.
template <int D>
double triangle_aspect_ratio(const tri_t<D>& t);

// Shape measure of the triangle p0, p1, p2: 4 sqrt(3) area over the sum of
// the squared edge lengths; 1 for an equilateral triangle, exactly 0 when the
// area is 0 (two equal corners, three corners on a line).
double triangle_quality(const vec_t<3>& p0, const vec_t<3>& p1, const vec_t<3>& p2);

// The ray from a0 through a1 against the triangle: 1 hit (crossings beyond a1
// count; edges and corners count), 0 miss (behind a0, outside the triangle, or
// parallel to the triangle's plane and off it), 2 the ray lies in the plane.
// `t` (in units of a1 - a0) is written once the crossing is known, `w1`, `w2`
// once it is ahead of a0; `point` and `normal` (unit) only on a hit.
int ray_triangle_intersection(const vec_t<3>& a0, const vec_t<3>& a1, const triangle_t& tri, vec_t<3>& point,
                              vec_t<3>& normal, double& t, double& w1, double& w2);
int ray_triangle_intersection(const vec_t<3>& a0, const vec_t<3>& a1, const triangle_t& tri, vec_t<3>& point);

// Where the line origin + lambda dir (dir of unit length, or zero) meets the
// plane of the triangle a, b, c: the point, its weights (w_a, w_b, w_c) — not
// clamped — and den = N.dir with N = -normalized((b - a) x (c - b)). False
// for a degenerate triangle or a line parallel to the plane.
struct line_triangle_crossing_t {
  vec_t<3> point;
  vec_t<3> bary;
  double lambda = 0;
  double den = 0;
};
bool line_triangle_crossing(const vec_t<3>& origin, const vec_t<3>& dir, const triangle_t& tri,
                            line_triangle_crossing_t& out);

// line_triangle_crossing restricted to the triangle (edges and corners
// included): false when the crossing lies outside it.
bool line_triangle_intersection(const vec_t<3>& origin, const vec_t<3>& dir, const triangle_t& tri,
                                line_triangle_crossing_t& out);

// Boundary counts as inside.
bool point_in_triangle(const tri_t<2>& t, const vec_t<2>& q);

// (min, max) of corner . axis.
std::pair<double, double> triangle_interval(const triangle_t& t, const vec_t<3>& axis);

bool triangle_box_overlap(const triangle_t& t, const box_t<3>& box);
bool triangles_overlap(const triangle_t& a, const triangle_t& b);

// The box of the first corner, extended by the second, then the third.
template <int D>
box_t<D> bounding_box(const tri_t<D>& t)
{
  box_t<D> b(t[0]);
  b.extend(t[1]);
  b.extend(t[2]);
  return b;
}

// The empty box extended by every corner.
template <int D>
box_t<D> bounding_box(const std::vector<tri_t<D>>& triangles)
{
  box_t<D> b;
  for (const tri_t<D>& t : triangles)
    for (const vec_t<D>& p : t)
      b.extend(p);
  return b;
}

// "tri<" a "," b "," c ">", corners as "[x,y,z]".
std::ostream& operator<<(std::ostream& out, const triangle_t& t);

}  // namespace kerfwork
