/*
 * Expands strips and fans into plain triangles, and counts or swaps the storage of the whole mesh.
 */
#include "platform/geomkit/compact_mesh.h"

#include <utility>

namespace zeGeom {

void CompactMesh::fillTrianglesFromStrips()
{
  triangles_.clear();
  const ze::vector<int>& indices = triStrips_.indices;
  const int numStrips = triStrips_.numWholeSequences();
  std::size_t start = 0;
  for (int s = 0; s < numStrips; ++s) {
    const int length = triStrips_.lengths[static_cast<std::size_t>(s)];
    // A sequence of n indices yields n - 2 triangles, and none below three. Strip 5 6 7 8 gives
    // (5, 6, 7), then (7, 6, 8).
    for (int k = 0; k + 2 < length; ++k) {
      const MeshTri t = stripTriangle(indices.data() + start, k);
      // Skipping a stitch does not disturb k, so later triangles keep their even or odd winding.
      if (!t.isDegenerate()) triangles_.push_back(t);
    }
    start += static_cast<std::size_t>(length);
  }
  const int numFans = triFans_.numWholeSequences();
  // Fans have an index array of their own, so the offset restarts.
  start = 0;
  for (int f = 0; f < numFans; ++f) {
    const int length = triFans_.lengths[static_cast<std::size_t>(f)];
    const int* fan = triFans_.indices.data() + start;
    for (int k = 0; k + 2 < length; ++k) {
      const MeshTri t(fan[0], fan[k + 1], fan[k + 2]);
      if (!t.isDegenerate()) triangles_.push_back(t);
    }
    start += static_cast<std::size_t>(length);
  }
}

std::size_t CompactMesh::numBytesUsed() const noexcept
{
  // Swaps the base object's size for the full one, so the base part is not counted twice.
  // Capacities include reserved room.
  return PointMesh::numBytesUsed() - sizeof(PointMesh) + sizeof(CompactMesh) +
         triangles_.capacity() * sizeof(MeshTri) + triStrips_.numBytesUsed() +
         triFans_.numBytesUsed() + lineStrips_.numBytesUsed() + lines_.capacity() * sizeof(MeshLine);
}

void CompactMesh::swap(CompactMesh& other) noexcept
{
  using std::swap;
  PointMesh::swap(other);
  swap(triangles_, other.triangles_);
  swap(triStrips_, other.triStrips_);
  swap(triFans_, other.triFans_);
  swap(lineStrips_, other.lineStrips_);
  swap(lines_, other.lines_);
}

}  // namespace zeGeom
