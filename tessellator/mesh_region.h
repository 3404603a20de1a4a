#pragma once
// zeTess::tessMeshRegion: one connected piece of a tessellation mesh. It
// makes the elements of mesh_elements.h, keeps the lists that own them, and
// performs every edit that must keep the half-edge invariants: faces from
// vertex lists (twins found by 3-D vertices, so a face built across a
// periodic seam finds its neighbour with other UV vertices), edge splits
// (seam edges get a UV vertex of their own on the far side), face splits
// along a chain, one-to-three and two-to-four triangle splits, merges across
// an edge, boundary-vertex and invalid-face removal, and reversal.
// zeTess::tessMesh is an ordered list of regions.
//
// Faces are never taken out of the faces list, so face indices stay stable;
// merged, unlinked and invalid faces stay with isValid false or without
// edges. Ids: vertices and faces get their index in their list, edges the
// running edge counter (never lowered). Edits that refuse answer an empty
// reference or false and change nothing (removeBoundaryVertex may already
// have merged faces). Edits cost constant work around the edit, plus the
// loop walks of splitFace. One thread uses a region at a time; regions that
// share no elements may be edited in different threads.
//
// The workspaces are scratch lists for callers (the region fills none).
// dumpTesselation writes each face's closed outline (UV or model space) as
// one ".tt" curve block.

#include "tessellator/mesh_elements.h"
#include "tessellator/polygon_triangulation.h"

#include "platform/basekit/containers.h"
#include "platform/basekit/reference.h"

#include <cstdio>

namespace zeTess {

struct meshRegionWorkspace {
  ze::vector<tessMeshVertexRef> vertices;
  ze::vector<tessMeshVertexNormalRef> normals;
  ze::vector<tessMeshVertexUVRef> uvVertices;
};

struct meshRegionTriangulationWorkspace {
  ze::vector<std::int32_t> indices;
  ze::vector<tessMeshFaceRef> faces;
  ze::vector<zeLinear::Point> points;
  ze::vector<zeLinear::Point2> uvPoints;
  meshRegionWorkspace region;
};

class tessMeshRegion : public ze::ReferenceCount {
public:
  tessMeshRegion() = default;
  // Copies the lists (elements are shared) and the edge counter.
  tessMeshRegion(const tessMeshRegion& other) = default;
  tessMeshRegion& operator=(const tessMeshRegion& other) = default;
  ~tessMeshRegion() override;

  const ze::vector<tessMeshFaceRef>& getFaces() const { return faces_; }
  const ze::vector<tessMeshVertexRef>& getVertices() const { return vertices_; }
  const ze::vector<tessMeshVertexUVRef>& getVerticesUV() const { return uvVertices_; }
  int getFaceCount() const { return static_cast<int>(faces_.size()); }
  int getVertexCount() const { return static_cast<int>(vertices_.size()); }
  int getEdgeCount() const { return edgeCount_; }
  const tessMeshFaceRef& face(int index) const { return faces_[static_cast<std::size_t>(index)]; }
  const tessMeshVertexRef& vertex(int index) const { return vertices_[static_cast<std::size_t>(index)]; }

  tessMeshVertex* createVertex(const zeLinear::Point& point, tessMeshVertexType type);
  tessMeshVertexUV* createUVVertex(const zeLinear::Point2& point);
  tessMeshVertexNormal* createVertexNormal(const zeLinear::Vector& normal);

  // At least two vertices, as many UV vertices (and normals).
  tessMeshFaceRef createFace(const ze::vector<tessMeshVertex*>& vertices,
                             const ze::vector<tessMeshVertexUV*>& uvVertices);
  tessMeshFaceRef createFace(const ze::vector<tessMeshVertex*>& vertices,
                             const ze::vector<tessMeshVertexUV*>& uvVertices,
                             const ze::vector<tessMeshVertexNormal*>& normals);
  tessMeshFaceRef createTriangle(tessMeshVertex* a, tessMeshVertexUV* uvA, tessMeshVertex* b, tessMeshVertexUV* uvB,
                                 tessMeshVertex* c, tessMeshVertexUV* uvC);
  tessMeshFaceRef createTriangle(tessMeshVertex* a, tessMeshVertexUV* uvA, tessMeshVertexNormal* nA, tessMeshVertex* b,
                                 tessMeshVertexUV* uvB, tessMeshVertexNormal* nB, tessMeshVertex* c,
                                 tessMeshVertexUV* uvC, tessMeshVertexNormal* nC);
  tessMeshFaceRef createQuad(tessMeshVertex* a, tessMeshVertexUV* uvA, tessMeshVertex* b, tessMeshVertexUV* uvB,
                             tessMeshVertex* c, tessMeshVertexUV* uvC, tessMeshVertex* d, tessMeshVertexUV* uvD);
  tessMeshFaceRef createQuad(tessMeshVertex* a, tessMeshVertexUV* uvA, tessMeshVertexNormal* nA, tessMeshVertex* b,
                             tessMeshVertexUV* uvB, tessMeshVertexNormal* nB, tessMeshVertex* c,
                             tessMeshVertexUV* uvC, tessMeshVertexNormal* nC, tessMeshVertex* d,
                             tessMeshVertexUV* uvD, tessMeshVertexNormal* nD);

  // Insert vertex into edge (and its twin); the new edge that follows edge.
  tessMeshEdgeRef splitNonSeamEdge(tessMeshEdge* edge, tessMeshVertex* vertex, tessMeshVertexUV* uv,
                                   tessMeshVertexNormal* normal);
  tessMeshEdgeRef splitNonSeamEdge(tessMeshEdge* edge, tessMeshVertex* vertex, tessMeshVertexUV* uv);
  // The UV vertex made here is not entered in the region's UV list.
  tessMeshEdgeRef splitNonSeamEdge(tessMeshEdge* edge, tessMeshVertex* vertex, double u, double v);
  tessMeshEdgeRef splitSeamEdge(tessMeshEdge* edge, tessMeshVertex* vertex, tessMeshVertexUV* uv,
                                tessMeshVertexUV* twinUV, tessMeshVertexNormal* normal,
                                tessMeshVertexNormal* twinNormal);
  tessMeshEdgeRef splitSeamEdge(tessMeshEdge* edge, tessMeshVertex* vertex, tessMeshVertexUV* uv,
                                tessMeshVertexUV* twinUV);
  tessMeshEdgeRef splitEdge(tessMeshEdge* edge, tessMeshVertex* vertex, tessMeshVertexUV* uv,
                            tessMeshVertexNormal* normal);
  tessMeshEdgeRef splitEdge(tessMeshEdge* edge, tessMeshVertex* vertex, tessMeshVertexUV* uv);

  // Split face along a chain whose end UV vertices are on it; the new face.
  tessMeshFaceRef splitFace(tessMeshFace* face, const ze::vector<tessMeshVertex*>& vertices,
                            const ze::vector<tessMeshVertexUV*>& uvVertices);
  tessMeshFaceRef splitFace(tessMeshFace* face, const ze::vector<tessMeshVertex*>& vertices,
                            const ze::vector<tessMeshVertexUV*>& uvVertices,
                            const ze::vector<tessMeshVertexNormal*>& normals);
  tessMeshFaceRef splitFace(tessMeshFace* face, tessMeshVertex* from, tessMeshVertex* to, tessMeshVertexUV* uvFrom,
                            tessMeshVertexUV* uvTo);
  tessMeshFaceRef splitFace(tessMeshFace* face, tessMeshVertex* from, tessMeshVertex* to, tessMeshVertexUV* uvFrom,
                            tessMeshVertexUV* uvTo, tessMeshVertexNormal* normalFrom, tessMeshVertexNormal* normalTo);

  bool splitTriangularFace(tessMeshFace* face, tessMeshVertex* vertex, tessMeshVertexUV* uv,
                           tessMeshVertexNormal* normal);
  bool splitTriangularEdge(tessMeshEdge* edge, tessMeshVertex* vertex, tessMeshVertexUV* uv,
                           tessMeshVertexNormal* normal);
  bool mergeFaces(tessMeshEdge* edge);
  bool removeBoundaryVertex(tessMeshVertex* vertex);
  int removeInvalidFaces();
  void reverse();

  // Append without clearing.
  void getVertexFaces(const tessMeshVertex* vertex, ze::vector<tessMeshFace*>& faces) const;
  void getVertexFaces(const tessMeshVertex* vertex, const zeLinear::Point2& point, ze::vector<tessMeshFace*>& faces,
                      double tol) const;
  void getCommonFaces(const tessMeshVertex* first, const tessMeshVertex* second,
                      ze::vector<tessMeshFace*>& faces) const;

  // Triangulation and lookups in UV space (mesh_region_triangulation.cpp).
  // Faces are polygons of their edges' start UV points, counter-clockwise.
  // triangulate: every face present at the call that is in and valid is cut
  // into triangles by ear clipping (a corner whose far end turns left and
  // whose triangle holds no other loop vertex; without one, the first corner
  // anyway); the ear becomes a new face, the old face keeps the rest. A face
  // of three edges or fewer that is no triangle is marked invalid; a refused
  // split leaves the face as it is. clockwise true does nothing. Quadratic in
  // the edges of a face per cut.
  void triangulate(bool clockwise);
  void triangulateSimplePolygon(tessMeshFace* face, bool clockwise);
  // The first common face (in, valid) that the diagonal from -> to would
  // split: the segment cuts no side of it, leaves at least three vertices on
  // each side, and its midpoint is not outside it. Empty for equal or
  // already joined vertices.
  void findSplitFace(const tessMeshVertex* from, const zeLinear::Point2& uvFrom, const tessMeshVertex* to,
                     const zeLinear::Point2& uvTo, tessMeshFaceRef& face) const;
  // Every face a triangle with three distinct points, and no triangle repeated
  // with the opposite orientation. False without faces. Quadratic in faces.
  bool isTriangularMesh();
  // The first face that is a UV rectangle containing the point.
  tessMeshFaceRef getUVQuad(const zeLinear::Point2& point) const;
  // The UV-rectangular face at vertex (corner UV point within tol of corner)
  // that extends from the corner towards the direction point; empty when a
  // face at that corner is not rectangular.
  tessMeshFaceRef findFaceInDir(const tessMeshVertex* vertex, const zeLinear::Point2& corner,
                                const zeLinear::Point2& towards, double tol) const;

  meshRegionWorkspace& regionWorkSpace(bool clear);
  meshRegionTriangulationWorkspace& triangulationWorkSpace(bool clear);

  void dumpTesselation(std::FILE* file, bool uvSpace) const;

private:
  tessMeshEdgeRef createEdge(tessMeshVertex* start, tessMeshVertex* end, tessMeshFace* face);
  // An edge of face from start to end with the given ends' UV vertices and
  // normals.
  tessMeshEdgeRef createEdge(tessMeshVertex* start, tessMeshVertex* end, tessMeshFace* face,
                             tessMeshVertexUV* uvStart, tessMeshVertexUV* uvEnd, tessMeshVertexNormal* nStart,
                             tessMeshVertexNormal* nEnd);
  tessMeshFaceRef newFace();
  void triangulateFace(tessMeshFace* face, bool clockwise);
  void triangulateCCWFace(tessMeshFace* face);
  static bool isEdgeChainVertexInTriangle(const tessMeshEdge* firstEdge, const tessMeshEdge* stopEdge,
                                          const zeLinear::Point2& a, const zeLinear::Point2& b,
                                          const zeLinear::Point2& c);

  ze::vector<tessMeshFaceRef> faces_;
  ze::vector<tessMeshVertexRef> vertices_;
  ze::vector<tessMeshVertexUVRef> uvVertices_;
  ze::vector<tessMeshVertexNormalRef> normals_;
  std::int32_t edgeCount_ = 0;
  meshRegionTriangulationWorkspace workspace_;
  Tess2dTriangulate earTriangulator_;
  TessGreedyTriangulate greedyTriangulator_;
};

using tessMeshRegionRef = ze::Reference<tessMeshRegion>;

class tessMesh {
public:
  void addRegion(tessMeshRegion* region) { regions_.emplace_back(region); }
  int numRegions() const { return static_cast<int>(regions_.size()); }
  const tessMeshRegionRef& region(int index) const { return regions_[static_cast<std::size_t>(index)]; }

private:
  ze::vector<tessMeshRegionRef> regions_;
};

}  // namespace zeTess
