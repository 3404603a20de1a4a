#include "kerfwork/slicer/spline_slicing.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/log.h"
#include "kerfwork/slicer/lattice.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace kerfwork::slicer {

namespace {

std::vector<double> arc_lengths(const std::vector<vec_t<3>>& points)
{
  std::vector<double> s(points.size(), 0.0);
  for (std::size_t i = 1; i < points.size(); ++i)
    s[i] = s[i - 1] + length(points[i] - points[i - 1]);
  return s;
}

// The arc-length range a segment offers planes in.
struct segment_reach_t {
  double lower, upper;
};

// The polyline's arc lengths and the segments that carry planes. The end
// segments reach on to the mesh's box. A path may start or end with
// repeated points (the Catmull-Rom samples do), so the end segments are the
// first and last that have a length.
struct path_walk_t {
  explicit path_walk_t(const std::vector<vec_t<3>>& points) : points(points), s(arc_lengths(points))
  {
    last = points.size() - 2;
    while (first < last && points[first + 1] == points[first])
      ++first;
    while (last > first && points[last + 1] == points[last])
      --last;
  }
  segment_reach_t reach(std::size_t i) const
  {
    return {i == first ? -1e10 : s[i], i == last ? 1e10 : s[i + 1]};
  }

  const std::vector<vec_t<3>>& points;
  std::vector<double> s;
  std::size_t first = 0, last = 0;
};

// Refuses, with the bound's message, a lattice along the walk that plans
// more slices than one family may have. Each segment's planes are counted
// on their own (a plane at a shared end counts twice), over the reach of
// the box along the segment. O(segments).
void check_planes(const path_walk_t& walk, const box_t<3>& box, double spacing, double offset, const std::string& unit)
{
  double count = 0, extent = 0;
  for (std::size_t i = walk.first; i <= walk.last; ++i) {
    const vec_t<3> d = walk.points[i + 1] - walk.points[i];
    if (length_squared(d) == 0)
      continue;
    const vec_t<3> t = d / length(d);
    const double k = walk.s[i] - dot(t, walk.points[i]);
    const box_t<1> across = box.project(t);
    const segment_reach_t r = walk.reach(i);
    const double lo = std::max(r.lower, across.min[0] + k), hi = std::min(r.upper, across.max[0] + k);
    if (lo > hi)
      continue;
    count += lattice_count(lo, hi, offset, spacing, 1e-8);
    extent += hi - lo;
  }
  check_slice_count(count, spacing, extent, unit);
}

// A path far too long for the spacing is refused before it is sampled
// finely: first sampled at chords of a thousandth of the box's diagonal,
// whose count of planes is close to the fine sampling's. When the fine
// sampling is no finer than that, only its own count is checked.
void refuse_too_many_planes(path_tessellator_t& path, const box_t<3>& box, double spacing, double offset,
                            const std::string& unit)
{
  if (box.empty())
    return;
  const double coarse = length(box.dims()) / 1000;
  if (!(coarse > spacing / 10))
    return;
  std::vector<vec_t<3>> points;
  path.tessellate(coarse, points);
  if (points.size() < 2)
    return;
  check_planes(path_walk_t(points), box, spacing, offset, unit);
}

}  // namespace

void plane_positions_on_segment(const box_t<3>& box, const vec_t<3>& p0, const vec_t<3>& p1, double s0,
                                double lower, double upper, double spacing, double offset,
                                const std::vector<double>& positions, plane_map_t& planes)
{
  const vec_t<3> d = p1 - p0;
  if (length_squared(d) == 0)
    return;
  const vec_t<3> t = d / length(d);
  const double k = s0 - dot(t, p0);
  const box_t<1> reach = box.project(t);
  const double lo = std::max(lower, reach.min[0] + k);
  const double hi = std::min(upper, reach.max[0] + k);
  if (lo > hi)
    return;

  const auto add = [&](double position) { planes.emplace(position, path_plane_t{p0 + t * (position - s0), t}); };
  if (!positions.empty()) {
    const auto first = std::lower_bound(positions.begin(), positions.end(), lo - 1e-6);
    const auto last = std::upper_bound(positions.begin(), positions.end(), hi + 1e-6);
    for (auto it = first; it < last; ++it)
      add(*it);
    return;
  }
  const lattice_range_t range = lattice_range(lo, hi, offset, spacing, 1e-8);
  for (int i = range.first; i <= range.last; ++i)
    add(i * spacing + offset);
}

void check_spline_count(const triangle_tree_t& tree, path_tessellator_t& path, double spacing, double offset,
                        std::vector<double> positions, const prop_manager& props)
{
  const std::string unit = length_unit(props);
  if (!positions.empty()) {
    std::sort(positions.begin(), positions.end());
    check_position_count(positions, unit);
    return;
  }
  check_spacing(spacing);
  refuse_too_many_planes(path, tree.bounding_box(), spacing, offset, unit);
}

std::vector<std::shared_ptr<slice_t>> slice_spline(const triangle_tree_t& tree, path_tessellator_t& path,
                                                   const std::string& prefix, const mat_t<3>& frame,
                                                   double spacing, double offset, std::vector<double> positions,
                                                   const prop_manager& props)
{
  // The list is typed by the user; the bisection needs it ascending.
  std::sort(positions.begin(), positions.end());
  check_spline_count(tree, path, spacing, offset, positions, props);
  const double sample_spacing = positions.empty() ? spacing : props.get<double>("stock_depth");
  check_spacing(sample_spacing);
  const box_t<3>& box = tree.bounding_box();
  std::vector<vec_t<3>> points;
  path.tessellate(sample_spacing / 10, points);
  // A path of five points or fewer is refused under this condition's name.
  KERFWORK_ASSERT_AS(points.size() > 5, "points.size()>4");

  const path_walk_t walk(points);
  if (positions.empty())
    check_planes(walk, box, spacing, offset, length_unit(props));
  plane_map_t planes;
  for (std::size_t i = walk.first; i <= walk.last; ++i) {
    const segment_reach_t r = walk.reach(i);
    plane_positions_on_segment(box, points[i], points[i + 1], walk.s[i], r.lower, r.upper, spacing, offset,
                               positions, planes);
  }

  const vec_t<3> n = frame_column(frame, 2);
  const double min_step = spacing / 10;
  // Planes closer than a tenth of the spacing to the last one kept are left out.
  std::vector<std::pair<double, path_plane_t>> kept;
  vec_t<3> last_point(1e10, 0, 0);
  for (const auto& [position, plane] : planes) {
    if (length_squared(plane.point - last_point) < min_step * min_step)
      continue;
    last_point = plane.point;
    kept.emplace_back(position, plane);
  }
  auto slices = make_family(kept.size(), [&](std::size_t i) -> std::shared_ptr<slice_t> {
    const auto& [position, plane] = kept[i];
    const vec_t<3> y_axis = cross(plane.normal, n);
    polys_t region;
    if (!cross_section(tree, plane.point, plane.normal, n, y_axis, region))
      return nullptr;
    const mat_t<3> slice_frame = mat_t<3>::from_columns(n, y_axis, plane.normal);
    auto slice = make_slice(prefix, slice_frame, 0, dot(plane.normal, plane.point), region, props);
    slice->path_position = position;
    return slice;
  });
  printf_flush("spline slices = %d\n", static_cast<int>(slices.size()));
  return slices;
}

}  // namespace kerfwork::slicer
