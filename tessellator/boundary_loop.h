#pragma once
// zeTess::ShellBoundaryTesselation: one boundary loop (the outer boundary or
// a hole) of one face during shell tessellation. It holds the edge
// tessellations of the loop's tedges in ring order, assembles their samples
// into one closed loop of BoundaryUVPoints (each edge's last sample dropped,
// since it coincides with the next edge's first; the first point repeated at
// the end), caches the loop's parameter-space polygon, box and runs of 8
// points, classifies points and boxes against the loop, and inserts extra
// points into it (and into the twin loop on the neighbouring face) for the
// imprint of the face's sample tree.
//
// Lifecycle: made empty and valid; edges are added (each edge's `changed`
// signal invalidates the loop's caches); classifyEdges, tessellateEdges;
// the loop assembles lazily on the first access to its points. Any change of
// an edge's samples (refinement, welding, clearing) makes the next access
// reassemble from the edges' samples, which drops points inserted with
// insertPoint. A loop with no valid edge, fewer than 3 points to assemble or
// (when asked by hasArea) a parameter-space area below 1e-6 becomes invalid
// and stays so. Nothing throws; failures are null or false answers.
//
// Classification codes: 0 inside, 1 on or crossing the loop, 2 outside,
// 3 the box contains the loop. classifyPoint and classifyBox cost O(n) at
// worst, runs whose boxes miss the query skipped. One thread at a time.

#include "platform/basekit/containers.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/range.h"
#include "platform/basekit/reference.h"
#include "platform/basekit/signals.h"
#include "tessellator/boundary_point_groups.h"
#include "tessellator/boundary_uv_point.h"
#include "tessellator/edge_tessellation.h"

#include <cstdio>

struct nu_boundary;

namespace zeTess {

class ShellFaceTesselation;

using ShellEdgeTesselationRef = ze::Reference<ShellEdgeTesselation>;

class ShellBoundaryTesselation : public ze::ReferenceCount {
public:
  // face may be null for a loop used on its own (then edges keep the face
  // data they were made with, and inserted points get a zero normal and no
  // domain clamping).
  ShellBoundaryTesselation(ShellFaceTesselation* face, nu_boundary* boundary);
  ~ShellBoundaryTesselation() override;
  ShellBoundaryTesselation(const ShellBoundaryTesselation&) = delete;
  ShellBoundaryTesselation& operator=(const ShellBoundaryTesselation&) = delete;

  // Appends the edge and connects its changed signal to invalidate; an edge
  // without face data gets the face's.
  void addEdge(ShellEdgeTesselation* edge);
  // Drops the assembly and every cache (not the edges' samples).
  void invalidate();

  ShellFaceTesselation* getFace() const { return face_; }
  nu_boundary* getBoundary() const { return boundary_; }
  // classify on every edge; the loop becomes invalid when none is valid.
  void classifyEdges();
  // Empties the loop and its caches and clears every edge's samples.
  void clearTessellation();
  // tessellateIfNeeded on every valid edge.
  void tessellateEdges();

  // The closed loop (assembled first); empty when the loop cannot assemble.
  const ze::vector<BoundaryUVPointRef>& getPoints();
  const ze::vector<zeLinear::Point2>& getUVPolygon();
  // Empty when there are no points.
  const zeLinear::Range2d& getUVBox();
  BoundaryUVPointGroup& getGroups();
  // The points and runs as they stand, neither assembled nor rebuilt: a
  // repair pass reads these while its refinements invalidate the loop.
  const ze::vector<BoundaryUVPointRef>& currentPoints() const { return points_; }
  BoundaryUVPointGroup& currentGroups() { return groups_; }
  // Points including the closing repeat (assembled first).
  int pointCount();
  BoundaryUVPoint* lastPoint();
  BoundaryUVPoint* getPoint(int i);
  int getEdgeCount() const { return static_cast<int>(edges_.size()); }
  ShellEdgeTesselation* getEdge(int i) const { return edges_[static_cast<std::size_t>(i)].get(); }
  int nextEdgeIndex(int i) const { return i + 1 < getEdgeCount() ? i + 1 : 0; }
  // The position of point in the loop; with preferClosing the first point
  // answers the closing repeat's position. -1 when absent.
  int indexOf(const BoundaryUVPoint* point, bool preferClosing = false);
  // Over points 0 .. n - 2, the last one owned by edge whose parameter lies
  // below t (above t for a reversed edge); null when none.
  BoundaryUVPoint* lastSampleBefore(const ShellEdgeTesselation* edge, double t);
  // False, and the loop invalid, when |area| of the uv polygon < 1e-6.
  bool hasArea();
  int classifyPoint(const zeLinear::Point2& uv);
  // The code; inside is set when the code is not 2.
  int classifyBox(const zeLinear::Range2d& box, bool* inside = nullptr);

  // The point of the loop at uv between q and the point before it: q or
  // that point when uv equals either within 1e-6 (its uv is set to uv), the
  // nearer of the two on a segment of zero length, else a new imprint
  // sample on that point's edge, interpolated in parameter and 3-D, with a
  // matching point inserted into the twin loop when the edge has a twin.
  // Null when q is not in the loop, the edge is not imprintable or the twin
  // loop cannot take the point.
  BoundaryUVPoint* insertPoint(const zeLinear::Point2& uv, BoundaryUVPoint* q);
  // The twin side of insertPoint: a sample of edge joined with s, at
  // fraction of the way from the point after g back to g; false when it
  // would coincide with either.
  bool insertTwinPoint(double fraction, BoundaryUVPoint* s, ShellEdgeTesselation* edge, BoundaryUVPoint* g);

  // One curve block of the .tt text format with the loop's points in
  // parameter space or in 3-D (addresses printed as hexadecimal integers).
  void writeTT(std::FILE* file, bool parameterSpace);
  // Every edge's pcurve (parameter space, its box computed first) or 3-D
  // edge curve in the kernel's object format.
  void writeEdgeCurves(std::FILE* file, bool parameterSpace) const;

  bool isValid() const { return valid_; }
  void setInvalid() { valid_ = false; }
  bool isAssembled() const { return assembled_; }

private:
  void assemble();
  void inheritSeamAndPoleFlags();
  void rebuildPoints();
  void insertAt(int i, BoundaryUVPointRef s);
  void clearCaches();
  zeLinear::Point2 clampToFace(const zeLinear::Point2& uv) const;
  zeLinear::Vector normalAt(const zeLinear::Point2& uv) const;
  void splitMeshEdge(BoundaryUVPoint* s, BoundaryUVPoint* twinSample, BoundaryUVPoint* g, BoundaryUVPoint* next);

  ShellFaceTesselation* face_;
  nu_boundary* boundary_;
  ze::vector<ShellEdgeTesselationRef> edges_;
  bool valid_ = true;
  ze::vector<BoundaryUVPointRef> points_;
  bool assembled_ = false;
  ze::vector<zeLinear::Point2> uvPolygon_;
  bool uvPolygonValid_ = false;
  zeLinear::Range2d box_;
  BoundaryUVPointGroup groups_{8};
  bool groupsValid_ = false;
  zeRTB::SignalBase client_;
};

using ShellBoundaryTesselationRef = ze::Reference<ShellBoundaryTesselation>;

}  // namespace zeTess
