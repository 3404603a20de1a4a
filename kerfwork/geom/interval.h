#pragma once
// One-dimensional interval lists along a line: where a line runs inside a
// region, combined by depth counting.
//
// An interval is a box_t<1> [lo, hi] (empty when hi < lo); a list is a vector
// of them. The lists made here are sorted and disjoint, and intervals that only
// touch stay separate (at equal parameters ends are counted before starts). A
// line is an origin o and a direction d; the parameter of p is dot(p - o, d).
// An inverted input interval [hi, lo] counts -1 between its ends.
//
// Cost: O(k log k) for k intervals in. Throws data_error only from the
// assertions "!(points.size() & 1)" (odd number of crossing points) and the
// internal checks of intervals_csg, which cannot fail for finite input.

#include "kerfwork/base/vec.h"
#include "kerfwork/geom/box.h"

#include <vector>

namespace kerfwork {

using intervals_t = std::vector<box_t<1>>;

// [t0, t1], [t2, t3], ... of the sorted parameters of an even number of points.
intervals_t points_to_intervals(const std::vector<vec_t<2>>& points, const vec_t<2>& origin,
                                const vec_t<2>& direction);

// The parameters covered by more than depth_contour intervals of a and b.
intervals_t intervals_csg(const intervals_t& a, const intervals_t& b, int depth_contour);
intervals_t intervals_union(const intervals_t& a);
intervals_t intervals_union(const intervals_t& a, const intervals_t& b);
intervals_t intervals_intersection(const intervals_t& a, const intervals_t& b);
// a minus b; b sorted and disjoint.
intervals_t intervals_difference(const intervals_t& a, const intervals_t& b);
// Mirrored about 0, order kept ascending.
intervals_t intervals_negate(const intervals_t& a);
// Each grown by x on both sides, then united.
intervals_t intervals_dilate(const intervals_t& a, double x);
// Total length of the non-empty intervals.
double intervals_length(const intervals_t& a);
// o + lo d, o + hi d per interval.
std::vector<vec_t<2>> intervals_to_segments(const intervals_t& a, const vec_t<2>& origin,
                                            const vec_t<2>& direction);

}  // namespace kerfwork
