#pragma once
// zeGeom::MeshTriStrip: cuts a mesh's triangles into triangle strips for
// drawing, written into the mesh's triangle-strip MeshSequence (see
// compact_mesh.h for how a strip reads).
//
// computeStrips(maxTriangles, dropTriangles): greedy walk over the triangle
// adjacency: each strip starts at the first triangle not yet taken and
// crosses, triangle after triangle, the edge made by its last two indices, as
// long as the triangle there is free and the strip holds fewer than
// maxTriangles (at least 1) triangles. Every triangle lands in exactly one
// strip with the mesh's winding; a strip may be a single triangle. With
// dropTriangles the triangle array is emptied afterwards
// (fillTrianglesFromStrips brings it back). Answers false, changing nothing,
// when the adjacency was not built for this mesh's triangle count.
// O(triangles); the mesh and the adjacency must outlive the builder.

#include "platform/geomkit/compact_mesh.h"
#include "platform/geomkit/mesh_adjacency.h"
#include "platform/geomkit/mesh_sequence.h"

namespace zeGeom {

class MeshTriStrip {
public:
  MeshTriStrip(CompactMesh& mesh, const MeshAdjTris& adjacency) : mesh_(mesh), adjacency_(adjacency) {}

  bool computeStrips(int maxTriangles, bool dropTriangles);

private:
  int chooseStartCorner(int tri, const ze::vector<bool>& taken) const;
  void growStrip(int tri, int maxTriangles, ze::vector<bool>& taken, MeshSequence& strips) const;

  CompactMesh& mesh_;
  const MeshAdjTris& adjacency_;
};

}  // namespace zeGeom
