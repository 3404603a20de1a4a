#pragma once
// The clean-up steps of mesh repair: edge flips at wide corners, short-edge
// collapses, removal of valence-two vertices, small components and isolated
// vertices, and welding through the triangle soup. Each changes the mesh in
// place and leaves it garbage-collected (weld_mesh builds a new one).

#include "kerfwork/mesh/mesh.h"

namespace kerfwork {

// flip_sharp_edges(mesh, angle, passes): flips every flippable edge that lies
//   opposite a corner wider than `angle` degrees (both of its faces are
//   looked at, the second after a flip at the first). Passes repeat until one
//   flips nothing: returns the number of flips; when `passes` passes have run
//   without that, minus the number (0 for passes = 0). Nothing thrown.
//   Cost: a linear pass over the mesh, times the number of passes.
int flip_sharp_edges(mesh_t& mesh, double angle, int passes);

// collapse_short_edges(mesh, length): collapses every halfedge (from-vertex
//   into to-vertex) of length at most `length` that OpenMesh allows. Length 0
//   collapses only zero-length edges. Returns the number of collapses; nothing
//   thrown. Cost: a linear pass over the mesh.
int collapse_short_edges(mesh_t& mesh, double length);

// remove_valence_two_vertices(mesh): deletes the two faces around every
//   interior vertex with exactly two edges (the vertex goes with them).
//   Nothing thrown. Cost: a linear pass over the mesh.
void remove_valence_two_vertices(mesh_t& mesh);

// remove_small_components(mesh, threshold): deletes every connected
//   component whose enclosed volume is smaller in magnitude than `threshold`;
//   returns how many. Passes on the volume assertion of measure_volume
//   (data_error) for a corrupt component. Cost: a linear pass over the mesh.
int remove_small_components(mesh_t& mesh, double threshold);

// remove_isolated_vertices(mesh): deletes the vertices without edges; returns
//   0. Nothing thrown. Cost: a linear pass over the mesh.
int remove_isolated_vertices(mesh_t& mesh);

// weld_mesh(mesh, weld, crack, verbose): a new mesh: the live faces as a
//   triangle soup welded with factor `weld` and crack-closed with `crack`
//   (fractions of the box diagonal), made manifold and converted back; throws
//   nonmanifold_error when conversion still meets a refused face. Cost:
//   linear passes over the mesh.
mesh_ptr weld_mesh(const mesh_t& mesh, double weld, double crack, bool verbose);

}  // namespace kerfwork
