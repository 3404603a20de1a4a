/*
 * Measures triangles, finds nearest points and crossings, and tests overlaps, with no state kept
 * between calls. Weights of the three corners link much of it: triangle_barycentric solves for
 * them, triangle_closest_point uses their signs to pick the side or corner to fall back on, and
 * ray_triangle_intersection rejects a crossing when one is negative. The line functions derive
 * their weights from heights instead, line_triangle_intersection being a filter over
 * line_triangle_crossing. The two overlap tests project both shapes onto candidate axes and stop
 * at the first axis that parts them.
 */
#include "kerfwork/geom/triangle.h"

#include "kerfwork/geom/plane.h"
#include "kerfwork/geom/segment.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace kerfwork {

namespace {

// The 2D cross product is a number and the 3D one a vector; this pair of overloads lets
// triangle_area be written once for both.
double cross_length(const vec_t<2>& a, const vec_t<2>& b) { return std::abs(cross(a, b)); }
double cross_length(const vec_t<3>& a, const vec_t<3>& b) { return length(cross(a, b)); }

template <int D>
vec_t<D> weighted(const tri_t<D>& t, const vec_t<3>& w)
{
  return w[0] * t[0] + w[1] * t[1] + w[2] * t[2];
}

double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

// The triangle's edges p1 - p0, p2 - p1, p0 - p2.
std::array<vec_t<3>, 3> edges(const triangle_t& t) { return {t[1] - t[0], t[2] - t[1], t[0] - t[2]}; }

bool intervals_meet(const std::pair<double, double>& a, const std::pair<double, double>& b)
{
  // The intervals are closed, so [0,1] and [1,2] meet and shapes that merely touch count as
  // overlapping.
  return !(a.second < b.first || b.second < a.first);
}

bool interval_holds(const std::pair<double, double>& i, double v) { return i.first <= v && v <= i.second; }

}  // namespace

template <int D>
double triangle_area(const tri_t<D>& t)
{
  return cross_length(t[1] - t[0], t[2] - t[0]) / 2;
}

template <int D>
vec_t<3> triangle_barycentric(const tri_t<D>& t, const vec_t<D>& q, double tol)
{
  const vec_t<D> e1 = t[1] - t[0], e2 = t[2] - t[0], dq = q - t[0];
  // Solves the 2x2 system m w1 + l w2 = h, l w1 + o w2 = f by Cramer's rule. r is the negated
  // determinant, minus the square of twice the area, so tol is in units of length to the fourth
  // power. With e1 = (2,0), e2 = (0,1), dq = (1,0.5): r = -4, w1 = -2 / -4 = 0.5, w2 = -2 / -4 =
  // 0.5, w0 = 0.
  const double m = dot(e1, e1), o = dot(e2, e2), l = dot(e1, e2);
  const double r = l * l - m * o, h = dot(e1, dq), f = dot(e2, dq);
  if (std::abs(r) > tol) {
    const double w1 = (l * f - o * h) / r, w2 = (l * h - m * f) / r;
    return {1 - w1 - w2, w1, w2};
  }
  // On a flat triangle a negative l means the edges from p0 run opposite ways: p0 lies between the
  // others and p1p2 is the longest side. Past this test p1 and p2 lie on the same side of p0, so
  // the longer of e1 and e2 is the one to project onto.
  if (l <= 0) {
    const double s = segment_parameter(seg_t<D>{t[1], t[2]}, q);
    return {0, 1 - s, s};
  }
  if (m > o)
    return {1 - h / m, h / m, 0};
  if (o != 0)
    return {1 - f / o, 0, f / o};
  return {1, 0, 0};
}

template <int D>
vec_t<D> triangle_closest_point(const vec_t<D>& q, const tri_t<D>& t, vec_t<3>* bary)
{
  const vec_t<3> w = triangle_barycentric(t, q, 1e-20);
  const auto par = [&](int a, int b) { return segment_parameter(seg_t<D>{t[a], t[b]}, q); };
  const auto on_p0p1 = [&] {
    const double s = clamp01(par(0, 1));
    return vec_t<3>(1 - s, s, 0);
  };
  const auto on_p0p2 = [&] {
    const double s = clamp01(par(0, 2));
    return vec_t<3>(1 - s, 0, s);
  };
  vec_t<3> r;
  if (w[0] >= 0 && w[1] >= 0 && w[2] >= 0) {
    // All weights non-negative: the projection of q is already inside the triangle, so no side
    // needs looking at.
    r = w;
  } else if (w[0] >= 0 && w[1] >= 0) {
    r = on_p0p1();
  } else if (w[0] >= 0) {
    // Here w1 < 0, so q is beyond side p0p2. If its foot falls before p0, p0 is nearest unless w2
    // is negative too; then an obtuse corner at p0 can still put the foot on p0p1, so that side is
    // tried.
    const double s = par(0, 2);
    if (0 <= s && s <= 1)
      r = {1 - s, 0, s};
    else if (s > 1)
      r = {0, 0, 1};
    else
      r = w[2] >= 0 ? vec_t<3>(1, 0, 0) : on_p0p1();
  } else {
    // Here w0 < 0, so p1p2 comes first. Past either end, a second negative weight sends the search
    // to the other side at that corner, clamped to its ends.
    const double s = par(1, 2);
    if (0 <= s && s <= 1)
      r = {0, 1 - s, s};
    else if (s > 1)
      r = w[1] >= 0 ? vec_t<3>(0, 0, 1) : on_p0p2();
    else
      r = w[2] >= 0 ? vec_t<3>(0, 1, 0) : on_p0p1();
  }
  if (bary)
    *bary = r;
  // A weight of exactly 1 returns the stored corner, so tiny leftover weights cannot shift it and
  // comparing the result with a corner works.
  for (int i = 0; i < 3; ++i)
    if (r[i] == 1)
      return t[i];
  return weighted(t, r);
}

double triangle_distance(const vec_t<3>& q, const triangle_t& t) { return length(q - triangle_closest_point(q, t)); }

template <int D>
vec_t<D> triangle_incenter(const tri_t<D>& t)
{
  // Each corner is weighted by the length of the opposite side. For (0,0), (3,0), (0,4) the
  // lengths are 5, 4, 3 and the result is (12/12, 12/12) = (1,1).
  const double a = length(t[1] - t[2]), b = length(t[2] - t[0]), c = length(t[0] - t[1]);
  return (a * t[0] + b * t[1] + c * t[2]) / (a + b + c);
}

template <int D>
double triangle_aspect_ratio(const tri_t<D>& t)
{
  const double l2 =
    std::max({length_squared(t[2] - t[0]), length_squared(t[1] - t[2]), length_squared(t[0] - t[1])});
  return l2 == 0 ? 0.0 : 2 * triangle_area(t) / std::sqrt(l2);
}

// The template bodies are only in this source file, so callers elsewhere link against these
// instantiations; another dimension needs its own lines here.
template double triangle_area(const tri_t<2>&);
template double triangle_area(const tri_t<3>&);
template vec_t<3> triangle_barycentric(const tri_t<2>&, const vec_t<2>&, double);
template vec_t<3> triangle_barycentric(const tri_t<3>&, const vec_t<3>&, double);
template vec_t<2> triangle_closest_point(const vec_t<2>&, const tri_t<2>&, vec_t<3>*);
template vec_t<3> triangle_closest_point(const vec_t<3>&, const tri_t<3>&, vec_t<3>*);
template vec_t<2> triangle_incenter(const tri_t<2>&);
template vec_t<3> triangle_incenter(const tri_t<3>&);
template double triangle_aspect_ratio(const tri_t<2>&);
template double triangle_aspect_ratio(const tri_t<3>&);

double triangle_quality(const vec_t<3>& p0, const vec_t<3>& p1, const vec_t<3>& p2)
{
  const double area = 0.5 * length(cross(p1 - p0, p2 - p0));
  // Leaving early also avoids 0/0 when all three corners coincide and s is 0.
  if (area == 0)
    return 0.0;
  const double s = length_squared(p1 - p0) + length_squared(p2 - p1) + length_squared(p0 - p2);
  // sqrt(3)/4 is the area of an equilateral triangle of side 1, and s / 3 the mean squared edge. A
  // right triangle with legs 1 has area 0.5 and s = 4, giving about 0.866.
  return area / (std::sqrt(3.0) * 0.25) / (s / 3);
}

int ray_triangle_intersection(const vec_t<3>& a0, const vec_t<3>& a1, const triangle_t& tri, vec_t<3>& point,
                              vec_t<3>& normal, double& t, double& w1, double& w2)
{
  const vec_t<3> n = triangle_normal(tri);
  const vec_t<3> x = line_plane_intersection({tri[0], n}, a0, a1);
  // NaN must be tested before is_finite, which fails for NaN as well and would report a parallel
  // miss as a ray in the plane.
  if (std::isnan(x[0]))
    return 0;  // parallel to the plane and off it: no point in common
  if (!is_finite(x))
    return 2;
  t = segment_parameter(segment3_t{a0, a1}, x);
  if (t < 0)
    return 0;
  const vec_t<3> w = triangle_barycentric(tri, x, 1e-20);
  w1 = w[1];
  w2 = w[2];
  if (w[0] < 0 || w[1] < 0 || w[2] < 0)
    return 0;
  point = x;
  normal = n;
  return 1;
}

int ray_triangle_intersection(const vec_t<3>& a0, const vec_t<3>& a1, const triangle_t& tri, vec_t<3>& point)
{
  vec_t<3> normal;
  // Left unset on purpose: the full version may return before writing them, and nothing here reads
  // them.
  double t, w1, w2;
  return ray_triangle_intersection(a0, a1, tri, point, normal, t, w1, w2);
}

bool line_triangle_crossing(const vec_t<3>& origin, const vec_t<3>& dir, const triangle_t& tri,
                            line_triangle_crossing_t& out)
{
  const vec_t<3>& a = tri[0];
  const vec_t<3>& b = tri[1];
  const vec_t<3>& c = tri[2];
  const vec_t<3> normal = cross(b - a, c - b);
  const double len = length(normal);
  if (len == 0)
    return false;
  // The sign is flipped, so den is positive when dir runs against (b - a) x (c - b). With that
  // product along +z, dir = (0,0,-1), the plane at z = 0 and the origin at z = 5, den = 1, num = 5
  // and lambda = 5.
  const vec_t<3> nn = normal * (-1.0 / len);
  const double den = dot(nn, dir), num = dot(nn, a - origin);
  // Refuses a quotient that would overflow, without dividing. Testing den <= 1 first keeps the
  // product with DBL_MAX finite. A den of 0 always ends here, even with num 0, so a line lying in
  // the plane is refused too; out is then untouched.
  if (std::abs(den) <= 1 && std::abs(den) * DBL_MAX <= std::abs(num))
    return false;
  out.lambda = num / den;
  out.point = origin + out.lambda * dir;
  out.den = den;

  // Weight of a corner: the height of the point over the opposite side, as a
  // fraction of the corner's height over it.
  const auto height_weight = [&](const vec_t<3>& base, const vec_t<3>& along, const vec_t<3>& corner) {
    // Removing the part along the side leaves the perpendiculars hc and hp; their ratio is signed,
    // so a point across the side from the corner gets a negative weight.
    const vec_t<3> u = normalized(along);
    const vec_t<3> hc = (corner - base) - dot(corner - base, u) * u;
    const vec_t<3> hp = (out.point - base) - dot(out.point - base, u) * u;
    return dot(hp, hc) / dot(hc, hc);
  };
  const double wc = height_weight(a, b - a, c);
  const double wa = height_weight(b, c - b, a);
  // The middle weight is the remainder, which makes the three sum to 1 without a third height.
  out.bary = {wa, 1 - wa - wc, wc};
  return true;
}

bool line_triangle_intersection(const vec_t<3>& origin, const vec_t<3>& dir, const triangle_t& tri,
                                line_triangle_crossing_t& out)
{
  if (!line_triangle_crossing(origin, dir, tri, out))
    return false;
  const double wa = out.bary[0], wb = out.bary[1], wc = out.bary[2];
  // wb needs no upper test: with wa and wc at least 0, 1 - wa - wc cannot exceed 1. When this is
  // false, out still holds the crossing outside the triangle.
  return 0 <= wc && wc <= 1 && 0 <= wa && wa <= 1 && wb >= 0;
}

bool point_in_triangle(const tri_t<2>& t, const vec_t<2>& q)
{
  // For each corner in turn, q has to lie on that corner's side of the line through the other two.
  return same_side(q, t[0], t[1], t[2]) && same_side(q, t[1], t[0], t[2]) && same_side(q, t[2], t[0], t[1]);
}

std::pair<double, double> triangle_interval(const triangle_t& t, const vec_t<3>& axis)
{
  const double a = dot(t[0], axis), b = dot(t[1], axis), c = dot(t[2], axis);
  return {std::min({a, b, c}), std::max({a, b, c})};
}

bool triangle_box_overlap(const triangle_t& t, const box_t<3>& box)
{
  const auto separates = [&](const vec_t<3>& axis) {
    const box_t<1> b = box.project(axis);
    return !intervals_meet(triangle_interval(t, axis), {b.min[0], b.max[0]});
  };
  // Up to 13 axes are tried: the triangle's normal, the box's three face directions, then the nine
  // products of a triangle edge and a box edge. Overlap is reported only when none of them
  // separates.
  if (separates(triangle_normal(t)))
    return false;
  const vec_t<3> axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const vec_t<3>& u : axes)
    if (separates(u))
      return false;
  for (const vec_t<3>& e : edges(t))
    for (const vec_t<3>& u : axes)
      if (separates(cross(e, u)))
        return false;
  return true;
}

bool triangles_overlap(const triangle_t& a, const triangle_t& b)
{
  const auto separates = [&](const vec_t<3>& axis) {
    return !intervals_meet(triangle_interval(a, axis), triangle_interval(b, axis));
  };
  const vec_t<3> na = triangle_normal(a);
  // All of a projects onto one value along its own normal, so it is enough that b's interval
  // contains that value, meaning b reaches a's plane.
  if (!interval_holds(triangle_interval(b, na), dot(na, a[0])))
    return false;
  const vec_t<3> nb = triangle_normal(b);
  const auto ea = edges(a), eb = edges(b);
  if (dot(na, nb) > 0.99999999) {
    // These axes lie in a's plane, square to each edge of either triangle. Products of two edges
    // would all point along the shared normal here and tell nothing about separation within the
    // plane.
    for (const auto* list : {&ea, &eb})
      for (const vec_t<3>& e : *list)
        if (separates(cross(na, e)))
          return false;
    return true;
  }
  if (!interval_holds(triangle_interval(a, nb), dot(nb, b[0])))
    return false;
  // Parallel edges give a zero axis, on which both intervals are [0,0]; they meet, so such a pair
  // never separates the triangles.
  for (const vec_t<3>& e : ea)
    for (const vec_t<3>& f : eb)
      if (separates(cross(e, f)))
        return false;
  return true;
}

std::ostream& operator<<(std::ostream& out, const triangle_t& t)
{
  return out << "tri<" << t[0] << "," << t[1] << "," << t[2] << ">";
}

}  // namespace kerfwork
