#pragma once
// Cutting a mesh by a plane, keeping the half behind it (the side away from
// which the normal points: plane_signed_distance >= 0), optionally completed
// by its mirror image.
//
// cut(mesh, plane, mirror, epsilon) returns a new mesh; the input is never
// changed. Vertices closer to the plane than epsilon * mean_edge_length are
// moved onto it (and no edge through them is split); edges with one end
// behind and one in front are split where they cross; faces without a corner
// strictly behind are deleted with the vertices they leave without faces
// (vertices of the input that belong to no face stay); the result is
// compacted. With epsilon 0 a vertex exactly on the plane counts as behind.
// With mirror (the plane's normal must be unit length) every kept vertex
// behind the plane gets an image p - 2 ((p - o).n) n, vertices on the plane
// are shared, and every kept face gets its mirrored, reversed twin; a twin the
// mesh refuses is left out and one warning line with the count goes to
// standard error. OpenMesh's diagnostic streams are silenced while mirroring
// and restored afterwards, also on an exception. The result carries the
// input's properties and no other. Cost: one pass over vertices, edges and
// faces and one compaction.

#include "kerfwork/geom/plane.h"
#include "kerfwork/mesh/mesh.h"

namespace kerfwork {

mesh_t cut(const mesh_t& mesh, const plane_t& plane, bool mirror, double epsilon);

}  // namespace kerfwork
