/*
 * Implements the edge that lies on a single face: range, degree and knots come from the 3-D curve,
 * while points, uvs and normals come from the face side. evalPoint and evalTangent store complete
 * samples by parameter. The deviation test, the duplicate test and the final sample data read them
 * back through cachedAt, so a parameter met during sampling is not evaluated again for them.
 */
#include "tessellator/shell_edges.h"

#include "nurbs/wrappers/compact_spline.h"
#include "nurbs/wrappers/compact_spline_ops.h"
#include "tessellator/edge_sample_record.h"

namespace zeTess {

ShellEdgeExternalEdge::ShellEdgeExternalEdge(zeNU::nuCompactSpline* edgeCurve, zeNU::nuCompactSpline* pcurve,
                                             const zeNU::nuCompactSurface* surface,
                                             zeNU::nuCompactSurfaceEval* evaluator, bool reversed, bool flipNormal)
    : edgeCurve_(edgeCurve), side_(pcurve, surface, evaluator, reversed, flipNormal)
{
}

// The pcurve is not freed here: side_ owns it and deletes it.
ShellEdgeExternalEdge::~ShellEdgeExternalEdge() { delete edgeCurve_; }

void ShellEdgeExternalEdge::getDomain(double& t0, double& t1) const { edgeCurve_->getDomain(t0, t1); }
int ShellEdgeExternalEdge::getDegree() const { return edgeCurve_->getDegree(); }
int ShellEdgeExternalEdge::getForm() const { return edgeCurve_->getForm(); }
void ShellEdgeExternalEdge::getKnots(ze::vector<double>& knots, ze::vector<int>& mults) const
{
  zeNU::getKnotMults(*edgeCurve_, knots, mults);
}

void ShellEdgeExternalEdge::getUVBox(zeLinear::Point2& min, zeLinear::Point2& max) const
{
  side_.getUVBox(min, max);
}

void ShellEdgeExternalEdge::evalPoint(double t, zeLinear::Point& point) const
{
  Cached c;
  side_.evaluate(t, c.point, c.uv, c.normal);
  point = c.point;
  cache_.emplace(t, c);
}

void ShellEdgeExternalEdge::evalTangent(double t, zeLinear::Point& point, zeLinear::Vector& tangent) const
{
  Cached c;
  side_.evaluateFull(t, c.point, tangent, c.uv, c.normal);
  point = c.point;
  // The whole sample is stored, normal included, though the caller asked for the tangent; emplace
  // leaves an entry already present for t as it is.
  cache_.emplace(t, c);
}

void ShellEdgeExternalEdge::evaluateOnFaces(double t, zeLinear::Point& point, zeLinear::Point2& uv,
                                            zeLinear::Vector& normal) const
{
  side_.evaluate(t, point, uv, normal);
}

const ShellEdgeExternalEdge::Cached& ShellEdgeExternalEdge::cachedAt(double t) const
{
  auto it = cache_.find(t);
  if (it == cache_.end()) {
    zeLinear::Point unused;
    evalPoint(t, unused);
    it = cache_.find(t);
  }
  return it->second;
}

void ShellEdgeExternalEdge::getSampleData(EdgeSampleRecord& record) const
{
  for (double t : record.parameters) {
    const Cached& c = cachedAt(t);
    record.uvs.push_back(c.uv);
    record.normals.push_back(c.normal);
  }
}

bool ShellEdgeExternalEdge::testDeviation(double tolerance, double t0, double, double t1) const
{
  // c0 is a copy, so it does not depend on what the second lookup inserts into the cache.
  const Cached c0 = cachedAt(t0);
  const Cached& c1 = cachedAt(t1);
  return side_.chordDeviation(c0.uv, c1.uv, c0.point, c1.point) > tolerance;
}

bool ShellEdgeExternalEdge::isSameParameter(double t0, double t1) const
{
  const Cached c0 = cachedAt(t0);
  // Compared in uv, not by parameter or 3-D point: two parameters whose points coincide in space
  // but lie apart in uv stay distinct samples.
  return zeLinear::distance(c0.uv, cachedAt(t1).uv) < 1e-6;
}

}  // namespace zeTess
