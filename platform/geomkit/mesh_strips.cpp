#include "platform/geomkit/mesh_strips.h"

#include <algorithm>

namespace zeGeom {

namespace {

// The edge of `tri` that joins p and q, or -1.
int edgeJoining(const MeshTri& tri, int p, int q)
{
  for (int e = 0; e < 3; ++e) {
    const int a = tri[e], b = tri[(e + 1) % 3];
    if ((a == p && b == q) || (a == q && b == p)) return e;
  }
  return -1;
}

// The corner of `tri` that is neither p nor q, or -1.
int thirdVertex(const MeshTri& tri, int p, int q)
{
  for (int i = 0; i < 3; ++i)
    if (tri[i] != p && tri[i] != q) return tri[i];
  return -1;
}

}  // namespace

bool MeshTriStrip::computeStrips(int maxTriangles, bool dropTriangles)
{
  const int n = mesh_.numTriangles();
  if (adjacency_.numTriangles() != n) return false;
  maxTriangles = std::max(maxTriangles, 1);

  MeshSequence strips;
  ze::vector<bool> taken(static_cast<std::size_t>(n), false);
  for (int t = 0; t < n; ++t)
    if (!taken[static_cast<std::size_t>(t)]) growStrip(t, maxTriangles, taken, strips);

  mesh_.getTriStrips() = std::move(strips);
  if (dropTriangles) mesh_.resizeTriangles(0);
  return true;
}

// The corner to start at: the strip goes on across the edge opposite it, so
// pick one whose opposite neighbour is still free.
int MeshTriStrip::chooseStartCorner(int tri, const ze::vector<bool>& taken) const
{
  for (int corner = 0; corner < 3; ++corner) {
    const int next = adjacency_.neighbour(tri, (corner + 1) % 3);
    if (next >= 0 && !taken[static_cast<std::size_t>(next)]) return corner;
  }
  return 0;
}

void MeshTriStrip::growStrip(int tri, int maxTriangles, ze::vector<bool>& taken, MeshSequence& strips) const
{
  const MeshTri& first = mesh_.getTriangle(tri);
  const int corner = chooseStartCorner(tri, taken);
  ze::vector<int>& indices = strips.indices;
  const std::size_t start = indices.size();
  for (int i = 0; i < 3; ++i) indices.push_back(first[(corner + i) % 3]);
  taken[static_cast<std::size_t>(tri)] = true;

  for (int count = 1, current = tri; count < maxTriangles; ++count) {
    const int p = indices[indices.size() - 2], q = indices.back();
    const int edge = edgeJoining(mesh_.getTriangle(current), p, q);
    const int next = edge < 0 ? -1 : adjacency_.neighbour(current, edge);
    if (next < 0 || taken[static_cast<std::size_t>(next)]) break;
    const MeshTri& nextTri = mesh_.getTriangle(next);
    // A stale adjacency may name a triangle that does not hold the edge.
    if (edgeJoining(nextTri, p, q) < 0) break;
    indices.push_back(thirdVertex(nextTri, p, q));
    taken[static_cast<std::size_t>(next)] = true;
    current = next;
  }
  strips.lengths.push_back(static_cast<int>(indices.size() - start));
}

}  // namespace zeGeom
