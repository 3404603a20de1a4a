#pragma once
// kerfwork::box_t<d>: the engine's axis-aligned box in d = 1, 2 or 3
// dimensions, a plain value without heap storage. box_t<1> doubles as the
// closed interval [lo, hi] = [min[0], max[0]].
//
// The empty box has min = +DBL_MAX and max = -DBL_MAX on every axis and is what
// the default constructor makes, so extending it by a point or a box gives
// exactly that point or box. A box is empty when max < min on some axis; a
// point box or a flat box is not empty. Corners are kept exactly as given.
// Every test is exact and closed: touching boxes intersect, boundary points are
// contained. Nothing here throws; every operation is O(d) (project: O(2^d)).

#include "kerfwork/base/vec.h"
#include "kerfwork/geom/poly.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ostream>
#include <vector>

namespace kerfwork {

template <int d>
struct box_t {
  static_assert(d >= 1 && d <= 3, "boxes have one, two or three dimensions");

  vec_t<d> min;
  vec_t<d> max;

  box_t() : min(filled(DBL_MAX)), max(filled(-DBL_MAX)) {}
  explicit box_t(const vec_t<d>& p) : min(p), max(p) {}
  box_t(const vec_t<d>& a, const vec_t<d>& b) : min(a), max(b) {}
  box_t(double lo, double hi) requires(d == 1) : min(filled(lo)), max(filled(hi)) {}

  bool empty() const
  {
    for (int i = 0; i < d; ++i)
      if (max[i] < min[i])
        return true;
    return false;
  }

  vec_t<d> dims() const { return empty() ? vec_t<d>() : max - min; }

  double volume() const
  {
    const vec_t<d> e = dims();
    double v = 1.0;
    for (int i = 0; i < d; ++i)
      v *= e[i];
    return v;
  }

  vec_t<d> center() const { return (min + max) / 2.0; }

  bool contains(const vec_t<d>& p) const
  {
    for (int i = 0; i < d; ++i)
      if (!(min[i] <= p[i] && p[i] <= max[i]))
        return false;
    return true;
  }

  bool contains(const box_t& b) const
  {
    for (int i = 0; i < d; ++i)
      if (!(min[i] <= b.min[i] && b.max[i] <= max[i]))
        return false;
    return true;
  }

  bool intersects(const box_t& b) const
  {
    for (int i = 0; i < d; ++i)
      if (b.max[i] < min[i] || b.min[i] > max[i])
        return false;
    return true;
  }

  box_t intersect(const box_t& b) const
  {
    box_t r;
    for (int i = 0; i < d; ++i) {
      r.min[i] = std::max(min[i], b.min[i]);
      r.max[i] = std::min(max[i], b.max[i]);
    }
    return r;
  }

  box_t& extend(const vec_t<d>& p)
  {
    for (int i = 0; i < d; ++i) {
      min[i] = std::min(min[i], p[i]);
      max[i] = std::max(max[i], p[i]);
    }
    return *this;
  }

  box_t& extend(const box_t& b)
  {
    for (int i = 0; i < d; ++i) {
      min[i] = std::min(min[i], b.min[i]);
      max[i] = std::max(max[i], b.max[i]);
    }
    return *this;
  }

  // Per axis p limited to [min, max].
  vec_t<d> clamp(const vec_t<d>& p) const
  {
    vec_t<d> r = p;
    for (int i = 0; i < d; ++i)
      r[i] = p[i] < min[i] ? min[i] : (p[i] > max[i] ? max[i] : p[i]);
    return r;
  }

  box_t thickened(double r) const { return box_t(min - filled(r), max + filled(r)); }

  // Chebyshev distance: the largest per-axis gap; 0 inside.
  double distance(const vec_t<d>& p) const
  {
    double g = 0.0;
    for (int i = 0; i < d; ++i)
      g = std::max(g, gap(p, i));
    return g;
  }

  // Euclidean distance: 0 inside, else the root of the summed squared gaps.
  double euclidean_distance(const vec_t<d>& p) const
  {
    double s = 0.0;
    for (int i = 0; i < d; ++i) {
      const double g = gap(p, i);
      s += g * g;
    }
    return std::sqrt(s);
  }

  // Gap between two intervals; 0 when they meet.
  double distance(const box_t& b) const requires(d == 1)
  {
    if (b.min[0] - max[0] > 0)
      return b.min[0] - max[0];
    if (b.max[0] < min[0])
      return min[0] - b.max[0];
    return 0.0;
  }

  // The interval of dot(corner, u) over the 2^d corners.
  box_t<1> project(const vec_t<d>& u) const
  {
    box_t<1> r;
    const vec_t<d> e = dims();
    for (int bits = 0; bits < (1 << d); ++bits) {
      vec_t<d> corner = min;
      for (int i = 0; i < d; ++i)
        if (bits & (1 << i))
          corner[i] += e[i];
      const double v = dot(corner, u);
      r.min[0] = std::min(r.min[0], v);
      r.max[0] = std::max(r.max[0], v);
    }
    return r;
  }

  friend bool operator==(const box_t&, const box_t&) = default;

  friend box_t operator+(const box_t& a, const box_t& b) { return box_t(a.min + b.min, a.max + b.max); }
  friend box_t operator-(const box_t& a, const box_t& b) { return box_t(a.min - b.max, a.max - b.min); }
  friend box_t operator+(const box_t& a, const vec_t<d>& v) { return box_t(a.min + v, a.max + v); }
  friend box_t operator-(const box_t& a, const vec_t<d>& v) { return box_t(a.min - v, a.max - v); }
  friend box_t operator+(const box_t& a, double v) requires(d == 1) { return a + filled(v); }
  friend box_t operator-(const box_t& a, double v) requires(d == 1) { return a - filled(v); }
  friend box_t operator-(const box_t& a) { return box_t(-a.max, -a.min); }
  friend box_t operator*(const box_t& a, double s)
  {
    return s > 0 ? box_t(a.min * s, a.max * s) : box_t(a.max * s, a.min * s);
  }

private:
  static vec_t<d> filled(double v)
  {
    vec_t<d> r;
    for (int i = 0; i < d; ++i)
      r[i] = v;
    return r;
  }

  double gap(const vec_t<d>& p, int i) const
  {
    if (p[i] < min[i])
      return min[i] - p[i];
    if (p[i] > max[i])
      return p[i] - max[i];
    return 0.0;
  }
};

// The box of the points in list order; the empty box for no points.
template <int d>
box_t<d> bounding_box(const std::vector<vec_t<d>>& points)
{
  box_t<d> b;
  for (const vec_t<d>& p : points)
    b.extend(p);
  return b;
}

// The box of every point of every polygon; the empty box for none.
inline box_t<2> bounding_box(const polys_t& polygons)
{
  box_t<2> b;
  for (const poly_t& poly : polygons)
    for (const vec_t<2>& p : poly)
      b.extend(p);
  return b;
}

// "BOX " min " " max, each as "[x,y,z]".
inline std::ostream& operator<<(std::ostream& out, const box_t<3>& b)
{
  return out << "BOX " << b.min << ' ' << b.max;
}

}  // namespace kerfwork
