#pragma once
// zeGeom::CompactMesh: the program's triangle mesh for display, exchange and
// export. The vertex arrays are those of PointMesh; on top it holds, as plain
// arrays:
//   * triangles: three vertex indices each, counter-clockwise seen from the
//     front;
//   * triangle strips (a MeshSequence): in a strip v0 v1 v2 ..., triangle k is
//     (vk, vk+1, vk+2) for even k and (vk+1, vk, vk+2) for odd k, so every
//     triangle keeps the winding of the mesh;
//   * triangle fans (a MeshSequence): in a fan v0 v1 v2 ..., triangle k is
//     (v0, vk+1, vk+2);
//   * line strips (a MeshSequence of polylines) and line elements (two vertex
//     indices each).
// Any of them may be empty; the strips and fans are a drawing form of the
// triangles and are kept by whoever changes the triangles.
//
// fillTrianglesFromStrips replaces the triangle array with every triangle of
// the strips, in strip order, then of the fans, in fan order, leaving out
// degenerate ones (two equal indices: the stitches between strips); a length
// running past the index array ends the strips (or fans) there. Strip
// triangles at odd positions take their first two indices swapped, so no
// triangle flips against its neighbours. Copying and assignment are deep;
// swap is O(1).
// numBytesUsed counts every array. Indexes are not checked.

#include "platform/geomkit/mesh_sequence.h"
#include "platform/geomkit/point_mesh.h"

namespace zeGeom {

struct MeshTri {
  int v[3] = {0, 0, 0};

  constexpr MeshTri() = default;
  constexpr MeshTri(int a, int b, int c) : v{a, b, c} {}
  constexpr int operator[](int i) const { return v[i]; }
  constexpr int& operator[](int i) { return v[i]; }
  constexpr bool isDegenerate() const { return v[0] == v[1] || v[1] == v[2] || v[0] == v[2]; }

  friend constexpr bool operator==(const MeshTri&, const MeshTri&) = default;
};

struct MeshLine {
  int v[2] = {0, 0};

  constexpr MeshLine() = default;
  constexpr MeshLine(int a, int b) : v{a, b} {}
  constexpr int operator[](int i) const { return v[i]; }
  constexpr int& operator[](int i) { return v[i]; }

  friend constexpr bool operator==(const MeshLine&, const MeshLine&) = default;
};

// Triangle k of the strip that starts at `strip`, wound like the mesh.
constexpr MeshTri stripTriangle(const int* strip, int k)
{
  return k % 2 == 0 ? MeshTri(strip[k], strip[k + 1], strip[k + 2])
                    : MeshTri(strip[k + 1], strip[k], strip[k + 2]);
}

class CompactMesh : public PointMesh {
public:
  explicit CompactMesh(int numVertices = 0) : PointMesh(numVertices) {}

  int numTriangles() const noexcept { return static_cast<int>(triangles_.size()); }
  void resizeTriangles(int n) { triangles_.resize(static_cast<std::size_t>(n)); }
  MeshTri* getTriangles() noexcept { return triangles_.data(); }
  const MeshTri* getTriangles() const noexcept { return triangles_.data(); }
  MeshTri& getTriangle(int i) noexcept { return triangles_[static_cast<std::size_t>(i)]; }
  const MeshTri& getTriangle(int i) const noexcept { return triangles_[static_cast<std::size_t>(i)]; }
  // Vertex i's position in double precision (i is not checked).
  zeLinear::Point computePosition(int i) const { return getVertices()[i].toPoint(); }
  void fillTrianglesFromStrips();

  MeshSequence& getTriStrips() noexcept { return triStrips_; }
  const MeshSequence& getTriStrips() const noexcept { return triStrips_; }
  bool hasTriStrips() const noexcept { return !triStrips_.isEmpty(); }
  MeshSequence& getTriFans() noexcept { return triFans_; }
  const MeshSequence& getTriFans() const noexcept { return triFans_; }
  bool hasTriFans() const noexcept { return !triFans_.isEmpty(); }
  MeshSequence& getLineStrips() noexcept { return lineStrips_; }
  const MeshSequence& getLineStrips() const noexcept { return lineStrips_; }

  int numLines() const noexcept { return static_cast<int>(lines_.size()); }
  void resizeLines(int n) { lines_.resize(static_cast<std::size_t>(n)); }
  MeshLine* getLines() noexcept { return lines_.data(); }
  const MeshLine* getLines() const noexcept { return lines_.data(); }

  std::size_t numBytesUsed() const noexcept override;

  void swap(CompactMesh& other) noexcept;

private:
  ze::vector<MeshTri> triangles_;
  MeshSequence triStrips_;
  MeshSequence triFans_;
  MeshSequence lineStrips_;
  ze::vector<MeshLine> lines_;
};

inline void swap(CompactMesh& a, CompactMesh& b) noexcept { a.swap(b); }

}  // namespace zeGeom
