#pragma once
// The two steps every slicing routine shares: the cross-section of the mesh
// in one plane, and one slice made from a cross-section.

#include "kerfwork/base/mat.h"
#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/poly.h"
#include "kerfwork/slicer/slice.h"

#include <memory>
#include <string>

namespace kerfwork::slicer {

// The bounding-box tree over the mesh's triangles that all slicing queries.
using triangle_tree_t = abb_tree_t<3, 2>;

// Column c (0, 1, 2: u, v, n) of a frame.
inline vec_t<3> frame_column(const mat_t<3>& frame, int c) { return {frame(0, c), frame(1, c), frame(2, c)}; }

// The mesh's cross-section in the plane through `point` with normal
// `normal`: the cut segments mapped to (p.x_axis, p.y_axis), joined into
// loops and taken as their even-odd region. False, and `region` untouched,
// when the plane meets no triangle. Throws data_error "lines_to_polygons:
// failed to pair up points; ..." for a section that does not close up (an
// open mesh) and degeneracy_error when the plane cannot be moved off a
// corner. Costs the tree's plane query (in proportion to the triangles the
// plane meets) plus O(s log s) for the s segments.
bool cross_section(const triangle_tree_t& tree, const vec_t<3>& point, const vec_t<3>& normal,
                   const vec_t<3>& x_axis, const vec_t<3>& y_axis, polys_t& region);

// One slice from a 2-D region: one part per outer boundary with its holes
// (polygons_to_parts with `gap_spacing`, `gap_size`, `min_point_spacing`),
// named after the slice. Throws data_error when a key is missing or the frame
// is not orthonormal.
std::shared_ptr<slice_t> make_slice(const std::string& prefix, const mat_t<3>& frame, int index, double depth,
                                    const polys_t& polygons, const prop_manager& props);

}  // namespace kerfwork::slicer
