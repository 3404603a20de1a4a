#pragma once
// Whole-mesh vertex operations, in place. Each is O(vertices + triangles).
//
// meshTransform(mesh, m): maps every vertex by m (row vectors, p * m) and
// every normal by the inverse transpose of m's linear part, renormalised, so
// normals stay perpendicular to the transformed surface under any invertible
// matrix, scales and mirrors included. A singular matrix maps normals by its
// cofactor matrix (the inverse transpose up to scale, defined for every
// matrix); a normal it sends to zero stays zero. Texture coordinates,
// colours and connectivity are untouched, so a mirror leaves the triangles
// wound backwards: follow it with meshReverseWinding.
//
// meshReverseWinding(mesh, strips): reverses the winding of every triangle.
// With `strips` true the triangle strips are reversed too (a strip with an
// even index count gets its first index repeated, a degenerate lead-in that
// flips the parity); with false they are cleared, as they would no longer
// match. Normals are untouched.
//
// meshNormalizeVertices(mesh): moves and scales the vertices uniformly so
// their bounding box is centred at the origin and its largest extent is 1.
// Nothing is reordered and normals keep their directions. A mesh of a single
// point is only moved to the origin; a mesh without vertices is unchanged.

#include "platform/basekit/linear/affine_matrix.h"
#include "platform/geomkit/compact_mesh.h"

namespace zeGeom {

void meshTransform(CompactMesh& mesh, const zeLinear::AffineMatrixFlt& m);
void meshReverseWinding(CompactMesh& mesh, bool strips);
void meshNormalizeVertices(CompactMesh& mesh);

}  // namespace zeGeom
