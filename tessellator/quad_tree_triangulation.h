#pragma once
// Triangulation of a sampled surface quad tree (surface_quad_tree.h) into a
// crack-free triangle mesh in a zeGeom::CompactMesh.

#include "tessellator/surface_quad_tree.h"

#include "platform/basekit/containers.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/vector.h"

namespace zeGeom {
class CompactMesh;
}
namespace zeNU {
class nuCompactSurface;
}

namespace zeTess {

// The vertex (position, (u, v), normal, always of one length) and triangle
// (three indices each) lists a compact mesh is filled from.
class compactMeshWorkSpace {
public:
  void init();
  // Appends the sample's position, (u, v) and normal; returns its index.
  int addVertex(const SurfaceSample& s);
  // Replaces the mesh's vertices, UVs, normals and triangles by the lists.
  void toCompactMesh(zeGeom::CompactMesh& mesh) const;

  ze::vector<zeLinear::Point> positions;
  ze::vector<zeLinear::Point2> uvs;
  ze::vector<zeLinear::Vector> normals;
  ze::vector<int> triangles;
};

// Numbers a tree's samples into a workspace, each sample once (by its walk
// mark, which callers clear first), quads before their children, the middle
// samples of a split before its corners: mode true takes the not-classified
// samples, mode false those inside the face.
class TessQuadTreeSampleCollector {
public:
  // mode true: samples not classified; false: samples inside the face.
  explicit TessQuadTreeSampleCollector(bool mode) : mode_(mode) {}
  TessQuadTreeSampleCollector(const TessQuadTreeSampleCollector&) = default;
  TessQuadTreeSampleCollector& operator=(const TessQuadTreeSampleCollector&) = default;
  virtual ~TessQuadTreeSampleCollector() = default;

  // Appends the tree's samples to ws, numbering them from count (advanced);
  // returns how many were added.
  int collectSamples(SurfaceQuad* root, compactMeshWorkSpace& ws, int& count);

protected:
  void getSamples(SurfaceQuad* quad, compactMeshWorkSpace& ws, int& count);
  void addSample(SurfaceSample* s, compactMeshWorkSpace& ws, int& count);

private:
  static int load(const SurfaceSample& s, compactMeshWorkSpace& ws);

  bool mode_;
};

// Triangulates the tree into the mesh:
// * numbers the tree's not-classified samples (every sample of an
//   untrimmed surface) as mesh vertices (TessQuadTreeSampleCollector, mode
//   true); on a surface with a pole the samples of the root's boundary ring
//   come first, counter-clockwise from corner 0;
// * on a root closed in u (its corners 0 and 1 carry the U seam bit) or in
//   v, gives both sides of the seam the same parameter values by inserting
//   copies of the samples one side has and the other lacks (new vertices
//   after the others; the copies are unlinked and released afterwards);
// * triangulates each leaf: two triangles (c0, c1, c3), (c3, c2, c0) when
//   no sample of a finer neighbour lies on its sides, else the polygon of
//   all samples around it by constrained Delaunay triangulation in raw
//   (u, v) (a polygon that cannot be triangulated leaves a hole);
// * on a surface with a pole, drops the triangles with two or more vertices
//   on the pole (degenerate).
// Triangles are counter-clockwise in (u, v). It changes the tree's samples
// (links, marks, indices, ring classification) and the allocator; a tree is
// triangulated once. The surface (its pole bits) only tells whether pole
// triangles are dropped. The overload with dropPoleTriangles stands for a
// surface with (true) or without pole edges.
// Returns false, leaving the mesh untouched, when mesh is null or no triangle
// was made; else the mesh's vertex, UV, normal and triangle arrays are
// replaced.
// Cost: linear in the samples plus the polygon triangulations of leaves beside
// finer ones.
bool triangulateQuadTree(const zeNU::nuCompactSurface& surface, SurfaceQuad* root, SurfaceQuadAllocator& allocator,
                         zeGeom::CompactMesh* mesh);
bool triangulateQuadTree(bool dropPoleTriangles, SurfaceQuad* root, SurfaceQuadAllocator& allocator,
                         zeGeom::CompactMesh* mesh);

// Triangle strips of at most 16 triangles for the mesh's triangles (kept), from
// its triangle adjacency; false for null.
bool buildTriangleStrips(zeGeom::CompactMesh* mesh);

}  // namespace zeTess
