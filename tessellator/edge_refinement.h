#pragma once
// zeTess::ShellEdgeRefiner: the visitor that makes one more sample of a
// shell edge (and of its twin) at parameter t between two samples, when a
// face's boundary loops must be repaired. A pole edge is never refined; a
// sample closer than the tolerance in parameter space to either neighbour
// (on either face of a twinned edge) is not made. Used by
// ShellEdgeTesselation::refineBetween, which inserts the result.

#include "platform/basekit/linear/point.h"
#include "tessellator/shell_edges.h"

namespace zeTess {

class BoundaryUVPoint;
class ShellEdgeTesselation;

class ShellEdgeRefiner : public ShellEdgeVisitor {
public:
  ShellEdgeRefiner(ShellEdgeTesselation& edge, const BoundaryUVPoint& sample0, const BoundaryUVPoint& sample1,
                   double t, const zeLinear::Point& point, double tolerance)
      : edge_(edge), sample0_(sample0), sample1_(sample1), t_(t), point_(point), tolerance_(tolerance)
  {
  }
  void visitPoleEdge(const ShellEdgePoleEdge&) override {}
  void visitExternalEdge(const ShellEdgeExternalEdge& kind) override;
  void visitInternalEdge(const ShellEdgeInternalEdge& kind) override;
  // The new sample of the refined edge (already inserted), or null.
  BoundaryUVPoint* getSample() const { return sample_; }

private:
  bool tooClose(const zeLinear::Point2& uv, const BoundaryUVPoint* a, const BoundaryUVPoint* b) const;

  ShellEdgeTesselation& edge_;
  const BoundaryUVPoint& sample0_;
  const BoundaryUVPoint& sample1_;
  double t_;
  zeLinear::Point point_;
  double tolerance_;
  BoundaryUVPoint* sample_ = nullptr;
};

}  // namespace zeTess
