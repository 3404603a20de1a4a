#pragma once
// zeTess::ShellEdgeSplineWrapper: the curve adapter through which the curve
// samplers sample a non-pole shell edge. It checks duplicates (the samplers
// ask isSameParameter before appending), and its deviation test is the
// edge's own chord test against its face(s). Lives for one sampling call;
// the edge (not owned) must outlive it.

#include "tessellator/spline_wrapper.h"

namespace zeTess {

class ShellEdgeNonPoleEdge;

class ShellEdgeSplineWrapper : public splineWrapper {
public:
  explicit ShellEdgeSplineWrapper(const ShellEdgeNonPoleEdge& edge) : splineWrapper(true), edge_(edge) {}

  int getDegree() const override;
  int getForm() const override;
  void getDomain(double& t0, double& t1) const override;
  void evalPoint(double t, zeLinear::Point& p) const override;
  // The side flag is not needed: an edge's derivative is read at t itself.
  void evalTangent(double t, bool rightSide, zeLinear::Point& p, zeLinear::Vector& d) const override;
  void getKnots(ze::vector<double>& values, ze::vector<int>& multiplicities) const override;
  // False when the settings' chordal deviation is 0 or less, else the
  // edge's chord test with that deviation.
  bool testDeviation(const TessellationProperties& settings, double t0, double tMid, double t1) const override;
  bool isSameParameter(double a, double b) const override;

private:
  const ShellEdgeNonPoleEdge& edge_;
};

}  // namespace zeTess
