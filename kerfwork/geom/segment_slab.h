#pragma once
// The two forms of a query segment that the tree walks test boxes and
// elements with.
//
// segment_slab_t<d>(s, e): the segment/box slab test with the reciprocals and
// signs computed once. meets(b) holds when the segment s-e meets the closed
// box b. An axis along which the segment does not move is tested by
// containment, since its reciprocal is infinite and 0 * inf would reject a
// touching box. The parameter interval is widened by `slack` (a few thousand
// units in the last place of 1) at both ends and against itself, so a box
// the segment only touches, at an end or through an edge or corner of the
// box, is never rounded out: meets may also accept a box that passes within
// about 1e-12 of the segment's length, which costs only an element test.
// Monotone: a box containing a met box is met.
//
// segment_line_t(s, e): the query segment as the triangle test wants it:
// origin, unit direction (zero for a zero-length segment), and e - s with
// its squared length.

#include "kerfwork/base/vec.h"
#include "kerfwork/geom/box.h"

#include <algorithm>
#include <cmath>

namespace kerfwork {

template <int d>
struct segment_slab_t {
  static constexpr double slack = 1e-12;

  vec_t<d> s, inv;
  bool neg[d], flat[d];

  segment_slab_t(const vec_t<d>& start, const vec_t<d>& end) : s(start)
  {
    for (int i = 0; i < d; ++i) {
      inv[i] = 1.0 / (end[i] - start[i]);
      neg[i] = inv[i] < 0;
      flat[i] = end[i] == start[i];
    }
  }

  bool meets(const box_t<d>& b) const
  {
    double t0 = -INFINITY, t1 = INFINITY;
    for (int i = 0; i < d; ++i) {
      if (flat[i]) {
        if (s[i] < b.min[i] || s[i] > b.max[i])
          return false;
        continue;
      }
      const double near = neg[i] ? b.max[i] : b.min[i];
      const double far = neg[i] ? b.min[i] : b.max[i];
      t0 = std::max(t0, (near - s[i]) * inv[i]);
      t1 = std::min(t1, (far - s[i]) * inv[i]);
    }
    return t0 <= t1 + slack && t1 >= -slack && t0 <= 1 + slack;
  }
};

struct segment_line_t {
  vec_t<3> s, dir, span;
  double span2;

  segment_line_t(const vec_t<3>& start, const vec_t<3>& end) : s(start), span(end - start), span2(dot(span, span))
  {
    dir = span2 > 0 ? span / std::sqrt(span2) : span;
  }
};

}  // namespace kerfwork
