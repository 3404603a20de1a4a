#pragma once
// zeTess::Tess2dConstrainedTriangulate: constrained Delaunay triangulation of
// planar points with constraint loops, keeping the region the loops bound.

#include "platform/basekit/linear/point.h"
#include "platform/geomkit/topo_mesh.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zeTess {

class Tess2dConstrainedTriangulate {
public:
  Tess2dConstrainedTriangulate();
  ~Tess2dConstrainedTriangulate();
  Tess2dConstrainedTriangulate(const Tess2dConstrainedTriangulate&) = delete;
  Tess2dConstrainedTriangulate& operator=(const Tess2dConstrainedTriangulate&) = delete;

  // Triangulates the points with the loops as constraints:
  //   points        n points, indexed 0 .. n-1; coincident points are merged
  //                 (the lowest index stands for all of them).
  //   leadingCount  0 .. n: points 0 .. leadingCount-1 go in after the others,
  //                 every fifth first (spreads a dense boundary out).
  //   loopIndices   the point indices of all loops, one loop after the other;
  //   loopSizes     the entry count of each loop. A closed loop repeats its
  //                 first index (or that point) at the end; two entries are
  //                 a bridge (a single segment, not a boundary); other open
  //                 chains are segments.
  //   counterClockwise  true: triangles come out counter-clockwise and the kept
  //                 region lies left of every closed loop (outer loops
  //                 counter-clockwise, holes clockwise); false mirrors both.
  //   triangles     cleared, then three input indices per triangle.
  // Every constraint segment ends up as a union of output edges: a segment
  // running through other input points is split at them. A triangle is kept
  // when it lies on the inner side of the closed loops around it (found by a
  // flood fill that stops at closed-loop segments); with no closed loop at all
  // every triangle of the points' hull is kept.
  // Returns false (never throws) for fewer than 3 points, a leadingCount or a
  // loop index out of range, loop sizes that do not add up, a non-finite point,
  // a closed-loop or open-chain segment that cannot be forced (it crosses
  // another constraint, or all points are collinear) and when no triangle is
  // left. A bridge that cannot be forced is left out with a warning.
  // Exactly three points always give the one triangle 0, 1, 2 (loops unread).
  // Cost: expected O(n log n) for well-spread input (walking point location
  // from the last insertion), plus the crossed edges of each forced segment.
  // Messages (timings at level 3, warnings at level 1) go to
  // zeOS::AppOutput::getInstance().
  // Threads: one object serves one thread at a time.
  bool triangulate(const std::vector<zeLinear::Point2>& points, int leadingCount,
                   const std::vector<int>& loopIndices, const std::vector<int>& loopSizes,
                   bool counterClockwise, std::vector<int>& triangles);

  // Whether d lies inside the circle through a, b, c (a, b, c counter-clockwise),
  // by the opposite angles at c and d of the quadrilateral a, c, b, d.
  static bool circumCircleTest(const zeLinear::Point2& a, const zeLinear::Point2& b,
                               const zeLinear::Point2& c, const zeLinear::Point2& d);

  // Segments left out because they could not be forced (bridges); reset per call.
  int failedConstraints() const noexcept { return failedConstraints_; }

  // The order in which points are inserted for n points and a leadingCount.
  static std::vector<int> insertionOrder(int n, int leadingCount);

private:
  using Vertex = zeGeom::TopoMeshVertex;
  using Edge = zeGeom::TopoMeshEdge;
  using Face = zeGeom::TopoMeshFace;

  void init();
  void initPoints(const std::vector<zeLinear::Point2>& points);
  bool insertPoints(const std::vector<zeLinear::Point2>& points, int leadingCount);
  bool insertConstrainedEdges(const std::vector<int>& loopIndices, const std::vector<int>& loopSizes);
  bool insertConstrainedEdgePieces(int from, int to, std::vector<Edge*>& pieces);
  Edge* forceSegment(int from, int to);
  bool invalidateOutsideFaces();
  bool fillRegions(const std::vector<Face*>& unknown);
  void spreadFromSeeds(std::vector<Face*>& queue, const std::vector<Face*>& unknown);
  bool convertMesh(std::vector<int>& triangles);

  Face* locate(const zeLinear::Point2& p, Face* start) const;
  int classify(const Face* f, const zeLinear::Point2& p) const;
  static void outgoingEdges(const Vertex* v, std::vector<Edge*>& edges);
  bool legalizeAround(Vertex* v);
  bool isEdgeSwapLegal(const Edge* e) const;
  bool triangulateMeshFace(Face* face, Edge* edge);
  static int index(const Vertex* v) { return v->tag(); }
  zeLinear::Point2 at(const Vertex* v) const { return {v->point().x, v->point().y}; }
  void markConstraint(Edge* e, bool closed);

  int numPoints_ = 0;
  bool counterClockwise_ = true;
  int failedConstraints_ = 0;
  std::unique_ptr<zeGeom::TopoMesh> mesh_;
  // Mesh vertices carry their point index as tag (the envelope corners n ..
  // n + 2); half-edges carry the constraint flags of the .cpp; faces their
  // inside/outside state while the outside is found.
  std::vector<Vertex*> vertices_;  // per point index (merged points share one); then the 3 envelope corners
  std::vector<Edge*> edgeWork_;
  bool anyClosedLoop_ = false;
};

// A planar polygon with holes given in 3-D: projected onto the plane of its
// first loop (Newell normal), then triangulated as above with leadingCount 0
// and the orientation of that loop. False for fewer than 3 points, no loop,
// a first loop without area, or a failed triangulation.
bool triangulate(const std::vector<zeLinear::Point>& points3d, const std::vector<int>& loopIndices,
                 const std::vector<int>& loopSizes, std::vector<int>& triangles);

// A fan (p0, p[i-1], p[i]) over a convex polygon's indices; false below 3.
bool splitPolygonToTriangles(const std::vector<int>& polygon, std::vector<int>& triangles);

}  // namespace zeTess
