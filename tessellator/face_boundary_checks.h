#pragma once
// zeTess::ShellFaceTesselation: one face of a shell during shell
// tessellation. It holds a compact copy of the face's surface cut down to the
// knot spans around the outer boundary (widened by at most 0.001 of the gap
// to the next knot beyond), the face's boundary loops, and the data its edge
// tessellations read (surface, evaluator, flip flag, the context's settings
// and sample record).
//
// checkLoops samples the edges of every loop and checks the loops in the
// face's parameter space: a loop crossing itself or another loop is repaired
// by refining the edges under the crossing segments, at most four passes,
// and is marked invalid when that fails; inner loops outside the outer loop
// (after at most five refinements of the outer loop) and loops without area
// are reported. Every problem goes to the application output at level 1
// ("Face %d of %d: ..."), progress at level 2, the time of the checks at
// level 3; nothing throws. The face's own valid flag comes from
// classifyLoops (the outer loop's flag) and is not changed by the checks.
//
// classifyPoint answers 0 inside, 1 on the boundary, 2 outside; classifyBox
// 0 inside, 1 crossing the boundary, 2 outside, 3 containing the outer loop.
// A face whose outer loop has fewer than 3 points holds every point (0) and
// no box (2); inner loops of at most 3 points are ignored by both.
//
// A face without a surface (or whose surface cannot be copied) leaves its
// edges unclassified, so its loops and the face become invalid.
//
// Costs: the crossing checks compare run boxes first, then a segment's box,
// then the exact segment test: O(n^2) segment pairs at worst per pass. One
// thread at a time; the settings and record must outlive the face.

#include "nurbs/wrappers/compact_surface.h"
#include "platform/basekit/containers.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/range.h"
#include "platform/basekit/linear/vector.h"
#include "platform/basekit/reference.h"
#include "tessellator/boundary_loop.h"
#include "tessellator/edge_tessellation.h"
#include "tessellator/mesh_region.h"

#include <cstdint>
#include <cstdio>

struct nu_face;

namespace zeNU {
class nuCompactSurfaceEval;
}

namespace zeTess {

class ShellTesselationContext;
class TessellationProperties;
struct EdgeSampleRecord;

class ShellFaceTesselation : public ze::ReferenceCount {
public:
  // The face of a shell context: its edges read the context's settings and
  // sample record.
  ShellFaceTesselation(ShellTesselationContext* context, nu_face* face);
  // context is only kept (may be null); settings and record are handed to
  // the face's edges.
  ShellFaceTesselation(ShellTesselationContext* context, nu_face* face, const TessellationProperties* settings,
                       EdgeSampleRecord* record);
  ~ShellFaceTesselation() override;
  ShellFaceTesselation(const ShellFaceTesselation&) = delete;
  ShellFaceTesselation& operator=(const ShellFaceTesselation&) = delete;

  // Appends a loop (the outer loop first).
  void addLoop(ShellBoundaryTesselation* loop);
  // classifyEdges on every loop; valid := the outer loop's flag (false
  // without loops); returns it.
  bool classifyLoops();
  // Samples and checks the loops; face numbers in messages are
  // faceIndex + 1 and faceCount.
  void checkLoops(int faceIndex, int faceCount);
  int classifyPoint(const zeLinear::Point2& uv);
  int classifyBox(const zeLinear::Range2d& box);
  // Surface point and unit normal at uv (reversed for a flipped face);
  // false when the normal cannot be found (it is zero then) or the face has
  // no surface (both zero).
  bool evaluatePointAndNormal(const zeLinear::Point2& uv, zeLinear::Point& point, zeLinear::Vector& normal) const;
  zeLinear::Point2 clampToDomain(const zeLinear::Point2& uv) const;
  // Refines the edge under the loop segment p - q (p's edge, between p and
  // q, or p and that edge's last sample when q lies on another edge or is
  // the loop's first point); a pole edge is left alone.
  void refineSegment(BoundaryUVPoint* p, BoundaryUVPoint* q);

  // The steps of checkLoops, open for the shell context and the imprint.
  // Whether a segment of run a of A crosses one of run b of B (refining the
  // edges under both; segments sharing an end point are not compared).
  bool intersectGroups(ShellBoundaryTesselation& A, int a, ShellBoundaryTesselation& B, int b);
  bool resolveSelfIntersections(ShellBoundaryTesselation& loop);
  bool resolveCrossings(ShellBoundaryTesselation& A, ShellBoundaryTesselation& B);
  bool innerLoopsInside(int depth);
  bool refineOuterNear(const zeLinear::Point2& uv);

  ShellTesselationContext* getContext() const { return context_; }
  tessMeshRegion* getMeshRegion() const { return meshRegion_.get(); }
  void setMeshRegion(tessMeshRegion* region) { meshRegion_ = region; }
  nu_face* getFace() const { return face_; }
  int getLoopCount() const { return static_cast<int>(loops_.size()); }
  ShellBoundaryTesselation* getLoop(int i) const { return loops_[static_cast<std::size_t>(i)].get(); }
  bool isValid() const { return valid_; }
  int getIndex() const { return index_; }
  void setIndex(int i) { index_ = i; }
  bool isNormalFlipped() const { return flipNormal_; }
  const zeNU::nuCompactSurface& getSurface() const { return *surface_; }
  zeNU::nuCompactSurfaceEval* getSurfaceEval() const { return evaluator_; }
  const zeLinear::Range2d& getDomain() const { return domain_; }
  const TessellationProperties* getProperties() const { return edgeData_.settings; }
  // What the face's edge tessellations read.
  const EdgeFaceData* getEdgeFaceData() const { return &edgeData_; }
  void writeTT(std::FILE* file, bool parameterSpace);
  void writeEdgeCurves(std::FILE* file, bool parameterSpace) const;

private:
  void makeSurfaceCopy();
  void resetMarks(ShellBoundaryTesselation& A, ShellBoundaryTesselation& B);

  ShellTesselationContext* context_;
  tessMeshRegionRef meshRegion_;
  nu_face* face_;
  ze::vector<ShellBoundaryTesselationRef> loops_;
  bool valid_ = true;
  std::int32_t index_ = -1;
  bool flipNormal_;
  zeLinear::Range2d domain_;
  ze::Reference<zeNU::nuCompactSurface> surface_;
  zeNU::nuCompactSurfaceEval* evaluator_ = nullptr;
  EdgeFaceData edgeData_;
  ze::vector<std::uint8_t> marksA_, marksB_;
};

using ShellFaceTesselationRef = ze::Reference<ShellFaceTesselation>;

}  // namespace zeTess
