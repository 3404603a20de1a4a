#pragma once
// Ray casting against triangle meshes: the nearest triangle a ray crosses.
//
// A ray is an origin and a direction (any non-zero length); t measures along
// it in units of that direction, so an affine map of the ray into another
// space keeps t. Hits count for tMin <= t <= tMax; both sides of a triangle
// are hit. u and v are the barycentric weights of the triangle's second and
// third corners at the hit point.
//
// The triangles of a mesh are its triangle array, or the triangles of its
// strips when that array is empty (degenerate stitches left out). They are
// numbered in that order; meshTriangles lists them.
//
// meshRayIntersect tests every triangle: O(triangles).
// MeshRayIndex is a bounding-volume hierarchy over the triangles (median
// splits, four triangles a leaf), built in O(n log n) from the mesh as it is
// then; it reads the mesh's vertices at every query, so the mesh must outlive
// it and keep its vertices and triangles. A query visits near boxes first and
// prunes by the best hit so far: O(log n) typically. Equal-t hits go to the
// lower triangle number. Indexes are not checked against the vertex count.

#include "platform/basekit/containers.h"
#include "platform/basekit/linear/line.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/proj_matrix.h"
#include "platform/basekit/linear/vector.h"
#include "platform/geomkit/bounding_box.h"
#include "platform/geomkit/compact_mesh.h"

#include <limits>

namespace zeGeom {

struct MeshRayHit {
  int triangle = -1;
  double t = std::numeric_limits<double>::infinity();
  double u = 0, v = 0;

  bool isValid() const noexcept { return triangle >= 0; }
};

// Möller-Trumbore; answers false for a ray parallel to the triangle's plane
// or a degenerate triangle.
bool intersectRayTriangle(const zeLinear::Point& origin, const zeLinear::Vector& direction,
                          const zeLinear::PointFlt& a, const zeLinear::PointFlt& b, const zeLinear::PointFlt& c,
                          double& t, double& u, double& v);

// Whether the ray meets the box for some t in [tMin, tMax] (slab test).
bool rayHitsBox(const zeLinear::Point& origin, const zeLinear::Vector& direction, const BoundingBox& box,
                double tMin, double tMax);

ze::vector<MeshTri> meshTriangles(const CompactMesh& mesh);

MeshRayHit meshRayIntersect(const CompactMesh& mesh, const zeLinear::Point& origin, const zeLinear::Vector& direction,
                            double tMin = 0, double tMax = std::numeric_limits<double>::infinity());

// The nearest triangle under a screen pixel: the ray through pixel (x, y) of
// a view with that world-to-viewport matrix, with the pixel aperture
// `aperture` (the ray alone decides the hit here). The hit point lies on the
// ray at the hit's t; corners are the hit triangle's vertex indices.
// O(triangles).
struct MeshScreenHit {
  bool valid = false;
  int triangle = -1;
  MeshTri corners;
  zeLinear::Point point;
};
MeshScreenHit meshRayIntersectScreen(const CompactMesh& mesh, const zeLinear::ProjMatrixFlt& worldToViewport, int x,
                                     int y, int aperture, const zeLinear::Line& ray);

class MeshRayIndex {
public:
  explicit MeshRayIndex(const CompactMesh& mesh);

  MeshRayHit intersect(const zeLinear::Point& origin, const zeLinear::Vector& direction, double tMin = 0,
                       double tMax = std::numeric_limits<double>::infinity()) const;

  int numTriangles() const noexcept { return static_cast<int>(triangles_.size()); }
  // The box of the indexed triangles (invalid without triangles).
  BoundingBox bounds() const { return nodes_.empty() ? BoundingBox() : nodes_[0].box; }

private:
  struct Node {
    BoundingBox box;
    int first = 0;  // first triangle of a leaf, or the first child (the second follows it)
    int count = 0;  // triangles of a leaf; 0 for an inner node
  };

  // Builds nodes_[node] over entries [begin, end) of the build array.
  void build(void* entries, int node, int begin, int end);

  const CompactMesh* mesh_;
  ze::vector<MeshTri> triangles_;
  ze::vector<int> numbers_;  // the mesh's triangle number of each entry of triangles_
  ze::vector<Node> nodes_;
};

}  // namespace zeGeom
