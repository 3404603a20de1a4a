#include "kerfwork/slicer/clearance.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/geom/polygon.h"

#include <algorithm>
#include <cmath>

namespace kerfwork::slicer {

namespace {

using std::abs;

// Coordinates of the half box: u along the axis, v sideways, both in units of
// the extents.
struct half_box_frame {
  vec_t<2> anchor, axis, side, extents;
  vec_t<2> local(const vec_t<2>& p) const
  {
    const vec_t<2> d = p - anchor;
    return {dot(d, axis) / extents.x(), dot(d, side) / extents.y()};
  }
};

// The smallest max(|u|, |v|) over the segment p0-p1: the function is convex
// and piecewise linear along the segment, so its minimum lies at an end or
// where u, v, u - v or u + v changes sign.
double max_norm_distance(const segment_t& s)
{
  const vec_t<2> d = s.p1 - s.p0;
  double best = std::max(abs(s.p0.x()), abs(s.p0.y()));
  best = std::min(best, std::max(abs(s.p1.x()), abs(s.p1.y())));
  const auto try_root = [&](double a, double b) {  // a + b t = 0
    if (b == 0)
      return;
    const double t = -a / b;
    if (t > 0 && t < 1) {
      const vec_t<2> p = s.p0 + t * d;
      best = std::min(best, std::max(abs(p.x()), abs(p.y())));
    }
  };
  try_root(s.p0.x(), d.x());
  try_root(s.p0.y(), d.y());
  try_root(s.p0.x() - s.p0.y(), d.x() - d.y());
  try_root(s.p0.x() + s.p0.y(), d.x() + d.y());
  return best;
}

// The segment's part with u >= 0; false when it lies wholly behind.
bool clip_to_front(segment_t& s)
{
  if (s.p0.x() < 0 && s.p1.x() < 0)
    return false;
  if (s.p0.x() < 0 || s.p1.x() < 0) {
    const vec_t<2> crossing = s.p0 + (s.p1 - s.p0) * (s.p0.x() / (s.p0.x() - s.p1.x()));
    if (s.p0.x() < 0) {
      s.p0 = crossing;
      KERFWORK_ASSERT_AS(abs(s.p0.x()) < 1e-6, "abs(s.p0.x) < 1e-6");
    } else {
      s.p1 = crossing;
      KERFWORK_ASSERT_AS(abs(s.p1.x()) < 1e-6, "abs(s.p1.x) < 1e-6");
    }
  }
  return true;
}

// The box around the half box of scale `limit`.
box_t<2> reach_of(const half_box_frame& frame, double limit)
{
  box_t<2> reach(frame.anchor);
  const vec_t<2> ahead = limit * frame.extents.x() * frame.axis, aside = limit * frame.extents.y() * frame.side;
  for (const vec_t<2>& corner : {frame.anchor + aside, frame.anchor - aside, frame.anchor + ahead + aside,
                                 frame.anchor + ahead - aside})
    reach.extend(corner);
  return reach;
}

// The scale at which the half box meets the segment; infinite when the
// segment lies wholly behind the anchor.
double segment_scale(const half_box_frame& frame, const segment_t& segment)
{
  segment_t s{frame.local(segment.p0), frame.local(segment.p1)};
  return clip_to_front(s) ? max_norm_distance(s) : INFINITY;
}

double scale_among(const half_box_frame& frame, const std::vector<segment_t>& segments, double limit)
{
  double scale = limit;
  for (const segment_t& s : segments)
    scale = std::min(scale, segment_scale(frame, s));
  return scale;
}

}  // namespace

double half_box_scale(const segments_near_t& near, const vec_t<2>& anchor, const vec_t<2>& axis,
                      const vec_t<2>& extents, double limit)
{
  const half_box_frame frame{anchor, axis, {-axis.y(), axis.x()}, extents};
  std::vector<segment_t> segments;
  near(reach_of(frame, limit), segments);
  return scale_among(frame, segments, limit);
}

double half_box_scale(const abb_tree_t<2, 1>& outline, const vec_t<2>& anchor, const vec_t<2>& axis,
                      const vec_t<2>& extents, double limit)
{
  const half_box_frame frame{anchor, axis, {-axis.y(), axis.x()}, extents};
  std::vector<const abb_tree_t<2, 1>::leaf_t*> near;
  outline.query_box(reach_of(frame, limit), near);
  double scale = limit;
  for (const auto* leaf : near)
    scale = std::min(scale, segment_scale(frame, leaf->element));
  return scale;
}

double half_box_scale(const abb_tree_t<2, 1>& outline, const vec_t<2>& anchor, const vec_t<2>& axis,
                      const vec_t<2>& extents, double limit, const std::vector<box_t<2>>& occupied)
{
  KERFWORK_ASSERT_AS(abs(axis.x()) + abs(axis.y()) == 1, "abs(axis.x)+abs(axis.y)==1");
  const half_box_frame frame{anchor, axis, {-axis.y(), axis.x()}, extents};
  const auto gap = [](double lo, double hi) { return lo > 0 ? lo : (hi < 0 ? -hi : 0.0); };
  for (const box_t<2>& b : occupied) {
    const vec_t<2> c0 = frame.local(b.min), c1 = frame.local(b.max);
    const double u_lo = std::max(0.0, std::min(c0.x(), c1.x())), u_hi = std::max(c0.x(), c1.x());
    const double v_lo = std::min(c0.y(), c1.y()), v_hi = std::max(c0.y(), c1.y());
    limit = std::min(limit, std::max(gap(u_lo, u_hi), gap(v_lo, v_hi)));
  }
  return half_box_scale(outline, anchor, axis, extents, limit);
}

std::shared_ptr<part_t> part_containing(const std::vector<std::shared_ptr<part_t>>& parts, const vec_t<2>& point)
{
  for (const auto& part : parts)
    if (inside_polygons(part->polygons, point))
      return part;
  throw data_error("part_containing: no part found");
}

}  // namespace kerfwork::slicer
