#pragma once
// Mesh decimation by edge collapses that keep the shape (quadric error),
// the face orientations (normal flipping) and well-shaped triangles
// (FaceQualityModule: no collapse may leave a face of triangle_quality below
// 0.00001 around the removed vertex).
//
// decimate(mesh, n, max_angle, max_error): at most n collapses (0: as many as
// the mesh has vertices); max_angle in degrees bounds how far a face normal
// may turn; max_error = +inf lets the quadric module rank the collapses
// without a bound, a finite value makes every module binary (the quadric one
// still ranks). Changes the mesh in place and collects garbage; the caller's
// face-normal request is kept ("f:normals" stays when the caller had
// requested it, and is removed otherwise). The collapses, their order and
// the resulting mesh are those of OpenMesh's decimater with its quadric and
// normal-flipping modules and FaceQualityModule (decimater_setup.h), bit for
// bit; the loop and the collapses run here (collapse_ranking.h,
// collapse_heap.h). Cost: O(n log n) in the vertices, each collapse
// re-ranking the removed vertex's ring (the quadric priorities of halfedges
// away from the kept vertex are kept from before); the legality test and
// the forbidding rules are asked about a vertex's collapses from the
// best-ranked up, not about every one. The first ranking of every vertex
// is made on up to max_threads() threads (each vertex's
// on its own, so the same whatever the threads); the collapses run on
// one. Extra memory: a float per halfedge
// and the quadrics (ten doubles per vertex). The
// vertices' tag bits (scratch marks) are left as they fall. Not thread-safe
// on one mesh.

#include "kerfwork/mesh/mesh.h"

namespace kerfwork {

void decimate(mesh_t& mesh, int n, double max_angle, double max_error);

}  // namespace kerfwork
