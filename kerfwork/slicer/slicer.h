#pragma once
// Slicing the mesh: stacked slices along one axis, or interlocked ("waffle")
// slices along two crossing axes whose second family is parallel planes,
// half-planes around an axis (radial_slicing.h) or planes across a path
// (spline_slicing.h).
//
// The frame's columns u, v, n (slice.h): the first family stands
// perpendicular to n with that frame; the straight second family stands
// perpendicular to v with the frame (u, n, v). Prefixes: "Z" for the first
// family when `is_waffle` is on, else empty; "Y" for every second family.
// Results list the first family in ascending depth, then the second family in
// the order its routine makes it.
//
// Failures: data_error for a spacing that is not a positive finite number;
// for a family of more than max_slices_per_family slices (lattice.h: the
// lattice's count, a depth list's length or `radial_slices`), checked before
// any plane is cut, its message naming the count and a spacing that keeps
// within the bound in the unit of the manager's "units"; for a
// cross-section that does not close up (an open mesh: "lines_to_polygons:
// failed to pair up points; input mesh must be nonmanifold or have a
// boundary"); for a frame that is not orthonormal, and for missing keys;
// std::out_of_range for a radial angle list shorter than `radial_slices`. Callers report any of them as a
// "slicing error". Costs: one O(triangles) pass for the depth range of each
// straight family, then per plane a tree query in proportion to the triangles
// it meets, loop joining, the union of the loops (make_slice.h) and making
// the parts.

#include "kerfwork/base/mat.h"
#include "kerfwork/base/prop_manager.h"
#include "kerfwork/slicer/make_slice.h"
#include "kerfwork/slicer/path_tessellator.h"
#include "kerfwork/slicer/slice.h"

#include <memory>
#include <string>
#include <vector>

namespace kerfwork::slicer {

using slices_t = std::vector<std::shared_ptr<slice_t>>;

// Reads `is_waffle`, `slice_depth`, `slice_offset`, `waffle_depth`,
// `waffle_offset` (+infinity: the first axis's value), `spline_points`,
// `radial_slices`, `depths1`, `depths2`. The second family: the Catmull-Rom
// path through `spline_points` when it holds two or more points, else radial
// when `radial_slices` is not 0, else straight.
slices_t slice_mesh(const triangle_tree_t& tree, const prop_manager& props, mat_t<3> frame);

// As slice_mesh, with the caller's path taking the place of `spline_points`
// (its branch is taken when path.valid()).
slices_t slice_mesh_along_path(const triangle_tree_t& tree, const prop_manager& props, mat_t<3> frame,
                               path_tessellator_t& path);

// One family of parallel planes perpendicular to the frame's normal n. With
// `depths` empty: the lattice offset + (mid - (c + 0.5) spacing / 2) + k *
// spacing (c = ceil(extent / spacing) over the mesh's extent along n) for
// every k whose plane lies within the extent give or take 1e-4 spacings; with
// `allow_symmetric` and `symmetric` on, the lattice passes through
// `radial_center` instead and the offset is ignored. With `depths`: those
// depths, ascending, duplicates kept. Planes that meet nothing make no slice
// and use no index; path_position is the depth. An empty tree gives no slices
// and prints nothing; otherwise prints "slices = N".
slices_t slice_at_depths(const triangle_tree_t& tree, const std::string& prefix, const mat_t<3>& frame,
                         double spacing, double offset, std::vector<double> depths, bool allow_symmetric,
                         const prop_manager& props);

// The orthonormal frame (w x n, w, n) with n = normalized(normal) (a zero
// normal gives the x axis) and w the part of `up` perpendicular to n,
// normalised; when that part is shorter than 1e-4, w = orthogonal(n).
mat_t<3> slice_frame(vec_t<3> normal, vec_t<3> up);

}  // namespace kerfwork::slicer
