#include "kerfwork/geom/line_fitting.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/log.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/segment.h"
#include "kerfwork/geom/split_polygons.h"

#include <algorithm>
#include <cmath>

namespace kerfwork {

namespace {

double largest_dimension(const box_t<2>& box)
{
  const vec_t<2> e = box.dims();
  return std::max(e.x(), e.y());
}

// The crossings of the line o + t d with the edges, in edge order. Each corner
// is classed once by its side of the line, a corner on the line counting as
// right of it, so that the line is read as moved left by an infinitesimal
// amount: an edge crosses exactly when its ends lie on opposite sides. A line
// through a corner where the outline passes from one side to the other then
// crosses there once, a corner that only touches it from the right is passed
// twice, from the left never, and an edge lying along it not at all; the count
// is even however the corners fall.
std::vector<vec_t<2>> line_crossings(const poly_t& poly, const vec_t<2>& o, const vec_t<2>& d)
{
  const std::size_t n = poly.size();
  std::vector<double> side(n);
  for (std::size_t i = 0; i < n; ++i)
    side[i] = cross(d, poly[i] - o);
  std::vector<vec_t<2>> out;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    if ((side[i] > 0) == (side[j] > 0))
      continue;
    // One end lies strictly left: the denominator is never zero.
    out.push_back(poly[i] + (side[i] / (side[i] - side[j])) * (poly[j] - poly[i]));
  }
  return out;
}

// The interval of the edge's shadow along the strip (t) after clipping it to
// 0 <= u <= w across; false when the edge misses the strip.
bool strip_shadow(double ua, double ta, double ub, double tb, double w, box_t<1>& shadow)
{
  if (ua > ub) {
    std::swap(ua, ub);
    std::swap(ta, tb);
  }
  if (!(ub >= 0 && ua <= w))
    return false;
  double t0 = ta, t1 = tb;
  if (ua < 0)
    t0 = ta + (tb - ta) * (0 - ua) / (ub - ua);
  if (ub > w)
    t1 = ta + (tb - ta) * (w - ua) / (ub - ua);
  shadow = box_t<1>(std::min(t0, t1), std::max(t0, t1));
  return true;
}

// Points whose directions in and out differ by more than the threshold.
poly_t turning_points(const poly_t& r, double threshold2)
{
  const std::size_t n = r.size();
  poly_t v;
  for (std::size_t i = 0; i < n; ++i) {
    const vec_t<2> a = normalized(r[i] - r[(i + n - 1) % n]);
    const vec_t<2> b = normalized(r[(i + 1) % n] - r[i]);
    if (length_squared(a - b) > threshold2)
      v.push_back(r[i]);
  }
  return v;
}

// Points at least the threshold away from their predecessor in v.
poly_t spaced_points(const poly_t& v, double threshold2)
{
  const std::size_t n = v.size();
  poly_t r;
  for (std::size_t i = 0; i < n; ++i)
    if (length_squared(v[i] - v[(i + n - 1) % n]) >= threshold2)
      r.push_back(v[i]);
  return r;
}

// The counter-clockwise hull of the w x h rectangle swept along the edge.
poly_t swept_rectangle(vec_t<2> l, vec_t<2> r, double hw, double hh)
{
  if (r.x() < l.x())
    std::swap(l, r);
  if (l.y() < r.y())
    return {l + vec_t<2>(-hw, -hh), l + vec_t<2>(hw, -hh), r + vec_t<2>(hw, -hh),
            r + vec_t<2>(hw, hh),   r + vec_t<2>(-hw, hh), l + vec_t<2>(-hw, hh)};
  return {l + vec_t<2>(-hw, hh), l + vec_t<2>(-hw, -hh), r + vec_t<2>(-hw, -hh),
          r + vec_t<2>(hw, -hh), r + vec_t<2>(hw, hh),   l + vec_t<2>(hw, hh)};
}

// The point of `region` that stands for it: its box centre when inside, else
// the region's point nearest to that centre.
vec_t<2> representative_point(const polys_t& region)
{
  const vec_t<2> c = bounding_box(region).center();
  return inside_polygons(region, c) ? c : polygons_closest_point(region, c);
}

}  // namespace

std::vector<vec_t<2>> polygon_line_intersection_helper(const poly_t& poly, const vec_t<2>& origin,
                                                       const vec_t<2>& direction)
{
  KERFWORK_ASSERT(poly.size() > 2);
  if (largest_dimension(bounding_box(poly)) == 0)
    throw degeneracy_error("polygon_line_intersection_helper: no clear line through the polygon");
  return line_crossings(poly, origin, direction);
}

intervals_t polygon_line_intervals(const poly_t& poly, const vec_t<2>& origin, const vec_t<2>& direction)
{
  return points_to_intervals(polygon_line_intersection_helper(poly, origin, direction), origin, direction);
}

intervals_t polygon_line_intervals(const polys_t& polys, const vec_t<2>& origin, const vec_t<2>& direction)
{
  std::vector<vec_t<2>> points;
  for (const poly_t& poly : polys) {
    const std::vector<vec_t<2>> p = polygon_line_intersection_helper(poly, origin, direction);
    points.insert(points.end(), p.begin(), p.end());
  }
  return points_to_intervals(points, origin, direction);
}

bool line_band_may_meet(const box_t<2>& box, const vec_t<2>& origin, const vec_t<2>& direction, double w)
{
  if (box.empty())
    return false;
  const double a = length(direction);
  const vec_t<2> n = vec_t<2>(-direction.y(), direction.x()) / a, c = box.center(), h = box.dims() / 2;
  const double reach = std::abs(h.x() * n.x()) + std::abs(h.y() * n.y()) + w;
  const double margin = 1e-6 * (length(box.dims()) + length(origin) + length(c) + w);
  return std::abs(dot(c - origin, n)) <= reach + margin;
}

intervals_t polygon_strip_intervals(const polys_t& polys, const vec_t<2>& origin, const vec_t<2>& direction,
                                    double width)
{
  const vec_t<2> m(direction.y(), -direction.x());
  const intervals_t far_side = polygon_line_intervals(polys, origin + width * m, direction);
  const intervals_t near_side = polygon_line_intervals(polys, origin, direction);
  const intervals_t both = intervals_intersection(near_side, far_side);

  intervals_t shadows;
  for (const poly_t& poly : polys) {
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
      const vec_t<2> pa = poly[(i + n - 1) % n] - origin, pb = poly[i] - origin;
      box_t<1> shadow;
      if (strip_shadow(dot(pa, m), dot(pa, direction), dot(pb, m), dot(pb, direction), width, shadow))
        shadows.push_back(shadow);
    }
  }
  return intervals_difference(both, intervals_union(shadows));
}

poly_t simplify_polygon(const poly_t& poly, double tolerance)
{
  const double s = largest_dimension(bounding_box(poly));
  const double direction2 = tolerance * tolerance;
  const double edge2 = (s * tolerance) * (s * tolerance);
  poly_t r = poly;
  for (;;) {
    const poly_t v = turning_points(r, direction2);
    r = spaced_points(v, edge2);
    if (r.size() == v.size())
      return r;
  }
}

polys_t simplify_polygons(const polys_t& polys, double tolerance)
{
  polys_t result;
  result.reserve(polys.size());
  for (const poly_t& poly : polys)
    result.push_back(simplify_polygon(poly, tolerance));
  const double threshold = std::abs(signed_area(result)) * tolerance * tolerance;
  for (std::size_t i = result.size(); i-- > 0;)
    if (poly_area(result[i]) <= threshold) {
      std::swap(result[i], result.back());
      result.pop_back();
    }
  return result;
}

polys_t minkowski_minus_rectangle(const polys_t& polys, double width, double height)
{
  const double hw = width / 2, hh = height / 2;
  polys_t to_subtract;
  std::size_t count = 0;
  for (const poly_t& poly : polys) {
    const std::size_t n = poly.size();
    count += n;
    for (std::size_t k = 0; k < n; ++k)
      to_subtract.push_back(swept_rectangle(poly[(k + n - 1) % n], poly[k], hw, hh));
  }
  KERFWORK_ASSERT(count == to_subtract.size());
  return polygon_difference(polys, to_subtract);
}

vec_t<3> largest_rectangle_in_polygon(const polys_t& polys, double width, double height, double tolerance)
{
  KERFWORK_ASSERT(polys.size() && polys[0].size());
  vec_t<2> centre = polys[0][0];
  double best = 0;
  const vec_t<2> extent = bounding_box(polys).dims();
  double lo = 0, hi = std::min(extent.x() / width, extent.y() / height);
  if (hi > 0)
    do {
      const double mid = (lo + hi) / 2;
      const polys_t e = minkowski_minus_rectangle(polys, width * mid, height * mid);
      if (e.empty()) {
        hi = mid;
      } else {
        lo = best = mid;
        centre = representative_point(e);
      }
    } while (hi > (1 + tolerance) * lo);
  return {best, centre.x(), centre.y()};
}

poly_t rectangle_polygon(const vec_t<2>& centre, double half_width, double half_height)
{
  return {centre + vec_t<2>(-half_width, -half_height), centre + vec_t<2>(half_width, -half_height),
          centre + vec_t<2>(half_width, half_height), centre + vec_t<2>(-half_width, half_height)};
}

std::pair<bool, vec_t<2>> place_rectangle_near(const polys_t& polys, double width, double height,
                                               const vec_t<2>& target)
{
  const bool inside = inside_polygons(polys, target);
  const vec_t<2> start = inside ? target : polygons_closest_point(polys, target);
  const vec_t<2> half(width / 2, height / 2);
  if (inside && box_inside_polygons(polys, box_t<2>(target - half, target + half)))
    return {true, target};
  for (const int k : {4, 8, 16}) {
    printf_flush("scale %d\n", k);
    const polys_t window = polygon_intersection(polys, {rectangle_polygon(start, k * half.x(), k * half.y())});
    const polys_t e = minkowski_minus_rectangle(window, width, height);
    if (!e.empty())
      return {true, polygons_closest_point(e, target)};
  }
  return {false, start};
}

}  // namespace kerfwork
