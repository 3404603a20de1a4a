#pragma once
// Further repair tools of the toolkit: orienting components, undoing fold-
// overs, splitting vertices where boundary fans meet, and jittering vertices.

#include "kerfwork/mesh/mesh.h"

namespace kerfwork {

// orient_components(mesh, distance): fills every hole it can, prints "mesh
//   has N components." on standard output, reverses (with a line "flipping
//   component I with volume V") each component of negative volume, then
//   offsets the mesh by `distance` along its normals in 5 steps (sharp angle
//   150 degrees), which prints its own line. Requests face and vertex normals.
void orient_components(mesh_t& mesh, double distance);

// flip_foldovers(mesh, angle, min_length): repeatedly, while a pass changes
//   something, flips every edge whose two faces' normals meet at a cosine of
//   at most cos(angle) where one face's opposite corner pierces the other
//   face (checked along the other face's normal), collapsing the flipped edge
//   when it is shorter than min_length. Edges it cannot flip, and folds
//   without a piercing corner, are reported on standard error. Requests face
//   normals. Cost: at most 1000 passes.
void flip_foldovers(mesh_t& mesh, double angle, double min_length);

// split_boundary_fans(mesh): gives every fan after the first of each boundary
//   vertex where several fans meet its own copy of the vertex; returns the
//   number of vertices split.
int split_boundary_fans(mesh_t& mesh);

// jitter_vertices(mesh, r): adds to every live vertex a random vector of
//   length at most |r| (MT19937 seeded 5489 afresh in each call, uniform in
//   the cube and rejected outside the ball), so the same mesh moves the same
//   way on every call.
void jitter_vertices(mesh_t& mesh, double r);

}  // namespace kerfwork
