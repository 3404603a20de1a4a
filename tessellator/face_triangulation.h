#pragma once
// zeTess::TessFaceToCompactMeshTriangulator: the last stage of a face's
// tessellation. It triangulates one face of a shell in its parameter space
// by constrained Delaunay triangulation (constrained_triangulation.h): the
// face's assembled loops are the closed constraints, the imprinted lines of
// the face's tree (boundary_imprint.h) two-point constraints, and the
// tree's samples inside the face free points.
//
// Vertex numbering of the mesh: first the boundary points, loop after loop
// in the face's loop order, each loop's points in loop order without the
// closing repeat (each point's index field is set to its number); then the
// tree's inside samples in the order of TessQuadTreeSampleCollector (mode
// false). The mesh's UVs are the unscaled (u, v); the triangulation itself
// runs on (u, v) scaled to about equal lengths on the surface in u and v.
// Triangles come out counter-clockwise in (u, v); on a surface with a pole
// the triangles with two or more boundary points on a pole are dropped.
// A triangle whose three corners are boundary points of one twinned edge
// (an ear cut off the edge's polyline, such as the Delaunay triangulation
// makes where the edge bulges out of a face without samples near it) is
// swapped with its neighbour across one of its sides, when the neighbour's
// far corner lies off that edge and the two new triangles keep their
// orientation: the face across the edge may cut the same ear off, and the
// two would be one triangle run both ways, a fin on the closed mesh.
//
// computeCDT(mesh) answers false, leaving the mesh untouched, when the face
// has no loop with points, the triangulation fails or no triangle is left;
// otherwise the mesh's vertices, UVs, normals and triangles are replaced.
// It re-runs the tree's classification (classifyQuadTree) and changes the
// samples' walk marks and indices and the loop points' indices. Timings go
// to the application output at level 3. Costs: the constrained
// triangulation of boundary points plus samples (expected O(n log n)). One
// thread at a time; one object may serve face after face.

#include "platform/basekit/containers.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/range.h"
#include "platform/basekit/linear/vector.h"
#include "tessellator/quad_tree_triangulation.h"

#include <utility>
#include <vector>

namespace zeGeom {
class CompactMesh;
}

namespace zeTess {

class BoundaryUVPoint;
class ShellEdgeTesselation;
class ShellFaceTesselation;
class SurfaceQuad;
class tessImprintQuads;

class TessFaceToCompactMeshTriangulator {
public:
  TessFaceToCompactMeshTriangulator() = default;
  TessFaceToCompactMeshTriangulator(const TessFaceToCompactMeshTriangulator&) = default;
  TessFaceToCompactMeshTriangulator& operator=(const TessFaceToCompactMeshTriangulator&) = default;
  virtual ~TessFaceToCompactMeshTriangulator() = default;

  // The face to triangulate next; root and imprint may be null (no free
  // points, no lines). None is owned.
  void initFace(ShellFaceTesselation* face, SurfaceQuad* root, tessImprintQuads* imprint);
  bool computeCDT(zeGeom::CompactMesh& mesh);

protected:
  bool computeCDT(std::vector<int>& triangles);
  bool init();
  void initWS();
  int getBoundaries();
  int getSamples();
  void getParamSpaceScaling();
  void transformPoint(zeLinear::Point2& p) const;
  bool finalize(std::vector<int>& triangles, zeGeom::CompactMesh& mesh);

private:
  int load(BoundaryUVPoint* point, ze::vector<zeLinear::Point>& positions, ze::vector<zeLinear::Point2>& uvs,
           ze::vector<zeLinear::Vector>& normals);
  // The mesh vertex of point index of loop (nothing calls it).
  int mapBoundaryPoint(int loop, int index) const;
  bool isPoleVertex(int vertex) const;
  // Swaps the ears cut off twinned edges (see above); answers the count.
  int swapEarsOffTwinnedEdges(std::vector<int>& triangles) const;

  compactMeshWorkSpace ws_;
  SurfaceQuad* root_ = nullptr;
  tessImprintQuads* imprint_ = nullptr;
  ShellFaceTesselation* face_ = nullptr;
  std::vector<zeLinear::Point2> scaledPoints_;
  std::vector<int> loopNumbers_;
  std::vector<int> polylineLengths_;
  std::vector<int> polylineIndices_;
  // Per boundary point: the edge it belongs to and, for an edge's first
  // point, the edge before (whose last point it stands for), else null.
  std::vector<std::pair<const ShellEdgeTesselation*, const ShellEdgeTesselation*>> pointEdges_;
  int boundaryPointCount_ = 0;
  int sampleCount_ = 0;
  double uScale_ = 1.0, vScale_ = 1.0;
  zeLinear::Range2d box_;
};

}  // namespace zeTess
