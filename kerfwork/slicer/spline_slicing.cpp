#include "kerfwork/slicer/spline_slicing.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/log.h"
#include "kerfwork/slicer/lattice.h"

#include <algorithm>
#include <cmath>

namespace kerfwork::slicer {

namespace {

std::vector<double> arc_lengths(const std::vector<vec_t<3>>& points)
{
  std::vector<double> s(points.size(), 0.0);
  for (std::size_t i = 1; i < points.size(); ++i)
    s[i] = s[i - 1] + length(points[i] - points[i - 1]);
  return s;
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

std::vector<std::shared_ptr<slice_t>> slice_spline(const triangle_tree_t& tree, path_tessellator_t& path,
                                                   const std::string& prefix, const mat_t<3>& frame,
                                                   double spacing, double offset, std::vector<double> positions,
                                                   const prop_manager& props)
{
  // The list is typed by the user; the bisection needs it ascending.
  std::sort(positions.begin(), positions.end());
  const double sample_spacing = positions.empty() ? spacing : props.get<double>("stock_depth");
  check_spacing(sample_spacing);
  std::vector<vec_t<3>> points;
  path.tessellate(sample_spacing / 10, points);
  // A path of five points or fewer is refused under this condition's name.
  if (points.size() <= 5)
    fail_assertion(__PRETTY_FUNCTION__, __FILE__, __LINE__, "points.size()>4");

  const std::vector<double> s = arc_lengths(points);
  const box_t<3>& box = tree.bounding_box();
  // The end segments reach on to the mesh's box. A path may start or end
  // with repeated points (the Catmull-Rom samples do), so the end segments
  // are the first and last that have a length.
  std::size_t first_segment = 0, last_segment = points.size() - 2;
  while (first_segment < last_segment && points[first_segment + 1] == points[first_segment])
    ++first_segment;
  while (last_segment > first_segment && points[last_segment + 1] == points[last_segment])
    --last_segment;
  plane_map_t planes;
  for (std::size_t i = first_segment; i <= last_segment; ++i)
    plane_positions_on_segment(box, points[i], points[i + 1], s[i], i == first_segment ? -1e10 : s[i],
                               i == last_segment ? 1e10 : s[i + 1], spacing, offset, positions, planes);

  const vec_t<3> n = frame_column(frame, 2);
  const double min_step = spacing / 10;
  std::vector<std::shared_ptr<slice_t>> slices;
  vec_t<3> last_point(1e10, 0, 0);
  for (const auto& [position, plane] : planes) {
    if (length_squared(plane.point - last_point) < min_step * min_step)
      continue;
    last_point = plane.point;
    const vec_t<3> y_axis = cross(plane.normal, n);
    polys_t region;
    if (!cross_section(tree, plane.point, plane.normal, n, y_axis, region))
      continue;
    const mat_t<3> slice_frame = mat_t<3>::from_columns(n, y_axis, plane.normal);
    auto slice = make_slice(prefix, slice_frame, static_cast<int>(slices.size()) + 1, dot(plane.normal, plane.point),
                            region, props);
    slice->path_position = position;
    slices.push_back(std::move(slice));
  }
  printf_flush("spline slices = %d\n", static_cast<int>(slices.size()));
  return slices;
}

}  // namespace kerfwork::slicer
