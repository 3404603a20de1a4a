#pragma once
// Radial slicing: the second family of interlocked slicing as half-planes
// fanning out around the axis through `radial_center` along the first
// family's normal n, like the segments of an orange. Each radial slice is
// cut back to the distance F from the axis at which two neighbours of the
// stock's thickness just clear each other.

#include "kerfwork/base/mat.h"
#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/poly.h"
#include "kerfwork/slicer/make_slice.h"
#include "kerfwork/slicer/slice.h"

#include <memory>
#include <string>
#include <vector>

namespace kerfwork::slicer {

// The four corners centre + (-hx, -hy), (hx, -hy), (hx, hy), (-hx, hy):
// counter-clockwise for non-negative half extents.
poly_t centred_rectangle(const vec_t<2>& centre, const vec_t<2>& half_extents);

// The smaller angle between two directions given in radians: |a - b| reduced
// to [0, pi] around the circle.
double angular_gap(double a, double b);

// Throws data_error (slice_number_message, lattice.h) for a fan of more
// than max_slices_per_family radial slices; nothing otherwise.
void check_radial_count(int count);

// N = `radial_slices` half-plane slices at the angles j * 2pi/N +
// `radial_offset`, or at the first N entries of `angles` when it is not empty
// (a shorter list throws std::out_of_range "invalid vector<T> subscript").
// The half-plane at angle a has the direction r = cos(a) u + sin(a) v, the
// frame (r, n, r x n) and the depth (r x n).c; it keeps the material more
// than F beyond the axis, F = t / (2 tan(g / 2)) for the stock depth t and
// the angular step g (the smaller cyclic gap to either list neighbour when
// angles are listed), F = 0 when N <= 1. Angles that keep nothing make no
// slice and use no index; path_position is the angle. N <= 0 makes none;
// N above max_slices_per_family (lattice.h) throws data_error
// (slice_number_message) before any plane is cut.
// Prints "radial slices = N". Costs one tree plane query and one polygon
// difference per angle.
std::vector<std::shared_ptr<slice_t>> slice_radial(const std::vector<double>& angles, const triangle_tree_t& tree,
                                                   const std::string& prefix, mat_t<3> frame,
                                                   const prop_manager& props);

}  // namespace kerfwork::slicer
