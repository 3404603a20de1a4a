#pragma once
// Mirror-symmetry planes of triangle meshes, found by registering a mesh
// against its own mirror image: mirror it through a trial plane, align the
// mesh to the mirror by iterative closest points (a rotation about the
// area-weighted centroids, Horn's closed-form quaternion step), and move the
// trial plane by half the rotation and half the translation found.
//
// Vertex weights are a third of the area of the faces around a vertex;
// deleted vertices and faces do not count. Progress goes to log_out().

#include "kerfwork/geom/plane.h"
#include "kerfwork/base/quat.h"
#include "kerfwork/mesh/mesh.h"

#include <vector>

namespace kerfwork {

// The 20 corners of a regular dodecahedron as unit vectors, each with its
// opposite, the first (-1, -1, -1)/√3. O(1).
std::vector<vec_t<3>> symmetry_directions();

// Aligns `source` to `target`: starting from `rotation`, each iteration finds
// for every source vertex, turned about the source centroid and placed at the
// target centroid, the closest point of the target surface, and takes the
// rotation that best maps the source onto those points (eigenvector of the
// largest eigenvalue of Horn's matrix). Stops when an iteration turns the
// rotation by less than `tolerance` degrees (from the second iteration on) or
// after max_iterations + 1 rotation updates. Writes `rotation` (the rotation of
// least weighted mean squared distance seen), `translation` (target centroid
// minus the turned source centroid), `scale` (the ratio of the weighted
// spreads about the centroids) and `error` (that least distance); logs the
// translation, every iteration, the rotation, the scale and the error.
// Returns whether it converged within max_iterations (never with 0).
// Throws data_error when either mesh has no face of positive area, or
// coordinates that are not finite or too large to compute with. Cost: one
// tree over the target's triangles, then one closest-point query per source
// vertex and iteration (queries on several threads; the result is that of
// one thread).
bool icp_align(const mesh_t& source, const mesh_t& target, vec_t<3>& translation, quat& rotation, double& scale,
               double& error, double tolerance, int max_iterations);

// The plane about which `mesh` is most nearly mirror-symmetric: the mesh is
// mirrored through the plane z = centroid.z, aligned to the mirror from each
// of the 20 symmetry_directions (1°, 20 iterations), the best start refined
// (0.01°, 100 iterations), and the plane moved by half of the translation and
// turned by half of the rotation found. Throws as icp_align does. Cost: at
// most 20 x 22 + 102 closest-point passes over the mesh's vertices.
plane_t detect_symmetry_plane(const mesh_t& mesh);

// Refines a roughly known symmetry plane through the centroid with normal
// `normal` (made unit) by one alignment to the mesh's mirror image (0.01°,
// 100 iterations). Throws as icp_align does, and data_error (assertion
// "abs(len(plane.n) - 1) < 1e-10") should the turned normal lose unit length.
plane_t snap_global_symmetry_plane(const mesh_t& mesh, const vec_t<3>& normal);

}  // namespace kerfwork
