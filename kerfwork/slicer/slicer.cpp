/*
 * Turns a triangle tree into slices by first planning plane depths and then cutting the mesh at
 * them. The public entry points pick a path, or none, and hand over to slice_two_axes, which plans
 * or checks both families before it cuts the first. Straight families go through planned_depths
 * and cut_at_depths; spline and radial ones are left to their own routines. The frame's columns
 * carry the geometry throughout: the third is the plane normal, and the first two give the 2-D
 * axes of the cut.
 */
#include "kerfwork/slicer/slicer.h"

#include "kerfwork/base/log.h"
#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/slicer/lattice.h"
#include "kerfwork/slicer/radial_slicing.h"
#include "kerfwork/slicer/spline_slicing.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>

namespace kerfwork::slicer {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// The depths of the regular lattice over the mesh's extent along n.
std::vector<double> lattice_depths(const triangle_tree_t& tree, const vec_t<3>& n, double spacing, double offset,
                                   bool through_centre, const prop_manager& props)
{
  // The limits start inverted so that the first vertex replaces both; if there are no leaves they
  // stay inverted, and the extent below is taken as 0 instead of overflowing.
  double lo = DBL_MAX, hi = -DBL_MAX;
  for (const auto& leaf : tree.leaves)
    for (const vec_t<3>& p : leaf.element) {
      const double d = dot(p, n);
      lo = std::min(lo, d);
      hi = std::max(hi, d);
    }
  // Must come before the divisions by spacing below.
  check_spacing(spacing);
  const double mid = (lo + hi) / 2;
  const double extent = hi < lo ? 0.0 : hi - lo;
  const double c = std::ceil(extent / spacing);
  // For an extent of 0 to 9, spacing 4 and offset 0, c is 3 and start is 4.5 - 7 = -2.5. The
  // planes for k = 1 and 2 lie at 1.5 and 5.5; k = 3 would give 9.5, beyond the mesh.
  double start = mid - (c + 0.5) * spacing / 2 + offset;
  if (through_centre)
    start = dot(props.get<vec_t<3>>("radial_center"), n);
  // The count is checked before the range is turned into integers and memory is reserved, so a
  // tiny spacing is refused cheaply.
  check_slice_count(lattice_count(lo, hi, start, spacing, 0.0001), spacing, extent, length_unit(props));
  const lattice_range_t range = lattice_range(lo, hi, start, spacing, 0.0001);
  std::vector<double> depths;
  depths.reserve(range.last >= range.first ? range.last - range.first + 1 : 0);
  for (int k = range.first; k <= range.last; ++k)
    depths.push_back(start + k * spacing);
  return depths;
}

// The depths of one family of parallel planes, within the slice-count
// bound: the listed ones in ascending order, or the lattice. None for an
// empty mesh.
std::vector<double> planned_depths(const triangle_tree_t& tree, const mat_t<3>& frame, double spacing, double offset,
                                   std::vector<double> depths, bool allow_symmetric, const prop_manager& props)
{
  if (tree.bounding_box().empty())
    return {};
  if (depths.empty())
    return lattice_depths(tree, frame_column(frame, 2), spacing, offset,
                          allow_symmetric && props.get<bool>("symmetric"), props);
  // The list was taken by value, so sorting leaves the one held by the property manager in its own
  // order.
  std::sort(depths.begin(), depths.end());
  check_position_count(depths, length_unit(props));
  return depths;
}

// A slice per depth whose plane meets the mesh.
slices_t cut_at_depths(const triangle_tree_t& tree, const std::string& prefix, const mat_t<3>& frame,
                       const std::vector<double>& depths, const prop_manager& props)
{
  const vec_t<3> u = frame_column(frame, 0), v = frame_column(frame, 1), n = frame_column(frame, 2);
  // A plane that misses the mesh yields null and uses no number, so the final index is not known
  // here and 0 is passed to make_slice.
  slices_t slices = make_family(depths.size(), [&](std::size_t i) -> std::shared_ptr<slice_t> {
    polys_t region;
    if (!cross_section(tree, depths[i] * n, n, u, v, region))
      return nullptr;
    auto slice = make_slice(prefix, frame, 0, depths[i], region, props);
    slice->path_position = depths[i];
    return slice;
  });
  // The two families of a lattice each report their count: each line names
  // its family, as the radial and spline counts name theirs.
  if (prefix.empty())
    printf_flush("slices = %d\n", static_cast<int>(slices.size()));
  else
    printf_flush("%s slices = %d\n", prefix.c_str(), static_cast<int>(slices.size()));
  return slices;
}

// Everything but the choice of path for the spline branch. Both families
// are planned, and refused beyond the slice-count bound, before either is
// cut.
slices_t slice_two_axes(const triangle_tree_t& tree, const prop_manager& props, const mat_t<3>& frame,
                        path_tessellator_t* path)
{
  const bool is_waffle = props.get<bool>("is_waffle");
  const double slice_depth = props.get<double>("slice_depth");
  const double slice_offset = props.get<double>("slice_offset");
  double waffle_offset = props.get<double>("waffle_offset");
  double waffle_depth = props.get<double>("waffle_depth");
  // Infinity marks a value that was not set separately for the second family; it is resolved here
  // so that the planning and the cutting below use the same number.
  if (waffle_offset == infinity)
    waffle_offset = slice_offset;
  if (waffle_depth == infinity)
    waffle_depth = slice_depth;
  const int radial_slices = props.get<int>("radial_slices");
  const std::vector<double>& depths1 = props.get<std::vector<double>>("depths1");
  const std::vector<double>& depths2 = props.get<std::vector<double>>("depths2");
  // Swapping v and n makes v the normal of the second family and keeps u as the 2-D x axis of
  // both. The swap also flips the handedness: with u, v, n along x, y, z, the new columns are x,
  // z, y, and x cross z is -y.
  const mat_t<3> crossing = mat_t<3>::from_columns(frame_column(frame, 0), frame_column(frame, 2), frame_column(frame, 1));

  const std::vector<double> first = planned_depths(tree, frame, slice_depth, slice_offset, depths1, true, props);
  std::vector<double> second_depths;
  // A path takes precedence over radial slices, and those over straight planes. The cutting
  // branches below must test in the same order, or a family would be cut that was never checked
  // here.
  if (is_waffle) {
    if (path)
      check_spline_count(tree, *path, waffle_depth, waffle_offset, depths2, props);
    else if (radial_slices != 0)
      check_radial_count(radial_slices);
    else
      second_depths = planned_depths(tree, crossing, waffle_depth, waffle_offset, depths2, false, props);
  }

  // The test for an empty tree keeps cut_at_depths from printing a count of 0.
  slices_t slices = tree.bounding_box().empty() ? slices_t{} : cut_at_depths(tree, is_waffle ? "Z" : "", frame, first, props);
  if (!is_waffle)
    return slices;

  slices_t second;
  if (path)
    second = slice_spline(tree, *path, "Y", frame, waffle_depth, waffle_offset, depths2, props);
  else if (radial_slices != 0)
    second = slice_radial(depths2, tree, "Y", frame, props);
  else if (!tree.bounding_box().empty())
    second = cut_at_depths(tree, "Y", crossing, second_depths, props);
  slices.insert(slices.end(), second.begin(), second.end());
  return slices;
}

}  // namespace

slices_t slice_mesh(const triangle_tree_t& tree, const prop_manager& props, mat_t<3> frame)
{
  const std::vector<vec_t<2>>& spline_points = props.get<std::vector<vec_t<2>>>("spline_points");
  // The points count only for interlocked slicing; fewer than two of them define no path, and the
  // second family is then radial or straight. The tessellator lives on this stack frame, so the
  // pointer to it is good only during the call.
  if (spline_points.size() >= 2 && props.get<bool>("is_waffle")) {
    catmull_rom_tessellator_t path(spline_points, frame);
    return slice_two_axes(tree, props, frame, &path);
  }
  return slice_two_axes(tree, props, frame, nullptr);
}

slices_t slice_mesh_along_path(const triangle_tree_t& tree, const prop_manager& props, mat_t<3> frame,
                               path_tessellator_t& path)
{
  return slice_two_axes(tree, props, frame, path.valid() ? &path : nullptr);
}

slices_t slice_at_depths(const triangle_tree_t& tree, const std::string& prefix, const mat_t<3>& frame,
                         double spacing, double offset, std::vector<double> depths, bool allow_symmetric,
                         const prop_manager& props)
{
  // planned_depths would also return nothing for an empty tree, but returning here avoids the
  // printed count as well.
  if (tree.bounding_box().empty())
    return {};
  return cut_at_depths(tree, prefix, frame,
                       planned_depths(tree, frame, spacing, offset, std::move(depths), allow_symmetric, props), props);
}

mat_t<3> slice_frame(vec_t<3> normal, vec_t<3> up)
{
  const vec_t<3> n = normalized(normal);
  // Removing the part of up along n leaves w perpendicular to it. For normal (0,0,1) and up
  // (0,1,1), w is (0,1,0) and the first column is (1,0,0).
  vec_t<3> w = up - n * dot(up, n);
  // The squared length is compared, so 1e-8 stands for a length of 1e-4. Below that, up is nearly
  // parallel to n and normalising the remainder would magnify rounding error.
  if (length_squared(w) < 1e-8)
    w = orthogonal(n);
  w = normalized(w);
  return mat_t<3>::from_columns(cross(w, n), w, n);
}

}  // namespace kerfwork::slicer
