#pragma once
// The bolt axis at each vertex of an edge mesh: the direction as nearly
// perpendicular to all of the vertex's edges as the sphere search finds.

#include "kerfwork/edge_joinery/edge_mesh.h"

namespace kerfwork::edge_joinery {

// For every vertex, starting from mesh.normals[v], maximises minus the
// largest |a . d| over the unit directions d to its neighbours ((1, 0, 0)
// for a coincident point) with tolerance 0.001, and stores the result in
// mesh.normals[v], turned to lie on the side of the start. Returns the
// largest remaining |a . d| over all vertices (the sine of the steepest edge
// against its vertex's plane); 0 without vertices. A vertex without
// neighbours keeps its axis. Throws data_error "vertex axes: %d normals for
// %d vertices" unless there is one normal per vertex.
// Cost: O(sum of degrees x search rounds).
double fit_vertex_axes(edge_mesh_t& mesh);

}  // namespace kerfwork::edge_joinery
