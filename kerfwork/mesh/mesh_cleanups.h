#pragma once
// Clean-ups that prepare a closed mesh for the self-intersection removal:
// flipping edges opposite very wide corners, collapsing very short edges and
// removing interior vertices with only two edges.
//
// flip_sharp_edges(mesh, angle, passes): passes over every flippable edge,
// flipping it when the corner opposite it in one of its faces is wider than
// `angle` degrees; repeats until a pass flips nothing (returns the flips) or
// `passes` have run (returns minus the flips).
// collapse_short_edges(mesh, m): collapses every halfedge not longer than m
// that OpenMesh allows to collapse (its from-vertex into its to-vertex),
// collects garbage and returns the count.
// remove_valence_two_vertices(mesh): deletes the faces around every interior
// vertex with exactly two edges (and the vertices left isolated), then
// collects garbage.
// Each pass is linear in the edges or vertices; none throws.

#include "kerfwork/mesh/mesh.h"

namespace kerfwork {

int flip_sharp_edges(mesh_t& mesh, double angle, int passes);
int collapse_short_edges(mesh_t& mesh, double max_length);
void remove_valence_two_vertices(mesh_t& mesh);

}  // namespace kerfwork
