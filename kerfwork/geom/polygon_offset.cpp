#include "kerfwork/geom/polygon_offset.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/mat.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/geom/segment.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kerfwork {

namespace {

// The line {x : dot(normal, x) = dot}.
struct line_t {
  vec_t<2> normal;
  double dot = 0;
};

vec_t<2> right_normal(const vec_t<2>& d) { return {d.y(), -d.x()}; }

// Where the offset lines of the edges into and out of a corner meet, relative
// to the corner; for (nearly) parallel or reversed edges the mean normal.
vec_t<2> corner_move(const vec_t<2>& d1, const vec_t<2>& d2, double x)
{
  const double c = cross(d1, d2);
  if (std::abs(c) > 1e-6)
    return (x / c) * (d1 - d2);
  return (x / 2) * right_normal(d1 + d2);
}

vec_t<2> corner_move(const poly_t& p, std::size_t i, double x)
{
  const std::size_t n = p.size();
  const vec_t<2> d1 = normalized(p[i] - p[(i + n - 1) % n]);
  const vec_t<2> d2 = normalized(p[(i + 1) % n] - p[i]);
  return corner_move(d1, d2, x);
}

vec_t<2> intersect(const line_t& a, const line_t& b)
{
  using std::abs;
  const mat_t<2, 2> m(a.normal.x(), a.normal.y(), b.normal.x(), b.normal.y());
  const vec_t<2> x = m.inv() * vec_t<2>(a.dot, b.dot);
  KERFWORK_ASSERT(abs(dot(a.normal,x)-a.dot) < 1e-6);
  KERFWORK_ASSERT(abs(dot(b.normal,x)-b.dot) < 1e-6);
  return x;
}

// The offset edge lines, the closing edge first.
std::vector<line_t> offset_lines(const poly_t& p, double x)
{
  const std::size_t n = p.size();
  std::vector<line_t> lines(n);
  for (std::size_t i = 0; i < n; ++i) {
    const vec_t<2>& from = p[(i + n - 1) % n];
    const vec_t<2> d = p[i] - from;
    lines[i].normal = d == vec_t<2>() ? vec_t<2>(1, 0) : normalized(right_normal(d));
    lines[i].dot = dot(lines[i].normal, from) + x;
  }
  return lines;
}

// One pass over the circular list: drops a line that repeats the direction of
// the line kept before it, or whose offset edge runs backwards while its
// neighbours are not nearly opposite. Removed lines stay out of later
// neighbourhoods.
//
// Only the line before counts for the direction test: also dropping a line
// that repeats the next one would drop every line of a finely divided curve
// (a circle of 7000 points turns by less than 1e-3 per edge) and leave
// nothing. Against the kept line, a run of near repeats thins out to lines
// about 1e-3 apart in direction, which meet within 1e-7 of the curve's size.
std::vector<std::size_t> surviving_lines(const std::vector<line_t>& lines)
{
  const std::size_t n = lines.size();
  std::vector<std::size_t> prev(n), next(n);
  for (std::size_t i = 0; i < n; ++i) {
    prev[i] = (i + n - 1) % n;
    next[i] = (i + 1) % n;
  }
  std::vector<bool> removed(n, false);
  const double sin_eighth = 2 * std::sin(std::numbers::pi / 8);
  for (std::size_t i = 0; i < n; ++i) {
    const line_t &w = lines[prev[i]], &v = lines[i], &u = lines[next[i]];
    bool drop = length_squared(w.normal - v.normal) < 1e-6;
    // When the next line repeats this one it goes next, and this one stands
    // for both; they do not meet, so there is no length to test.
    const bool repeated = length_squared(v.normal - u.normal) < 1e-6;
    if (!drop && !repeated && length_squared(w.normal + u.normal) >= sin_eighth * sin_eighth) {
      const vec_t<2> a = intersect(w, v), b = intersect(v, u);
      drop = dot(b - a, vec_t<2>(-v.normal.y(), v.normal.x())) <= 0;
    }
    if (drop) {
      removed[i] = true;
      next[prev[i]] = next[i];
      prev[next[i]] = prev[i];
    }
  }
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < n; ++i)
    if (!removed[i])
      kept.push_back(i);
  return kept;
}

poly_t line_offset(const poly_t& poly, double x)
{
  const std::size_t n = poly.size();
  KERFWORK_ASSERT(n >= 3);
  const std::vector<line_t> lines = offset_lines(poly, x);
  const std::vector<std::size_t> kept = surviving_lines(lines);
  poly_t result;
  if (kept.size() < 3)
    return result;
  result.reserve(kept.size());
  for (std::size_t k = 0; k < kept.size(); ++k)
    result.push_back(intersect(lines[kept[(k + kept.size() - 1) % kept.size()]], lines[kept[k]]));
  return result;
}

template <typename Offset>
polys_t offset_each(const polys_t& polys, Offset&& offset)
{
  polys_t result;
  result.reserve(polys.size());
  for (const poly_t& poly : polys) {
    poly_t p = offset(poly);
    if (!p.empty())
      result.push_back(std::move(p));
  }
  return result;
}

// Edges that run along each other closer than this are one line: a
// millionth of the larger side of the box, as the plans take points that
// near for one.
double same_line_width(const box_t<2>& box)
{
  return 1e-6 * std::max(box.dims().x(), box.dims().y());
}

double distance_to_segment(const vec_t<2>& p, const vec_t<2>& a, const vec_t<2>& b)
{
  const vec_t<2> d = b - a;
  const double l2 = length_squared(d);
  const double t = l2 > 0 ? std::clamp(dot(p - a, d) / l2, 0.0, 1.0) : 0.0;
  return length(p - (a + t * d));
}

// Whether b is the tip of a spur a -> b -> c: the outline turns back at b by
// more than a right angle, and the nearer neighbour lies within `width` of
// the other edge, so that the two edges run along each other.
bool spur_tip(const vec_t<2>& a, const vec_t<2>& b, const vec_t<2>& c, double width)
{
  const vec_t<2> in = b - a, out = c - b;
  if (!(dot(in, out) < 0))
    return false;
  const bool a_nearer = length_squared(in) < length_squared(out);
  return distance_to_segment(a_nearer ? a : c, b, a_nearer ? c : a) <= width;
}

// The closed outline without its spurs (see spur_tip), each spur's
// neighbours tested again (a spur may run over several points); three
// points always stay.
//
// A point between two edges on one line moves straight out, and beside a
// concave corner that lies within the offset distance along the line, the
// corner's mitre point lands beyond it: the offset outline runs out to the
// point and back along the same line. The region arithmetic cannot tell the
// spur's sides apart: it keeps a sliver of no width, a cut into the part or
// a fin out of it, or where two such spurs meet at one corner, both. The
// tip goes, and the base moves to the corner where its edge and the far
// edge meet, where the region arithmetic cuts a spur that crosses it (the
// base stays where the two are within a thousandth of parallel, or meet
// farther from it than the tip).
poly_t without_spurs(poly_t p, double width)
{
  const std::size_t n = p.size();
  if (n <= 3)
    return p;
  std::vector<std::size_t> prev(n), next(n);
  for (std::size_t i = 0; i < n; ++i) {
    prev[i] = (i + n - 1) % n;
    next[i] = (i + 1) % n;
  }
  std::vector<bool> removed(n, false);
  std::vector<std::size_t> todo(n);
  for (std::size_t i = 0; i < n; ++i)
    todo[i] = n - 1 - i;
  std::size_t left = n;
  while (!todo.empty() && left > 3) {
    const std::size_t b = todo.back();
    todo.pop_back();
    if (removed[b] || !spur_tip(p[prev[b]], p[b], p[next[b]], width))
      continue;
    // The base (the nearer neighbour), the point before it on its other
    // side, and the far neighbour.
    const bool before = length_squared(p[b] - p[prev[b]]) < length_squared(p[next[b]] - p[b]);
    const std::size_t base = before ? prev[b] : next[b];
    const std::size_t far = before ? next[b] : prev[b];
    const std::size_t outer = before ? prev[base] : next[base];
    if (outer == far)
      continue;
    const vec_t<2> u = p[base] - p[outer], v = p[far] - p[b];
    double t = 0, s = 0;
    if (std::abs(cross(normalized(u), normalized(v))) > 1e-3 &&
        line_crossing_parameters(p[outer], p[base], p[b], p[far], t, s) &&
        length(p[outer] + t * u - p[base]) <= length(p[b] - p[base]))
      p[base] = p[outer] + t * u;
    removed[b] = true;
    --left;
    next[prev[b]] = next[b];
    prev[next[b]] = prev[b];
    todo.push_back(far);
    todo.push_back(base);
    todo.push_back(outer);
  }
  if (left == n)
    return p;
  poly_t kept;
  kept.reserve(left);
  for (std::size_t i = 0; i < n; ++i)
    if (!removed[i])
      kept.push_back(p[i]);
  return kept;
}

// Where the edges e and f on either side of a run of turned-back edges
// meet: their crossing, or where they miss each other by no more than a
// quarter of the run's length (a run of edges a hair off one line leaves
// them a sliver apart), the meeting of their lines, when these are not
// within a thousandth of parallel. False when they do not meet so: further
// apart, the run is part of a polygon turning inside out as a whole (a hole
// closing up), which the region arithmetic removes.
bool flanks_meet(const poly_t& moved, std::size_t e, std::size_t f, vec_t<2>& at)
{
  const std::size_t n = moved.size();
  const vec_t<2> &a0 = moved[e], &a1 = moved[(e + 1) % n], &b0 = moved[f], &b1 = moved[(f + 1) % n];
  if (segment_intersection(a0, a1, b0, b1, at) == 1)
    return true;
  const vec_t<2> u = a1 - a0, v = b1 - b0;
  double t = 0, s = 0;
  if (!(std::abs(cross(normalized(u), normalized(v))) > 1e-3) || !line_crossing_parameters(a0, a1, b0, b1, t, s))
    return false;
  double run = 0;
  for (std::size_t k = (e + 1) % n; k != f; k = (k + 1) % n)
    run += length(moved[(k + 1) % n] - moved[k]);
  const vec_t<2> x = a0 + t * u;
  if (distance_to_segment(x, a0, a1) > run / 4 || distance_to_segment(x, b0, b1) > run / 4)
    return false;
  at = x;
  return true;
}

// The moved outline without its swallowtails. An edge shorter than its
// corners' moves along it comes out turned back against the edge it was
// moved from, and with its neighbours makes a loop: where the edges on
// either side of a run of such edges meet (flanks_meet), the run goes and
// the meeting point takes its points. The region arithmetic cuts the
// outline at the same crossing, but keeps the loop: turned back, it
// encloses a hole (or a speck) where the offset has none, or, a hair wide,
// a spur. Runs whose neighbours do not meet are left as they are.
poly_t without_swallowtails(const poly_t& moved, const poly_t& poly)
{
  const std::size_t n = moved.size();
  if (n < 4)
    return moved;
  std::vector<bool> reversed(n);  // edge k runs from point k to point k + 1
  std::size_t start = n;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t k1 = (k + 1) % n;
    reversed[k] = dot(moved[k1] - moved[k], poly[k1] - poly[k]) < 0;
    if (!reversed[k] && start == n)
      start = k;
  }
  if (start == n || std::find(reversed.begin(), reversed.end(), true) == reversed.end())
    return moved;
  poly_t out{moved[start]};
  std::size_t e = start;  // the edge whose end comes next
  for (;;) {
    std::size_t f = (e + 1) % n;
    if (!reversed[f]) {
      if (f == start)
        break;
      out.push_back(moved[f]);
      e = f;
      continue;
    }
    while (reversed[f])
      f = (f + 1) % n;
    // Edges e and f stand on either side of the run e + 1 ... f - 1.
    vec_t<2> crossing;
    const bool cut = f != e && flanks_meet(moved, e, f, crossing);
    if (cut && f == start) {
      out[0] = crossing;  // the run's last point began the walk
      break;
    }
    if (cut) {
      out.push_back(crossing);
    } else {
      for (std::size_t k = (e + 1) % n; k != f; k = (k + 1) % n)
        out.push_back(moved[k]);
      if (f == start)
        break;
      out.push_back(moved[f]);
    }
    e = f;  // on from the crossing, or from the run's last point, along edge f
  }
  return out;
}

poly_t miter_offset(const poly_t& poly, double distance, double limit, double width)
{
  const double m = std::abs(distance) * std::max(std::numbers::sqrt2, limit);
  poly_t result(poly.size());
  for (std::size_t i = 0; i < poly.size(); ++i) {
    vec_t<2> move = corner_move(poly, i, distance);
    const double l = length(move);
    if (l > m)
      move *= m / l;
    result[i] = poly[i] + move;
  }
  return without_spurs(without_swallowtails(result, poly), width);
}

}  // namespace

poly_t polygon_offset(const poly_t& poly, double distance, bool use_lines)
{
  if (use_lines)
    return line_offset(poly, distance);
  poly_t result(poly.size());
  for (std::size_t i = 0; i < poly.size(); ++i)
    result[i] = poly[i] + corner_move(poly, i, distance);
  return result;
}

polys_t polygons_offset(const polys_t& polys, double distance, bool use_lines)
{
  return offset_each(polys, [&](const poly_t& p) { return polygon_offset(p, distance, use_lines); });
}

poly_t miter_offset_polygon(const poly_t& poly, double distance, double limit)
{
  return miter_offset(poly, distance, limit, same_line_width(bounding_box(poly)));
}

polys_t miter_offset_polygons(const polys_t& polys, double distance, double limit)
{
  const double width = same_line_width(bounding_box(polys));
  return offset_each(polys, [&](const poly_t& p) { return miter_offset(p, distance, limit, width); });
}

poly_t open_polygon_offset(const poly_t& polyline, double distance)
{
  const std::size_t n = polyline.size();
  KERFWORK_ASSERT(n >= 2);
  std::vector<vec_t<2>> d(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i)
    d[i] = normalized(polyline[i + 1] - polyline[i]);
  poly_t result(n);
  result[0] = polyline[0] + distance * right_normal(d[0]);
  for (std::size_t i = 1; i + 1 < n; ++i)
    result[i] = polyline[i] + corner_move(d[i - 1], d[i], distance);
  result[n - 1] = polyline[n - 1] + distance * right_normal(d[n - 2]);
  return result;
}

}  // namespace kerfwork
