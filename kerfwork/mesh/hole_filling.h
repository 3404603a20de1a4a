#pragma once
// Finding and closing the holes of a mesh. A hole is a loop of boundary
// halfedges (halfedges without a face); it is closed by triangulating the
// polygon of their to-vertices along its shortest diagonals first
// (ShortEdgePriority with insert_polygon).
//
// halfedge_loop(mesh, h): h, next(h), next(next(h)), ... up to the return to
//   h. Meant for a halfedge whose next links form a loop, as in every
//   half-edge mesh; stops after n_halfedges() steps otherwise.
// boundary_loops(mesh): one loop per hole, each starting at its live boundary
//   halfedge of lowest index, in that order.
// fill_hole(mesh, loop, max_area): inserts the triangulation; keeps it and
//   returns true when it is complete (n - 2 faces for n halfedges) and its area
//   is below max_area. Otherwise deletes what it inserted (the deleted
//   elements stay until garbage collection) and returns false: polygons of
//   more than 333 vertices are never triangulated, so such holes stay open.
// fill_holes(mesh, max_area): fill_hole on every loop, then garbage
//   collection; returns the number of holes filled.
// Costs: O(H) to find the loops; insert_polygon is O(n^2) per split of a
// hole of n vertices.

#include "kerfwork/mesh/mesh.h"

#include <vector>

namespace kerfwork {

using halfedge_loop_t = std::vector<mesh_t::HalfedgeHandle>;

halfedge_loop_t halfedge_loop(const mesh_t& mesh, mesh_t::HalfedgeHandle h);
std::vector<halfedge_loop_t> boundary_loops(const mesh_t& mesh);
bool fill_hole(mesh_t& mesh, const halfedge_loop_t& loop, double max_area);
int fill_holes(mesh_t& mesh, double max_area);

}  // namespace kerfwork
