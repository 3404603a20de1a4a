/*
 * Forwards the curve samplers' queries to a non-pole shell edge, so sampling runs over the edge's
 * own evaluations and fills its sample cache as it goes. No samples are stored here; the one
 * decision made is whether the deviation test applies at all.
 */
#include "tessellator/shell_edge_spline_wrapper.h"

#include "tessellator/shell_edges.h"
#include "tessellator/tessellation_properties.h"

namespace zeTess {

int ShellEdgeSplineWrapper::getDegree() const { return edge_.getDegree(); }
int ShellEdgeSplineWrapper::getForm() const { return edge_.getForm(); }
void ShellEdgeSplineWrapper::getDomain(double& t0, double& t1) const { edge_.getDomain(t0, t1); }
void ShellEdgeSplineWrapper::evalPoint(double t, zeLinear::Point& p) const { edge_.evalPoint(t, p); }

void ShellEdgeSplineWrapper::evalTangent(double t, bool, zeLinear::Point& p, zeLinear::Vector& d) const
{
  edge_.evalTangent(t, p, d);
}

void ShellEdgeSplineWrapper::getKnots(ze::vector<double>& values, ze::vector<int>& multiplicities) const
{
  edge_.getKnots(values, multiplicities);
}

bool ShellEdgeSplineWrapper::testDeviation(const TessellationProperties& settings, double t0, double tMid,
                                           double t1) const
{
  const double deviation = settings.getChordalDeviation();
  // Without a positive limit no chord is refused for its deviation; a tolerance of 0 would refuse
  // nearly every chord on a curved face.
  if (deviation <= 0) return false;
  return edge_.testDeviation(deviation, t0, tMid, t1);
}

bool ShellEdgeSplineWrapper::isSameParameter(double a, double b) const { return edge_.isSameParameter(a, b); }

}  // namespace zeTess
