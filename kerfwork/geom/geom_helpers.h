#pragma once
// Small value types and vector helpers that the whole engine geometry shares.
//
// seg_t<D>: a segment (or a line through two points) p0 -> p1 in D dimensions;
// segment_t is the 2-D one. tri_t<D>: three corners in order, stored
// contiguously; triangle_t is the 3-D one. Both are plain aggregates:
// segment_t{p0, p1}, triangle_t{a, b, c}.
//
// The vector, cross product (3-D), normalisation and matrix helpers live in
// kerfwork/base (vec.h, mat.h); this file adds only what geometry needs on top.
// Nothing here allocates or throws.

#include "kerfwork/base/vec.h"

#include <array>
#include <cmath>

namespace kerfwork {

template <int D>
struct seg_t {
  vec_t<D> p0;
  vec_t<D> p1;
  friend bool operator==(const seg_t&, const seg_t&) = default;
};
using segment_t = seg_t<2>;
using segment3_t = seg_t<3>;

template <int D>
using tri_t = std::array<vec_t<D>, 3>;
using triangle_t = tri_t<3>;

// The 2-D cross product a.x*b.y - a.y*b.x (the z of the 3-D one).
inline double cross(const vec_t<2>& a, const vec_t<2>& b) { return a.x() * b.y() - a.y() * b.x(); }

// Unit normal of the triangle p0, p1, p2: normalized((p1 - p0) x (p2 - p0));
// (1, 0, 0) for a degenerate triangle.
inline vec_t<3> triangle_normal(const vec_t<3>& p0, const vec_t<3>& p1, const vec_t<3>& p2)
{
  return normalized(cross(p1 - p0, p2 - p0));
}
inline vec_t<3> triangle_normal(const triangle_t& t) { return triangle_normal(t[0], t[1], t[2]); }

// v x e_k for the coordinate axis k of v's smallest absolute component (ties go
// to the later axis): a vector perpendicular to v, not normalised; zero only
// for the zero vector.
inline vec_t<3> perpendicular(const vec_t<3>& v)
{
  const double a = std::abs(v.x()), b = std::abs(v.y()), c = std::abs(v.z());
  vec_t<3> axis;
  if (a < b)
    axis[a < c ? 0 : 2] = 1.0;
  else
    axis[b < c ? 1 : 2] = 1.0;
  return cross(v, axis);
}

// The same vector under the name the level-set and slicing code use.
inline vec_t<3> orthogonal(const vec_t<3>& v) { return perpendicular(v); }

// True when every component is finite (neither infinite nor NaN).
template <int N>
bool is_finite(const vec_t<N>& v)
{
  for (int i = 0; i < N; ++i)
    if (!std::isfinite(v[i]))
      return false;
  return true;
}

}  // namespace kerfwork
