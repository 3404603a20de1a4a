#pragma once
// Slices standing across a path: the second family of interlocked slicing
// when it follows a curve in the plane of the first family, like the ribs of
// a curved hull. Planes stand at regular arc lengths along the path (or at
// listed ones), each perpendicular to the path where it crosses it; the first
// and last segments of non-zero length are prolonged so planes also stand
// beyond both ends of the path as far as the mesh reaches.

#include "kerfwork/base/mat.h"
#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/slicer/make_slice.h"
#include "kerfwork/slicer/path_tessellator.h"
#include "kerfwork/slicer/slice.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kerfwork::slicer {

// A slicing plane along the path: its point and the unit path direction there.
struct path_plane_t {
  vec_t<3> point;
  vec_t<3> normal;
};

// Arc length along the path -> plane; the first plane inserted for a position
// stays.
using plane_map_t = std::map<double, path_plane_t>;

// Adds the planes of the path segment p0 -> p1, whose start lies at arc length
// s0, for the positions in [lower, upper] that the projection of `box` on the
// segment's direction also reaches: the listed `positions` within 1e-6 of
// that range (the list ascending), or without a list i * spacing + offset for
// every integer i in it. A zero-length segment adds nothing. Throws
// data_error when the lattice is asked for with a spacing that is not a
// positive finite number, or with more planes than an int can count.
void plane_positions_on_segment(const box_t<3>& box, const vec_t<3>& p0, const vec_t<3>& p1, double s0,
                                double lower, double upper, double spacing, double offset,
                                const std::vector<double>& positions, plane_map_t& planes);

// The refusals slice_spline makes before it cuts any plane: data_error for
// a position list (any order) longer than max_slices_per_family (lattice.h),
// or, without a list, for a spacing that is not a positive finite number or
// a lattice that plans more planes than that along the path sampled at a
// thousandth of the box's diagonal. Nothing otherwise. The interlocked
// slicing checks its second family with it before cutting the first.
// Costs one coarse sampling of the path.
void check_spline_count(const triangle_tree_t& tree, path_tessellator_t& path, double spacing, double offset,
                        std::vector<double> positions, const prop_manager& props);

// The slices across the path of `path`, named `prefix`-1, -2, ... in order of
// arc length. The path is sampled at a tenth of `spacing` (of `stock_depth`
// when `positions` is not empty) and must give more than five points (the
// assertion "points.size()>4" fails otherwise). `positions` is sorted before use. A plane
// closer than a tenth of the spacing to the last one used is skipped; a plane
// that meets nothing makes no slice. Each slice's frame has the columns n,
// t x n, t (n: the first frame's normal, t: the path direction), its depth is
// t.q for the plane point q, its path_position the arc length. Prints
// "spline slices = N". Throws data_error for an unusable spacing, a path that
// does not stay perpendicular to n (the slice's frame check), and what
// cross_section throws; and, before any plane is cut, for a family of more
// than max_slices_per_family planes (lattice.h): a position list longer
// than that, or a lattice whose planes, counted segment by segment over the
// box's reach, number more (counted first on a sampling at a thousandth of
// the box's diagonal, so a hopeless spacing is refused before the fine
// sampling). Costs one tree plane query per plane.
std::vector<std::shared_ptr<slice_t>> slice_spline(const triangle_tree_t& tree, path_tessellator_t& path,
                                                   const std::string& prefix, const mat_t<3>& frame,
                                                   double spacing, double offset, std::vector<double> positions,
                                                   const prop_manager& props);

}  // namespace kerfwork::slicer
