#pragma once
// The tessellator's half-edge mesh, whose elements live at once in model
// space and in the parameter (UV) space of a surface:
//   * tessMeshEdge: a directed half edge with next, prev and twin links and
//     its ends named three times (3-D vertices, UV vertices, normals);
//   * tessMeshFace: one loop of half edges (counter-clockwise in UV);
//   * tessMeshVertex: a 3-D point and the half edges that start at it;
//   * tessMeshVertexUV: a UV point (a 3-D vertex on a periodic seam is seen
//     from two UV vertices); tessMeshVertexNormal: a normal (not normalised).
// Elements are reference counted; loops hold counted references both ways
// (next, prev, twin) and keep themselves alive until cut: destroying or
// unlinking a face cuts the links of its edges. A vertex names its edges by
// plain pointers, which each edge removes when it is destroyed; an edge names
// its face by a plain pointer.
//
// Invariants kept by these operations and by tessMeshRegion's edits: around
// a loop prev(next(e)) = e, face(e) is the loop's face, the end vertex and
// end UV vertex of e are the start ones of next(e); twins are mutual and
// opposite in 3-D (away from a seam they also share UV vertices); a vertex's
// edge list holds exactly the live edges that start at it.
//
// Each class allocates from a pool of its own (blocks of 100, behind a
// mutex), so elements may be made and released from several threads; other
// sizes (derived classes) come from the general heap, and an exhausted pool
// throws std::bad_alloc. Everything else is unguarded: one mesh and all its
// elements are used by one thread at a time. Pools must be empty when the
// library is unloaded. Loop walks are linear in the loop; vertex searches in
// the vertex's edge list; the angular order is computed on demand.

#include "tessellator/tessellation_records.h"

#include "platform/basekit/containers.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/range.h"
#include "platform/basekit/linear/vector.h"
#include "platform/basekit/reference.h"
#include "platform/geomkit/point_in_polygon.h"

#include <cstddef>
#include <cstdint>

namespace zeTess {

class tessMeshEdge;
class tessMeshFace;
class tessMeshVertex;
class tessMeshVertexUV;
class tessMeshVertexNormal;

using tessMeshEdgeRef = ze::Reference<tessMeshEdge>;
using tessMeshFaceRef = ze::Reference<tessMeshFace>;
using tessMeshVertexRef = ze::Reference<tessMeshVertex>;
using tessMeshVertexUVRef = ze::Reference<tessMeshVertexUV>;
using tessMeshVertexNormalRef = ze::Reference<tessMeshVertexNormal>;

// Kind of a vertex: stored and printed, never read by the mesh. The shell
// boundary code gives 2 and 3; other callers pass their own values.
using tessMeshVertexType = std::int32_t;

#define ZE_TESS_POOLED_ELEMENT                                   \
 public:                                                         \
  static void* operator new(std::size_t size);                   \
  static void operator delete(void* p, std::size_t size);        \
  /* Elements of the pool in use, read without the lock. */     \
  static std::size_t numAllocated();

class tessMeshEdge : public ze::ReferenceCount {
  ZE_TESS_POOLED_ELEMENT
public:
  explicit tessMeshEdge(int id);
  tessMeshEdge(int id, tessMeshVertex* startVert, tessMeshVertex* endVert, tessMeshFace* face);
  // Field by field; the copy is entered in no vertex list.
  tessMeshEdge(const tessMeshEdge& other) = default;
  tessMeshEdge& operator=(const tessMeshEdge& other) = default;
  ~tessMeshEdge() override;

  const tessMeshEdgeRef& next() const { return next_; }
  const tessMeshEdgeRef& prev() const { return prev_; }
  const tessMeshEdgeRef& twin() const { return twin_; }
  const tessMeshVertexRef& startVert() const { return startVert_; }
  const tessMeshVertexRef& endVert() const { return endVert_; }
  const tessMeshVertexUVRef& startVertUV() const { return startVertUV_; }
  const tessMeshVertexUVRef& endVertUV() const { return endVertUV_; }
  const tessMeshVertexNormalRef& startVertNormal() const { return startVertNormal_; }
  const tessMeshVertexNormalRef& endVertNormal() const { return endVertNormal_; }
  tessMeshFace* face() const { return face_; }
  int id() const { return id_; }
  bool isOnBoundary() const { return isOnBoundary_; }

  // Each replaces its field and releases the old target; none touches the
  // vertices' edge lists or the twin's link.
  void setNext(tessMeshEdge* e) { next_ = e; }
  void setPrev(tessMeshEdge* e) { prev_ = e; }
  void setTwin(tessMeshEdge* e) { twin_ = e; }
  void setStartVert(tessMeshVertex* v) { startVert_ = v; }
  void setEndVert(tessMeshVertex* v) { endVert_ = v; }
  void setStartVertUV(tessMeshVertexUV* v) { startVertUV_ = v; }
  void setEndVertUV(tessMeshVertexUV* v) { endVertUV_ = v; }
  void setStartVertNormal(tessMeshVertexNormal* n) { startVertNormal_ = n; }
  void setEndVertNormal(tessMeshVertexNormal* n) { endVertNormal_ = n; }
  void setVertexUV(tessMeshVertexUV* start, tessMeshVertexUV* end);
  void setVertexNormal(tessMeshVertexNormal* start, tessMeshVertexNormal* end);
  void setFace(tessMeshFace* f) { face_ = f; }
  void setIsOnBoundary(bool b) { isOnBoundary_ = b; }

  void unlinkFromFace() { face_ = nullptr; }
  // Releases twin, next and prev.
  void unlinkFromEdges();
  // Releases both ends' vertex, UV vertex and normal (vertex lists untouched).
  void unlinkFromVerts();
  // Runs the edge the other way: next/prev and both end triples swapped, the
  // edge moved to its new start vertex's list.
  void reverse();

  bool isEdgeDegenerate() const { return startVert_.get() == endVert_.get(); }
  // Has a twin and both UV pairs differ from the twin's.
  bool isOnSeam() const;
  // End UV point minus start UV point, z = 0.
  zeLinear::Vector asVectorUV() const;

private:
  tessMeshEdgeRef next_, prev_, twin_;
  tessMeshVertexRef startVert_, endVert_;
  tessMeshVertexUVRef startVertUV_, endVertUV_;
  tessMeshVertexNormalRef startVertNormal_, endVertNormal_;
  tessMeshFace* face_ = nullptr;
  std::int32_t id_;
  bool isOnBoundary_ = false;
};

class tessMeshFace : public ze::ReferenceCount {
  ZE_TESS_POOLED_ELEMENT
public:
  explicit tessMeshFace(int id);
  // Field by field: the copy shares the loop (and cuts it when destroyed).
  tessMeshFace(const tessMeshFace& other) = default;
  tessMeshFace& operator=(const tessMeshFace& other) = default;
  // Cuts the links of every edge of the loop, then releases the first edge.
  ~tessMeshFace() override;

  int id() const { return id_; }
  bool isIn() const { return isIn_; }
  void setIsIn(bool b) { isIn_ = b; }
  bool isValid() const { return isValid_; }
  void setIsValid(bool b) { isValid_ = b; }
  const tessMeshEdgeRef& firstEdge() const { return firstEdge_; }
  void setEdge(tessMeshEdge* e) { firstEdge_ = e; }
  void verifyFaceEdges() const {}

  // Loop walks from the first edge (-1 edges for a face without any).
  int getNumEdges() const;
  void getEdges(ze::vector<tessMeshEdgeRef>& edges) const;
  void getEdgesCounterClw(ze::vector<tessMeshEdgeRef>& edges) const { getEdges(edges); }
  void getVerticesCounterClw(ze::vector<tessMeshVertexRef>& vertices) const;
  void getVerticesCounterClw(ze::vector<tessMeshVertexUVRef>& vertices) const;
  void getVertexNormalsCounterClw(ze::vector<tessMeshVertexNormalRef>& normals) const;
  void getUVPoints(ze::vector<zeLinear::Point2>& points) const;
  void getUVBBox(zeLinear::Range2d& range) const;

  // Searches (empty when nothing matches).
  tessMeshEdge* edgeFrom(const tessMeshVertex* v) const;
  tessMeshEdge* edgeFrom(const tessMeshVertexUV* uv) const;
  tessMeshEdge* edgeTo(const tessMeshVertex* v) const;
  tessMeshEdge* edgeTo(const tessMeshVertexUV* uv) const;
  tessMeshEdge* edgeFrom(const zeLinear::Point2& p, double tol) const;
  tessMeshEdge* edgeFrom(double u, double v, double tol) const { return edgeFrom(zeLinear::Point2(u, v), tol); }
  tessMeshVertexUV* findVertexUV(const zeLinear::Point2& p, double tol) const;
  tessMeshVertexRef findVertex(double u, double v, double tol) const;
  bool findVertices(double u, double v, tessMeshVertexRef* vertex, tessMeshVertexUVRef* uv, double tol) const;
  bool findVertices(double u, double v, tessMeshVertexRef* vertex, tessMeshVertexUVRef* uv,
                    tessMeshVertexNormalRef* normal, double tol) const;
  // First edge whose UV segment holds the point.
  tessMeshEdge* findEdge(double u, double v, double tol) const;
  bool hasVertex(const tessMeshVertex* v) const;
  bool hasVertexUV(const tessMeshVertexUV* uv) const;
  bool hasEdge(const tessMeshEdge* e) const;
  tessMeshVertex* nextVertex(const tessMeshVertex* v) const;
  bool setEdgeVertexNormal(double u, double v, tessMeshVertexNormal* normal);

  // Geometry.
  bool faceNormal(zeLinear::Vector& n) const;
  bool isUVRectangle(zeLinear::Range1d& uRange, zeLinear::Range1d& vRange, double tol) const;
  bool isUVRectangle(zeLinear::Range2d& range, double tol) const;
  bool isPointInRectangularFace(const zeLinear::Point2& p, double tol) const;
  void pointClassifyWrtFace(const zeLinear::Point2& p, zeGeom::pointPolygonRelation& relation, double tol) const;
  void getUVCorners(zeLinear::Range1d& uRange, zeLinear::Range1d& vRange, tessMeshVertexRef& lowerLeft,
                    tessMeshVertexRef& lowerRight, tessMeshVertexRef& upperRight, tessMeshVertexRef& upperLeft,
                    double tol) const;
  void getUVCorners(zeLinear::Range1d& uRange, zeLinear::Range1d& vRange, tessMeshVertexRef& lowerLeft,
                    tessMeshVertexRef& lowerRight, tessMeshVertexRef& upperRight, tessMeshVertexRef& upperLeft,
                    tessMeshVertexNormalRef& lowerLeftNormal, tessMeshVertexNormalRef& lowerRightNormal,
                    tessMeshVertexNormalRef& upperRightNormal, tessMeshVertexNormalRef& upperLeftNormal,
                    double tol) const;
  // Where segment p1 p2 meets the loop's UV edges; the number of points.
  int findIntersections(const zeLinear::Point2& p1, const zeLinear::Point2& p2, ze::vector<zeLinear::Point2>& points,
                        ze::vector<double>& params, ze::vector<tessMeshEdgeRef>& edges,
                        ze::vector<bool>& atVertex) const;
  // from must be on the face.
  int countUniqueVerticesBetween(const tessMeshVertex* from, const tessMeshVertex* to) const;
  // Three distinct vertex changes around an intact loop; a broken loop
  // clears isValid.
  bool isFaceTriangle();
  bool isFaceValid() const;
  bool swapEdge(tessMeshEdge* edge);

  // Point lists.
  void getPoints(ze::vector<zeLinear::Point>& points) const;
  void getDistinctPoints(ze::vector<tessMeshVertexRef>& vertices, ze::vector<tessMeshVertexUVRef>& uvVertices,
                         ze::vector<tessMeshVertexNormalRef>& normals) const;
  void getPointsAsLine(CurveData& data) const;
  void getUVPointsAsLine(CurveData& data) const;

  void reverse();
  // Takes the loop out of the mesh: neighbours become open boundaries, the
  // edges leave their vertices' lists and lose their links.
  void unlink();

  void printPoints() const;
  void printUVPoints() const;

private:
  std::int32_t id_;
  bool isIn_ = true;
  tessMeshEdgeRef firstEdge_;
  bool isValid_ = true;
};

class tessMeshVertex : public ze::ReferenceCount {
  ZE_TESS_POOLED_ELEMENT
public:
  tessMeshVertex(int id, const zeLinear::Point& point, tessMeshVertexType type);
  tessMeshVertex(const tessMeshVertex& other) = default;
  tessMeshVertex& operator=(const tessMeshVertex& other) = default;
  ~tessMeshVertex() override;

  int id() const { return id_; }
  void setID(int id) const { id_ = id; }
  const zeLinear::Point& point() const { return point_; }
  void setPoint(const zeLinear::Point& p) { point_ = p; }
  tessMeshVertexType vertexType() const { return vertexType_; }
  void setVertexType(tessMeshVertexType t) { vertexType_ = t; }

  int getNumEdges() const { return static_cast<int>(edges_.size()); }
  const ze::list<tessMeshEdge*>& getEdges() const { return edges_; }
  void getEdges(ze::list<tessMeshEdge*>& edges) const { edges = edges_; }
  // Appends the edges that start at the given UV vertex.
  void getEdges(ze::list<tessMeshEdge*>& edges, const tessMeshVertexUV* uv) const;
  tessMeshEdge* anyEdge() const { return edges_.empty() ? nullptr : edges_.front(); }

  void addEdge(tessMeshEdge* e);
  void removeEdge(tessMeshEdge* e) { edges_.remove(e); }

  tessMeshEdge* edgeTo(const tessMeshVertex* v) const;
  tessMeshEdge* edgeTo(const tessMeshVertex* v, const tessMeshVertexUV* uv) const;

  // The edges in counter-clockwise UV order (sorted on demand).
  void getEdgesCCW(ze::list<tessMeshEdge*>& edges) const;
  // The edges strictly between first and last in that cyclic order; last
  // must be in the list.
  void getEdgesBetween(const tessMeshEdge* first, const tessMeshEdge* last, ze::list<tessMeshEdge*>& edges) const;
  void getEdgesBetween(const tessMeshEdge* first, const tessMeshEdge* last, ze::vector<tessMeshEdge*>& edges) const;

private:
  void sortEdges() const;

  mutable std::int32_t id_;
  zeLinear::Point point_;
  mutable ze::list<tessMeshEdge*> edges_;
  tessMeshVertexType vertexType_;
  mutable bool edgesSorted_ = true;
};

class tessMeshVertexUV : public ze::ReferenceCount {
  ZE_TESS_POOLED_ELEMENT
public:
  explicit tessMeshVertexUV(const zeLinear::Point2& p) : point_(p) {}
  tessMeshVertexUV(double u, double v) : point_(u, v) {}
  tessMeshVertexUV(const tessMeshVertexUV& other) = default;
  tessMeshVertexUV& operator=(const tessMeshVertexUV& other) = default;
  ~tessMeshVertexUV() override;

  const zeLinear::Point2& point() const { return point_; }
  void setUV(const zeLinear::Point2& p) { point_ = p; }
  int getCompactConvertIndex() const { return compactConvertIndex_; }
  void setCompactConvertIndex(int i) const { compactConvertIndex_ = i; }

private:
  zeLinear::Point2 point_;
  mutable std::int32_t compactConvertIndex_ = -2;
};

class tessMeshVertexNormal : public ze::ReferenceCount {
  ZE_TESS_POOLED_ELEMENT
public:
  explicit tessMeshVertexNormal(const zeLinear::Vector& n) : normal_(n) {}
  tessMeshVertexNormal(const tessMeshVertexNormal& other) = default;
  tessMeshVertexNormal& operator=(const tessMeshVertexNormal& other) = default;
  ~tessMeshVertexNormal() override;

  const zeLinear::Vector& normal() const { return normal_; }
  void setNormal(double x, double y, double z) { normal_ = zeLinear::Vector(x, y, z); }

private:
  zeLinear::Vector normal_;
};

#undef ZE_TESS_POOLED_ELEMENT

}  // namespace zeTess
