#pragma once
// The steps every slicing routine shares: the cross-section of the mesh in
// one plane, one slice made from a cross-section, and the slices of a family
// of planes made on all cores.

#include "kerfwork/base/mat.h"
#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/poly.h"
#include "kerfwork/slicer/slice.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kerfwork::slicer {

// The bounding-box tree over the mesh's triangles that all slicing queries.
using triangle_tree_t = abb_tree_t<3, 2>;

// Column c (0, 1, 2: u, v, n) of a frame.
inline vec_t<3> frame_column(const mat_t<3>& frame, int c) { return {frame(0, c), frame(1, c), frame(2, c)}; }

// The mesh's cross-section in the plane through `point` with normal
// `normal`: the cut segments mapped to (p.x_axis, p.y_axis), joined into
// loops, each loop oriented by the faces it cuts (lines_to_polygons_oriented:
// the outward side of the faces on its right), without the corners that lie
// within 1e-8 of the section's size of the corner kept before them (where
// the plane passes a vertex of many faces by a hair it crosses them all
// there; no point moves farther than that), and the region where the
// loops wind positively: outer boundaries counter-clockwise, holes clockwise
// (polygon_union). Where the lobes of a self-intersecting mesh overlap they
// unite; a hole inside a lobe stays a hole. The region's loops of no area
// within a millionth of the diagonal of the mesh's box, or within a dot
// (dot_length: the mesh in inches, as the engine holds it) where that is
// more, are left out (without_loops_of_no_area): a sliver whose sides lie
// that close (two sheets of the surface all but meeting, as a repaired mesh
// may leave them) is a cut of no width, out and back, one line on the plans,
// and cuts nothing; every other loop stays whole.
// Where loops of one part meet at a point, within that width (a hole's corner
// on its outline, on another hole or on its own side, an outline's corner on
// its own side within a twentieth of it: bodies of an assembly touching along
// an edge or a face leave them so), the region
// is mended there, up to three rounds: a hole narrower on average than a
// hundred times that width goes (a sliver that cuts nothing but a slit), and
// at each other meeting the region is cut through by a square of that side
// together with the material narrower than it nearby, so that the hole opens
// into the loop it meets, and the spikes of no width that leaves go; loops of
// different parts meeting (a region on another's corner, an island on its
// hole's side) are left as they are. Last, every loop goes without its
// spikes of that width, or of a dot where that is more (without_spikes): a
// slot of the surface narrower than it is a slit out and back. A section whose loops enclose a
// negative net area (a mesh turned inside out) is turned as a whole, and a
// clockwise loop that no other loop winds around (an inside-out piece on its
// own) is turned alone. Cuts that do not join up are joined again, end to
// start alone (lines_to_polygons_parity), without those shorter than a
// millionth of the section's size (the points where triangles of no area,
// closing T-junctions between faces meshed apart, meet the plane), where
// every end then lies within that size of exactly one other cut's start and
// every start of one end (a closed surface each of whose edges joins two
// faces); a section with an end on a hole or an edge of more faces fails as
// it failed. False, and `region` untouched, when the plane meets no
// triangle, or only in such points. Throws data_error "lines_to_polygons:
// failed to pair up points; ..." for a section that does not close up (an
// open mesh) and degeneracy_error when the plane cannot be moved off a
// corner. Costs the tree's plane query (in proportion to the triangles the
// plane meets) plus O(s log s) for the s segments, and for each clockwise
// loop a winding count over the loops whose boxes hold its first point.
bool cross_section(const triangle_tree_t& tree, const vec_t<3>& point, const vec_t<3>& normal,
                   const vec_t<3>& x_axis, const vec_t<3>& y_axis, polys_t& region);

// The loops of cross_section before their union, oriented as it orients
// them (material on their left), without its crowded corners; empty when the
// plane meets no triangle.
// Throws as cross_section.
polys_t section_loops(const triangle_tree_t& tree, const vec_t<3>& point, const vec_t<3>& normal,
                      const vec_t<3>& x_axis, const vec_t<3>& y_axis);

// One slice from a 2-D region: one part per outer boundary with its holes
// (polygons_to_parts with `gap_spacing`, `gap_size`, `min_point_spacing`),
// named after the slice. A part whose material a cut parts (parted_by_cut,
// with the width `kerf`, or a hundredth of `stock_depth` without one) is
// parted there (parted_at_necks) into parts of their own, listed in the
// slice's parted_at_necks with the width. Throws data_error when a key is
// missing or the frame is not orthonormal.
std::shared_ptr<slice_t> make_slice(const std::string& prefix, const mat_t<3>& frame, int index, double depth,
                                    const polys_t& polygons, const prop_manager& props);

// The slices of a family of `count` planes: make(i) gives plane i's slice
// (with any index), or null when the plane makes none. The planes are cut on
// all cores (parallel_for.h), so make must only read what it shares. Returns
// the slices in plane order, numbered 1, 2, ... in that order with their
// parts named after them; the log and the exception of the first failing
// plane are those of a loop over the planes, whatever the number of threads.
std::vector<std::shared_ptr<slice_t>> make_family(std::size_t count,
                                                  const std::function<std::shared_ptr<slice_t>(std::size_t)>& make);

}  // namespace kerfwork::slicer
