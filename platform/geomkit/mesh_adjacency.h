#pragma once
// Neighbourhoods of a mesh's triangles and vertices, built once and read many
// times (triangle strips, smoothing). Both reflect the mesh as it was when
// built.
//
// meshAdjTris(mesh) -> MeshAdjTris: for edge e of triangle t (from corner e
// to corner e + 1 mod 3), the triangle across it, or -1. Two triangles are
// neighbours across an edge only when that edge belongs to exactly those two
// and they run it in opposite directions (consistently wound), so walking
// neighbours never flips the winding. Degenerate triangles have no
// neighbours. O(t) time for indices within the vertex array (the edges in
// buckets by their lower vertex: 24 bytes a triangle while it works),
// O(t log t) otherwise; 3 ints a triangle.
//
// meshAdjVertices(mesh) -> MeshAdjVertices: for each vertex the vertices it
// shares a triangle edge or a line element with, ascending, without repeats;
// indices outside the vertex array are ignored.
// O(e log e) for e edges.
//
// numBytesUsed is the memory each holds, for undo accounting.

#include "platform/basekit/containers.h"
#include "platform/geomkit/compact_mesh.h"

#include <cstddef>
#include <span>

namespace zeGeom {

class MeshAdjTris {
public:
  MeshAdjTris() = default;

  int numTriangles() const noexcept { return static_cast<int>(across_.size() / 3); }
  int neighbour(int tri, int edge) const noexcept { return across_[static_cast<std::size_t>(3 * tri + edge)]; }
  std::size_t numBytesUsed() const noexcept { return sizeof(*this) + across_.capacity() * sizeof(int); }

private:
  friend MeshAdjTris meshAdjTris(const CompactMesh& mesh);
  ze::vector<int> across_;
};

class MeshAdjVertices {
public:
  MeshAdjVertices() = default;

  int numVertices() const noexcept { return offsets_.empty() ? 0 : static_cast<int>(offsets_.size() - 1); }
  std::span<const int> neighbours(int vertex) const noexcept
  {
    const auto v = static_cast<std::size_t>(vertex);
    return {neighbours_.data() + offsets_[v], neighbours_.data() + offsets_[v + 1]};
  }
  std::size_t numBytesUsed() const noexcept
  {
    return sizeof(*this) + (offsets_.capacity() + neighbours_.capacity()) * sizeof(int);
  }

private:
  friend MeshAdjVertices meshAdjVertices(const CompactMesh& mesh);
  ze::vector<int> offsets_;
  ze::vector<int> neighbours_;
};

MeshAdjTris meshAdjTris(const CompactMesh& mesh);
MeshAdjVertices meshAdjVertices(const CompactMesh& mesh);

}  // namespace zeGeom
