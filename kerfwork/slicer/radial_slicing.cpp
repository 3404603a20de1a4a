/*
 * Cuts a model with planes fanned around an axis and keeps one side of each cut. For each plane,
 * slice_radial settles the angle and clearance, takes the cross section, subtracts the rectangle
 * from removal_rectangle and passes the rest to make_slice. The clearance must come from the gap
 * to the neighbouring planes, because that gap decides how near the axis two sheets would collide.
 */
#include "kerfwork/slicer/radial_slicing.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/log.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/geom/split_polygons.h"
#include "kerfwork/slicer/lattice.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace kerfwork::slicer {

namespace {

constexpr double two_pi = 2 * std::numbers::pi;

// At this radius half the stock depth fills half the step angle: depth 3 and a step of 90 degrees
// give 3 / (2 * 1) = 1.5. Smaller steps push the radius outwards, and a step of 0 makes it
// infinite.
double clearance_radius(double stock_depth, double step) { return stock_depth / (2 * std::tan(step / 2)); }

// The rectangle that removes everything at most `axis_x + clearance` along
// the slice's x axis, with a margin around the region's box. Degenerate
// (empty) when the region lies wholly beyond it.
polys_t removal_rectangle(const polys_t& region, double axis_x, double clearance)
{
  box_t<2> box = bounding_box(region);
  const vec_t<2> size = box.dims();
  const double margin = 0.01 * std::max(size.x(), size.y());
  // The margin keeps the other three edges off the region's outline, so the right edge alone
  // shapes the cut. With the axis at 0 and clearance 1.5, a region from -10 to 10 keeps 1.5 to 10;
  // the far side of the axis goes too, which turns the plane into a half-plane.
  box = box.thickened(margin);
  // Past the box the rectangle removes nothing more, so an infinite clearance
  // (two equal angles) removes exactly the whole region.
  box.max.x() = std::min(axis_x + clearance, box.max.x());
  if (box.empty())
    return {};
  return {centred_rectangle(box.center(), box.dims() / 2.0)};
}

}  // namespace

poly_t centred_rectangle(const vec_t<2>& centre, const vec_t<2>& half_extents)
{
  const double hx = half_extents.x(), hy = half_extents.y();
  return {centre + vec_t<2>(-hx, -hy), centre + vec_t<2>(hx, -hy), centre + vec_t<2>(hx, hy),
          centre + vec_t<2>(-hx, hy)};
}

double angular_gap(double a, double b)
{
  // Directions 0.1 and 6.2 differ by 6.1, but the short way round is 2pi - 6.1, about 0.18.
  const double d = std::fmod(std::abs(a - b), two_pi);
  return std::min(d, two_pi - d);
}

void check_radial_count(int count)
{
  if (count > max_slices_per_family)
    throw data_error(slice_number_message(count, "radial "));
}

std::vector<std::shared_ptr<slice_t>> slice_radial(const std::vector<double>& angles, const triangle_tree_t& tree,
                                                   const std::string& prefix, mat_t<3> frame,
                                                   const prop_manager& props)
{
  const int count = props.get<int>("radial_slices");
  const double offset = props.get<double>("radial_offset");
  const vec_t<3> centre = props.get<vec_t<3>>("radial_center");
  const double stock_depth = props.get<double>("stock_depth");
  const double gap_spacing = props.get<double>("gap_spacing");
  const double gap_size = props.get<double>("gap_size");
  const double min_point_spacing = props.get<double>("min_point_spacing");

  check_radial_count(count);
  // A count of 0 makes the step infinite, which does no harm since no plane is then made.
  const double step = two_pi / count;
  const double default_clearance = count >= 2 ? clearance_radius(stock_depth, step) : 0.0;
  const vec_t<3> u = frame_column(frame, 0), v = frame_column(frame, 1), n = frame_column(frame, 2);

  const std::size_t planes = static_cast<std::size_t>(std::max(count, 0));
  auto slices = make_family(planes, [&](std::size_t plane) -> std::shared_ptr<slice_t> {
    const int j = static_cast<int>(plane);
    double angle = j * step + offset;
    double clearance = default_clearance;
    if (!angles.empty()) {
      const std::size_t k = angles.size();
      if (static_cast<std::size_t>(j) >= k)
        throw std::out_of_range("invalid vector<T> subscript");
      // Listed angles are used as they stand, without radial_offset. They should run in order
      // around the circle, because the gap below looks at list neighbours and not at the nearest
      // angles. The neighbours wrap over the whole list, even where count uses just its beginning.
      angle = angles[j];
      if (count >= 2) {
        // The true gaps around the circle: plain differences of the stored
        // angles would make F too small (or negative) across the 0 / 2pi seam.
        const double gap = std::min(angular_gap(angle, angles[(j + 1) % k]), angular_gap(angle, angles[(j + k - 1) % k]));
        clearance = clearance_radius(stock_depth, gap);
      }
    }
    const vec_t<3> r = std::cos(angle) * u + std::sin(angle) * v;
    const vec_t<3> normal = cross(r, n);
    polys_t section;
    if (!cross_section(tree, centre, normal, r, n, section))
      return nullptr;

    // The axis runs along n, so in the slice's coordinates it is the vertical line x = r.centre.
    // One rectangle, sized from the whole section, serves every part.
    const polys_t removal = removal_rectangle(section, dot(r, centre), clearance);
    polys_t kept;
    for (const auto& part : polygons_to_parts(section, gap_spacing, gap_size, min_point_spacing)) {
      const polys_t rest = polygon_difference(part->polygons, removal);
      kept.insert(kept.end(), rest.begin(), rest.end());
    }
    if (kept.empty())
      return nullptr;
    auto slice = make_slice(prefix, mat_t<3>::from_columns(r, n, normal), 0, dot(normal, centre), kept, props);
    // The angle is stored as computed, not reduced to one turn.
    slice->path_position = angle;
    return slice;
  });
  printf_flush("radial slices = %d\n", static_cast<int>(slices.size()));
  return slices;
}

}  // namespace kerfwork::slicer
