/*
 * Answers crossing, projection and distance questions about points, segments and lines in closed
 * form. The 2-D crossing tests share one set of determinants: segment_intersection checks ranges
 * on them before it divides, while line_crossing_parameters only rules out a zero determinant.
 * Point distances project the point and fall back to an end when the foot lies outside the
 * segment; segments_meet and segment_segment_distance build on them. The 3-D functions for two
 * lines or segments work from the common normal and the planes it spans with each line.
 */
#include "kerfwork/geom/segment.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/plane.h"

#include <algorithm>
#include <cmath>

namespace kerfwork {

namespace {

// The terms shared by the 2-D crossing tests: A = p2 - p1, B = p3 - p4 (b run
// backwards), C = p1 - p3; e / den is the parameter along a, f / den along b.
struct crossing_terms_t {
  vec_t<2> a, b;
  double den, e, f;

  crossing_terms_t(const vec_t<2>& p1, const vec_t<2>& p2, const vec_t<2>& p3, const vec_t<2>& p4)
    : a(p2 - p1), b(p3 - p4)
  {
    const vec_t<2> c = p1 - p3;
    // Cramer's rule on p1 + s a = p3 - t b. For (0,0)-(4,0) and (1,-1)-(1,3): a = (4,0), b =
    // (0,-4), c = (-1,1), so den = 16, e = 4, f = 4, and both parameters are 0.25, the point
    // (1,0).
    den = a.y() * b.x() - a.x() * b.y();
    e = b.y() * c.x() - b.x() * c.y();
    f = a.x() * c.y() - a.y() * c.x();
  }
};

// 0 <= v <= den, or den <= v <= 0 for den <= 0, without dividing.
bool within_unit(double v, double den) { return den > 0 ? (0 <= v && v <= den) : (den <= v && v <= 0); }

// The extents of a (lo, hi) and of b (its ends p3 and p4) overlap on one axis.
bool extents_meet(double a0, double a1, double ab, double p3, double p4)
{
  const double lo = std::min(a0, a1), hi = std::max(a0, a1);
  // The sign of p3 - p4 already tells which end is lower. The comparisons are strict, so extents
  // that share just one coordinate still meet.
  if (ab > 0)
    return !(hi < p4 || p3 < lo);
  return !(hi < p3 || p4 < lo);
}

double cross_length(const vec_t<2>& a, const vec_t<2>& b) { return std::abs(cross(a, b)); }
double cross_length(const vec_t<3>& a, const vec_t<3>& b) { return length(cross(a, b)); }

}  // namespace

int segment_intersection(const vec_t<2>& p1, const vec_t<2>& p2, const vec_t<2>& p3, const vec_t<2>& p4,
                         vec_t<2>& out)
{
  // More than a quick rejection: for collinear segments den, e and f are all zero and pass the
  // range tests below, so only the extents tell an overlap from a gap.
  if (!extents_meet(p1.x(), p2.x(), p3.x() - p4.x(), p3.x(), p4.x()) ||
      !extents_meet(p1.y(), p2.y(), p3.y() - p4.y(), p3.y(), p4.y()))
    return 0;
  const crossing_terms_t t(p1, p2, p3, p4);
  if (!within_unit(t.e, t.den) || !within_unit(t.f, t.den))
    return 0;
  // With den zero the range tests let through only e = f = 0, so parallel segments on different
  // lines have already returned 0.
  if (t.den == 0)
    return 2;
  out = p1 + (t.e / t.den) * t.a;
  return 1;
}

bool line_crossing_parameters(const vec_t<2>& p1, const vec_t<2>& p2, const vec_t<2>& p3, const vec_t<2>& p4,
                              double& ta, double& tb)
{
  const crossing_terms_t t(p1, p2, p3, p4);
  if (t.den == 0)
    return false;
  ta = t.e / t.den;
  tb = t.f / t.den;
  return true;
}

template <int D>
double segment_parameter(const seg_t<D>& s, const vec_t<D>& q)
{
  const vec_t<D> d = s.p1 - s.p0;
  const double c = dot(d, d);
  return c == 0 ? 0.0 : dot(d, q - s.p0) / c;
}

template <int D>
vec_t<D> segment_closest_point(const seg_t<D>& s, const vec_t<D>& q)
{
  const vec_t<D> d = s.p1 - s.p0;
  const double c = dot(d, d), g = dot(d, q - s.p0);
  // g is the projection parameter times c, so comparing it with 0 and c places the foot without
  // dividing. The c == 0 test keeps a zero-length segment away from the division.
  if (c == 0 || g <= 0)
    return s.p0;
  if (g >= c)
    return s.p1;
  return s.p0 + (g / c) * d;
}

template <int D>
double segment_distance(const seg_t<D>& s, const vec_t<D>& q)
{
  const vec_t<D> d = s.p1 - s.p0;
  const double c = dot(d, d), g = dot(d, q - s.p0);
  if (c == 0 || g <= 0)
    return length(q - s.p0);
  if (g >= c)
    return length(q - s.p1);
  // The parallelogram's area over its base. For s from (0,0) to (4,0) and q = (1,3): c = 16, g =
  // 4, and 12 / 4 = 3.
  return cross_length(d, q - s.p0) / std::sqrt(c);
}

template <int D>
double line_distance(const seg_t<D>& s, const vec_t<D>& q)
{
  const vec_t<D> d = s.p1 - s.p0;
  return cross_length(d, q - s.p0) / length(d);
}

// The template bodies are visible only in this source file, so each dimension used elsewhere needs
// its instantiation here to link.
template double segment_parameter(const seg_t<2>&, const vec_t<2>&);
template double segment_parameter(const seg_t<3>&, const vec_t<3>&);
template vec_t<2> segment_closest_point(const seg_t<2>&, const vec_t<2>&);
template vec_t<3> segment_closest_point(const seg_t<3>&, const vec_t<3>&);
template double segment_distance(const seg_t<2>&, const vec_t<2>&);
template double segment_distance(const seg_t<3>&, const vec_t<3>&);

bool segments_meet(const seg_t<2>& s, const seg_t<2>& t, double tolerance)
{
  vec_t<2> x;
  // Two plane segments that do not meet are nearest at an end of one of them, so four end
  // distances are enough.
  return segment_intersection(s.p0, s.p1, t.p0, t.p1, x) != 0 ||
         (tolerance > 0 && std::min({segment_distance(s, t.p0), segment_distance(s, t.p1), segment_distance(t, s.p0),
                                     segment_distance(t, s.p1)}) < tolerance);
}
template double line_distance(const seg_t<2>&, const vec_t<2>&);
template double line_distance(const seg_t<3>&, const vec_t<3>&);

double segment_linf_distance(const segment_t& s, const vec_t<2>& q)
{
  const vec_t<2> d = s.p1 - s.p0;
  const double u0 = s.p0.x() - q.x(), v0 = s.p0.y() - q.y();
  const auto u = [&](double t) { return u0 + t * d.x(); };
  // The larger of |u| and |v| is convex and piecewise linear along the segment, so its minimum
  // lies at an end or where |u| = |v|. For q = (0,0) and s from (0,2) to (4,-2) the ends give 2
  // and 4, and u = v at t = 0.25 gives 1.
  double r = std::min(std::max(std::abs(s.p1.x() - q.x()), std::abs(s.p1.y() - q.y())),
                      std::max(std::abs(u0), std::abs(v0)));
  if (d.y() != d.x()) {
    const double t = (u0 - v0) / (d.y() - d.x());
    if (0 <= t && t <= 1)
      r = std::min(r, std::abs(u(t)));
  }
  // Equality here means u + v is constant along the segment, so there is no single crossing with u
  // = -v to solve for.
  if (d.x() != -d.y()) {
    const double t = -(v0 + u0) / (d.x() + d.y());
    if (0 <= t && t <= 1)
      r = std::min(r, std::abs(u(t)));
  }
  return r;
}

bool same_side(const vec_t<2>& p, const vec_t<2>& q, const vec_t<2>& a, const vec_t<2>& b)
{
  return cross(b - a, q - a) * cross(b - a, p - a) >= 0;
}

template <typename T>
vec_t<2, T> line_intersection(const vec_t<2, T>& a0, const vec_t<2, T>& a1, const vec_t<2, T>& b0,
                              const vec_t<2, T>& b1)
{
  const vec_t<2, T> da = a1 - a0, db = b1 - b0;
  const T den = da.x() * db.y() - da.y() * db.x();
  if (den == 0)
    throw degeneracy_error("lines are parallel");
  // Taking the cross product of a0 + t da = b0 + s db with db removes s.
  const T t = (db.y() * (b0.x() - a0.x()) - db.x() * (b0.y() - a0.y())) / den;
  return a0 + t * da;
}

template vec_t<2, double> line_intersection(const vec_t<2, double>&, const vec_t<2, double>&,
                                            const vec_t<2, double>&, const vec_t<2, double>&);
template vec_t<2, float> line_intersection(const vec_t<2, float>&, const vec_t<2, float>&,
                                           const vec_t<2, float>&, const vec_t<2, float>&);

namespace {

// The common normal of two lines with directions da, db; for parallel lines
// the part of w across da.
vec_t<3> common_normal(const vec_t<3>& da, const vec_t<3>& db, const vec_t<3>& w)
{
  const vec_t<3> n = cross(da, db);
  // The double product is the part of w perpendicular to da, scaled by da's squared length;
  // callers normalise it where they need a unit vector.
  if (length(n) < 1e-10)
    return cross(cross(da, w), da);
  return n;
}

}  // namespace

double segment_segment_distance(const segment3_t& a, const segment3_t& b)
{
  const vec_t<3> da = a.p0 - a.p1, db = b.p0 - b.p1;
  // If the first ends coincide, their difference gives no direction for the parallel case, so a's
  // other end stands in.
  const vec_t<3> w = length_squared(a.p0 - b.p0) < 1e-15 ? a.p1 - b.p0 : a.p0 - b.p0;
  const vec_t<3> n = normalized(common_normal(da, db, w));
  const double between_lines = plane_distance(b.p0, {a.p0, n});
  // Each plane holds one segment's line and the common normal. Ends of the other segment on
  // opposite sides mean that the foot of the common perpendicular falls inside that other segment.
  const plane_t pa{a.p0, normalized(cross(n, da))};
  const plane_t pb{b.p0, normalized(cross(n, db))};
  const bool a_straddles = plane_signed_distance(a.p0, pb) * plane_signed_distance(a.p1, pb) < 0;
  const bool b_straddles = plane_signed_distance(b.p0, pa) * plane_signed_distance(b.p1, pa) < 0;
  if (a_straddles && b_straddles)
    return between_lines;
  const double to_a = std::min(segment_distance(a, b.p0), segment_distance(a, b.p1));
  const double to_b = std::min(segment_distance(b, a.p0), segment_distance(b, a.p1));
  // Only a contains its foot, so the nearest pair includes an end of b.
  if (a_straddles)
    return to_a;
  if (b_straddles)
    return to_b;
  return std::min(to_a, to_b);
}

double line_line_distance(const segment3_t& a, const segment3_t& b, vec_t<3>* direction)
{
  const vec_t<3> n = common_normal(a.p0 - a.p1, b.p0 - b.p1, a.p0 - b.p0);
  if (direction)
    *direction = n;
  return plane_distance(b.p0, {a.p0, normalized(n)});
}

bool line_line_closest_points(const segment3_t& a, const segment3_t& b, double& t_a, double& t_b, vec_t<3>& c_a,
                              vec_t<3>& c_b)
{
  const vec_t<3> ua = normalized(a.p1 - a.p0), ub = normalized(b.p1 - b.p0);
  const vec_t<3> n = cross(ua, ub);
  if (length(n) < 1e-10)
    return false;
  const vec_t<3> nn = normalized(n);
  const vec_t<3> na = normalized(cross(nn, ua)), nb = normalized(cross(nn, ub));
  // The plane through line b along the common normal cuts line a at its closest point. Dividing by
  // dot(nb, ua) turns distance from the plane into length along a; it is nonzero because parallel
  // lines have returned.
  t_a = plane_signed_distance(a.p0, {b.p0, nb}) / dot(nb, ua);
  t_b = plane_signed_distance(b.p0, {a.p0, na}) / dot(na, ub);
  c_a = a.p0 + t_a * ua;
  c_b = b.p0 + t_b * ub;
  return true;
}

std::pair<double, double> ray_box_intersection(const vec_t<3>& p0, const vec_t<3>& p1, const box_t<3>& box)
{
  double t_enter = -INFINITY, t_exit = INFINITY;
  for (int i = 0; i < 3; ++i) {
    const double inv = 1.0 / (p1[i] - p0[i]);
    // A negative direction enters through the upper face: from x = 5 towards x = 4 with a slab
    // from 1 to 3, inv = -1, near = 3 and far = 1, giving 2 to 4.
    const double near = inv >= 0 ? box.min[i] : box.max[i];
    const double far = inv >= 0 ? box.max[i] : box.min[i];
    // The line is in the box only while inside all three slabs, hence the latest entry and the
    // earliest exit.
    t_enter = i == 0 ? inv * (near - p0[i]) : std::max(t_enter, inv * (near - p0[i]));
    t_exit = i == 0 ? inv * (far - p0[i]) : std::min(t_exit, inv * (far - p0[i]));
  }
  return {t_enter, t_exit};
}

}  // namespace kerfwork
