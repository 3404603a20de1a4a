#pragma once
// Display meshes of one flat part (kerfwork::part_t, polygons in the part's
// own 2-D frame, inches): caps, the flat faces triangulated at z = 0, and
// ribbons, the side walls around every boundary loop from z = -h to z = +h.
// The meshes stay in the part's frame; whoever draws or exports them places
// them (the cap at +h and its mirror at -h make the faces of the solid).

#include "platform/basekit/containers.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/vector.h"
#include "platform/basekit/reference.h"
#include "platform/geomkit/compact_mesh.h"

#include <memory>
#include <vector>

namespace kerfwork {
class part_t;
class slice_t;
}  // namespace kerfwork

namespace voDMA {

using Loop = std::vector<zeLinear::Point2>;
using MeshRefs = ze::vector<ze::Reference<zeGeom::CompactMesh>>;

enum class CapMode { Triangles = 0, Outline = 1, TrianglesAndBoundaries = 2 };

// A part without polygons, or whose first polygon's area is below
// zeLinear::epsilonTol, gives no mesh from any compute operation. A part
// holding several outer boundaries (a positive polygon other than the first
// inside no larger polygon) is split into sub-parts, one per outer boundary
// with its holes (kerfwork::polygons_to_parts with the part's gap spacing,
// gap 0 and its minimum point spacing); otherwise the part is its own only
// sub-part. Every polygon becomes a loop, simplified with the tolerance
// (simplifyLoop).
// Nothing throws but allocation.
// Cost: simplification O(n) a pass; the caps the constrained triangulation
// (expected O(n log n)); ribbons O(n).
// Threads: copies of a handle share one implementation, which is made once
// and only read afterwards.
class TessellatePart {
public:
  // The part at `index` of the slice, or the part itself.
  TessellatePart(const std::shared_ptr<kerfwork::slice_t>& slice, int index, double tolerance);
  TessellatePart(const std::shared_ptr<kerfwork::part_t>& part, double tolerance);

  // Compute operations append to the caller's vector, in sub-part order (and
  // loop order for ribbons); a sub-part without a mesh appends nothing:
  // | computeCaps(true)          | CapMode::Triangles: triangles, triangle     |
  // |                            | strips, normals (0, 0, 1), UV = (x, y)      |
  // | computeCapsWithBoundaries  | CapMode::TrianglesAndBoundaries: as above   |
  // |                            | plus the constraint polylines as line strips|
  // | computeCaps(false)         | CapMode::Outline: vertices, UV and line     |
  // |                            | strips only                                 |
  // | computeRibbons(h)          | per loop of n points: 2n vertices (2i at    |
  // |                            | +h, 2i+1 at -h), one normal per point, one  |
  // |                            | strip 0 .. 2n-1, 0, 1 and its triangles     |
  //
  // Cap constraints: the outer loop closed (n + 1 indices), then every hole
  // closed, then every further positive loop as n two-index segments. A hole
  // is a further polygon of signed area not above 0, or a green one (the
  // engine's hole colour: the slicer cuts biscuit slots and dowel holes as
  // green squares wound counter-clockwise); a hole's loop is kept clockwise,
  // so that its ribbon faces into the hole and caps and ribbons close around
  // it. A cap whose triangulation fails, or with
  // two points or fewer, is left out; its ribbons are still made.
  void computeCaps(bool triangulated, MeshRefs& meshes) const;
  void computeCapsWithBoundaries(MeshRefs& meshes) const;
  void computeRibbons(double h, MeshRefs& meshes) const;

  // The sub-parts and their simplified loops (polygon order, outer first).
  const std::vector<std::shared_ptr<kerfwork::part_t>>& subParts() const;
  const std::vector<std::vector<Loop>>& loops() const;

  // Opaque; made once by the constructor and shared by copies.
  struct Impl;

private:
  std::shared_ptr<const Impl> impl_;
};

bool hasSeveralOuterBoundaries(const kerfwork::part_t& part);
// The loop closed: first, repeatedly, drops every point whose edge to the
// next is shorter than d (the tolerance); then, repeatedly, walking the second to the last
// but one point, drops points where the turn's 1 - cos and the run's
// accumulated sum stay below 0.0001 (the sum starts again at the point that
// reaches it). A pass that would leave fewer than four points, or removes
// nothing, ends that stage; loops of three points or fewer stay as they are.
// Cost: O(n) a pass.
void simplifyLoop(Loop& loop, double tolerance);
// Null when the sub-part gets no cap in this mode.
ze::Reference<zeGeom::CompactMesh> computeCapMesh(const kerfwork::part_t& subPart, const std::vector<Loop>& loops,
                                                  CapMode mode);
ze::Reference<zeGeom::CompactMesh> computeRibbonMesh(const Loop& loop, double h);
// True when no triangle of the cap faces -z (a check of the caps' winding).
bool capHasNoDownwardTriangles(const zeGeom::CompactMesh& cap);
// The normalised sum of the unit right-hand normals of the two edges at a
// point: outward for a counter-clockwise loop, into the hole for a clockwise
// one; (1, 0, 0) where an edge has no length.
zeLinear::Vector ribbonVertexNormal(const Loop& loop, int i, const zeLinear::Vector& up);

}  // namespace voDMA
