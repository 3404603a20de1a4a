#pragma once
// Triangle strips and compact-mesh conversion of a tessellation mesh region.
//
// TessToCompactConverter collects output vertices, loose triangles, strips
// and fans given as half edges of one region (each edge stands for its end
// vertex) and writes them into a geomkit CompactMesh in one pass (generate).
// An output vertex is a UV vertex: its output index is kept in the UV
// vertex's compact-convert index (init resets the region's to -2), so a seam
// vertex, which carries two UV vertices, becomes two output vertices.
// Position (3-D, or (u, v, 0) with useUV) and normal (zero when missing)
// come from the first edge that entered the vertex. Strips are written first,
// then every loose triangle as a strip of length 3, then the fans; the
// triangle array is filled from them. One converter per region at a time.
//
// tessTriStripBuilder::build covers the triangles of a region (faces that are
// in, valid and of three edges) with greedy strips of at most 14 triangles
// (16 vertices) that never cross an edge whose two sides carry different UV
// vertices or normal objects; other faces that are in and valid give only
// the triangles of their degenerate edges (as at a pole), as loose triangles.
// Each strip is the longest of three grown from the edges of a start face,
// after backing up at most 57 steps of two faces. Linear in the faces (each
// attempt is bounded).
//
// tessFacesToData / tessRegionToData: face outlines as closed line strips
// (vertex 0 the first corner with parameter m, then the end of edge k with
// parameter k), of the listed faces or of every face that is in and valid.
// tessRegionUVRectanglesToData: the quadrilateral (as strips) and triangular
// faces that are in and valid, degenerate edges dropped.

#include "tessellator/mesh_region.h"
#include "tessellator/tessellation_records.h"

#include "platform/basekit/containers.h"
#include "platform/basekit/reference.h"

#include <array>
#include <cstdint>

namespace zeGeom {
class CompactMesh;
}

namespace zeTess {

class TessToCompactConverter {
public:
  struct seq : ze::ReferenceCount {
    ze::vector<std::int32_t> indices;
  };

  TessToCompactConverter() = default;
  virtual ~TessToCompactConverter() = default;

  void useUV(bool flag) { useUV_ = flag; }
  void init(const tessMeshRegion* region, zeGeom::CompactMesh* mesh);
  void newTriangle(const tessMeshEdge* a, const tessMeshEdge* b, const tessMeshEdge* c);
  void newTriStrip(const ze::vector<const tessMeshEdge*>& edges);
  void newTriFan(const ze::vector<const tessMeshEdge*>& edges);
  void generate();

private:
  int enterVertex(const tessMeshEdge* edge);
  ze::Reference<seq> makeSequence(const ze::vector<const tessMeshEdge*>& edges);

  bool initialised_ = false;
  bool useUV_ = false;
  const tessMeshRegion* region_ = nullptr;
  zeGeom::CompactMesh* mesh_ = nullptr;
  ze::vector<const tessMeshEdge*> vertices_;
  ze::vector<std::array<std::int32_t, 3>> triangles_;
  ze::vector<ze::Reference<seq>> strips_;
  ze::vector<ze::Reference<seq>> fans_;
};

class tessTriStripBuilder {
public:
  using seq = ze::vector<const tessMeshEdge*>;

  tessTriStripBuilder() = default;
  virtual ~tessTriStripBuilder() = default;

  void build(tessMeshRegion* region, zeGeom::CompactMesh* mesh);

private:
  void init();
  void verifyValid();
  void greedyStrips();
  void growStripFromFace(const tessMeshFace* face);
  void greedyStrip(const tessMeshEdge* edge, seq* sequence, ze::vector<bool>& visited);
  const tessMeshEdge* greedyBackup(const tessMeshEdge* edge, int depth, ze::vector<bool>& visited);
  void continueGreedyStrip(const tessMeshEdge* edge, bool flag, seq* sequence, ze::vector<bool>& visited);
  bool continueAcrossEdge(const tessMeshEdge* edge) const;
  void markFacesUsed(seq* sequence);
  void markFacesUnvisited(seq* sequence, ze::vector<bool>& visited);
  void adjustSequenceForConverter(seq* sequence);
  void commitTriStrip(seq* sequence);
  // The face's slot in the flag lists; -1 for a face not of this region.
  int slot(const tessMeshFace* face) const;
  // Neither used nor visited (a face not of the region counts as used).
  bool isFree(const tessMeshFace* face, const ze::vector<bool>& visited) const;
  void setVisited(const tessMeshFace* face, ze::vector<bool>& visited, bool flag) const;

  tessMeshRegion* region_ = nullptr;
  seq sequences_[3];
  ze::vector<bool> used_;
  ze::vector<bool> visited_[3];
  TessToCompactConverter converter_;
};

void tessFacesToData(const ze::Reference<tessMeshRegion>& region, const ze::vector<int>& faceIndices, CurveData& data,
                     bool uv);
void tessRegionToData(const ze::Reference<tessMeshRegion>& region, CurveData& data, bool uv);
void tessRegionUVRectanglesToData(const tessMeshRegion* region, zeGeom::CompactMesh* mesh, bool uv);

}  // namespace zeTess
