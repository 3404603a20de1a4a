#pragma once
// meshComputeNormals: gives every vertex of a mesh the normal of its
// triangles (the strips' triangles when the triangle array is empty), each
// triangle weighted by its area (the sum of the unnormalised face normals,
// then normalised). A vertex on no triangle, or whose faces cancel, gets
// (0, 0, 0). Allocates the normal array when absent; O(vertices + triangles).
//
// meshTriNormal(vertices, tri): the unit normal of one triangle over a vertex
// array ((c1 - c0) x (c2 - c0), normalised); (0, 0, 0) for a triangle without
// area. The indices are not checked.

#include "platform/geomkit/compact_mesh.h"

namespace zeGeom {

void meshComputeNormals(CompactMesh& mesh);
NormalFlt meshTriNormal(const zeLinear::PointFlt* vertices, const MeshTri& tri);

}  // namespace zeGeom
