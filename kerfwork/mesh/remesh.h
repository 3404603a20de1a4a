#pragma once
// Isotropic remeshing towards one target edge length L, keeping the surface
// where it was and its sharp edges sharp (after Botsch and Kobbelt, "A
// remeshing approach to multiresolution modeling", 2004).

#include "kerfwork/mesh/mesh.h"

namespace kerfwork {

// Garbage-collects the mesh, then runs at most max_iterations iterations of:
// split every edge longer than 4L/3 at its midpoint (L = target_length);
// collapse edges of length at most 4L/5 where the kept vertex stays within
// max_deviation (negative: L/50) of the removed vertex's face planes, no face
// turns by more than 45 degrees, no edge grows beyond 4L/3 and a boundary
// vertex moves only along its boundary (within flat_angle degrees; edges
// shorter than snap_factor times the surface's diagonal skip these tests);
// flip edges that are flat within flat_angle (or beside a nearly flat
// triangle) where that improves the worse of the two triangles (up to 10
// passes); mark features (edges bent by more than feature_angle degrees, their
// vertices, and vertices whose angle defect exceeds it) and move every other
// interior vertex to the average of its neighbours, projected onto its
// tangent plane and then onto the input surface, unless that bends its edges
// by more than pi/4 in sum.
// Stopping: an iteration starts with the mesh quality q (the least
// triangle_quality of its faces, 1 for none); the loop stops when q exceeds
// min_quality or did not change since the last test, except, with
// stop_when_stable, right after a split or collapse step that changed the
// mesh.
// The mesh is left garbage-collected, with the feature bits of the last
// marking on its edges and vertices, without the temporary "centroid" and
// "collapse checked" properties, and with its normal requests as the caller
// left them. verbose prints progress lines on standard output; a vertex with
// a short normal is reported on standard error (it stays where it is).
// A target length that is not positive runs no iteration (as for
// max_iterations 0), since every edge would be split again and again.
// Raises nothing of its own; allocation failures propagate with the mesh
// partly remeshed.
// Cost: per iteration O(n log n) for n faces (one projection per vertex into a
// tree built once per call).
void remesh(mesh_t& mesh, double target_length, double feature_angle, double min_quality, bool stop_when_stable,
            int max_iterations, bool collapse_edges, bool split_edges, double max_deviation, double flat_angle,
            double snap_factor, bool verbose);
// L = mean_edge_length, min quality 0.1, not stable-stopping, 10 iterations,
// collapse and split, max deviation -1, flat angle 1, snap factor 1e-6, quiet.
void remesh(mesh_t& mesh, double feature_angle);

// One pass of flips, over edges bent by at most `angle` degrees and not marked
// as features, that keep a flip only when it brings the valences of its four
// vertices nearer to 6 (4 on the boundary) and does not fold the surface
// beyond `angle`.
void flip_for_valence(mesh_t& mesh, double angle);

// Requests vertex colours; feature vertices red (255, 0, 0), the others grey
// (100, 100, 100).
void color_features(mesh_t& mesh);

}  // namespace kerfwork
