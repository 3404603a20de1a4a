#pragma once
// zeTess::ShellEdgeFaceSide: one face's side of a shell edge, evaluating
// the edge's parameter-space curve (pcurve) on the face's surface in the
// parameter t of the edge's 3-D curve.

#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/vector.h"

namespace zeNU {
class nuCompactSpline;
class nuCompactSplineEval;
class nuCompactSurface;
class nuCompactSurfaceEval;
}  // namespace zeNU

namespace zeTess {

class ShellEdgeFaceSide {
public:
  // Takes over pcurve (a heap spline, deleted with this side) and takes a
  // pcurve evaluator from the pool (given back at destruction). surface and
  // surfaceEval stay the face's and must outlive this side; surfaceEval may
  // be null (each evaluation then takes one from the pool). reversed: the
  // tedge runs against its 3-D curve, so the pcurve is read at -t;
  // flipNormal: the face's normal is the surface's reversed.
  ShellEdgeFaceSide(zeNU::nuCompactSpline* pcurve, const zeNU::nuCompactSurface* surface,
                    zeNU::nuCompactSurfaceEval* surfaceEval, bool reversed, bool flipNormal);
  ~ShellEdgeFaceSide();
  ShellEdgeFaceSide(const ShellEdgeFaceSide&) = delete;
  ShellEdgeFaceSide& operator=(const ShellEdgeFaceSide&) = delete;

  // The surface point at the pcurve's point for t (the uv clamped into the
  // surface's domain first); uv receives that clamped point.
  void evaluatePoint(double t, zeLinear::Point& point) const;
  void evaluatePoint(double t, zeLinear::Point& point, zeLinear::Point2& uv) const;
  // As above with the face's unit normal (negated for a flipped face; the
  // surface's zero vector where it has no normal).
  void evaluate(double t, zeLinear::Point& point, zeLinear::Point2& uv, zeLinear::Vector& normal) const;
  // The point and d/dt of the surface point along the edge (du Su + dv Sv,
  // negated for a reversed side, so it follows the 3-D curve's direction).
  void evaluateTangent(double t, zeLinear::Point& point, zeLinear::Vector& tangent) const;
  // Both of the above in one evaluation.
  void evaluateFull(double t, zeLinear::Point& point, zeLinear::Vector& tangent, zeLinear::Point2& uv,
                    zeLinear::Vector& normal) const;
  // The pcurve's own domain (not negated for a reversed side).
  void getDomain(double& t0, double& t1) const;
  // The box of the pcurve's control points.
  void getUVBox(zeLinear::Point2& min, zeLinear::Point2& max) const;
  // The 3-D distance between the midpoint of p0 and p1 and the surface
  // point at the midpoint of uv0 and uv1.
  double chordDeviation(const zeLinear::Point2& uv0, const zeLinear::Point2& uv1, const zeLinear::Point& p0,
                        const zeLinear::Point& p1) const;

  bool isReversed() const { return reversed_; }
  bool flipsNormal() const { return flipNormal_; }

private:
  zeLinear::Point2 pcurvePoint(double t, zeLinear::Vector2* derivative) const;
  zeLinear::Point2 clampToSurface(zeLinear::Point2 uv) const;

  zeNU::nuCompactSpline* pcurve_;
  zeNU::nuCompactSplineEval* pcurveEval_;
  const zeNU::nuCompactSurface* surface_;
  zeNU::nuCompactSurfaceEval* surfaceEval_;
  bool reversed_;
  bool flipNormal_;
};

}  // namespace zeTess
