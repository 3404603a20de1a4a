/*
 * Evaluates one face's side of a shell edge by going from the edge parameter to a uv point on the
 * pcurve and from there to the surface. Every evaluation at a parameter passes through
 * pcurvePoint, which handles the reversed direction and clamps the uv; the surface call is then
 * made with or without the face's evaluator. Direction and flip act at two ends: the parameter is
 * negated on the way in, tangents and normals on the way out.
 */
#include "tessellator/shell_edge_face_side.h"

#include "nurbs/wrappers/compact_spline.h"
#include "nurbs/wrappers/compact_surface.h"
#include "nurbs/wrappers/spline_evaluator.h"
#include "nurbs/wrappers/surface_evaluator.h"

#include <algorithm>

namespace zeTess {
namespace {

// The surface evaluations of one uv point, with or without an evaluator.
struct SurfaceValues {
  double P[4] = {}, Su[4] = {}, Sv[4] = {}, N[3] = {};
};

zeLinear::Point toPoint(const double* p) { return {p[0], p[1], p[2]}; }
zeLinear::Vector toVector(const double* p) { return {p[0], p[1], p[2]}; }

}  // namespace

ShellEdgeFaceSide::ShellEdgeFaceSide(zeNU::nuCompactSpline* pcurve, const zeNU::nuCompactSurface* surface,
                                     zeNU::nuCompactSurfaceEval* surfaceEval, bool reversed, bool flipNormal)
    : pcurve_(pcurve), pcurveEval_(zeNU::getSplineEvalCtx(pcurve)), surface_(surface), surfaceEval_(surfaceEval),
      reversed_(reversed), flipNormal_(flipNormal)
{
}

ShellEdgeFaceSide::~ShellEdgeFaceSide()
{
  // The evaluator was obtained for pcurve_, so it goes back to the pool while that spline still
  // exists.
  zeNU::returnSplineEvalCtx(pcurveEval_);
  delete pcurve_;
}

zeLinear::Point2 ShellEdgeFaceSide::pcurvePoint(double t, zeLinear::Vector2* derivative) const
{
  double P[4] = {}, D[4] = {};
  // A reversed side reads the pcurve at the negated parameter: with a pcurve domain of [-5, -2],
  // the edge's t = 3 is read at s = -3. The derivative handed out is by s and belongs to the
  // unclamped point, so callers must still change its sign to get d/dt.
  const double s = reversed_ ? -t : t;
  if (derivative) {
    if (pcurveEval_)
      pcurve_->eval(*pcurveEval_, s, P, D);
    else
      pcurve_->eval(s, P, D);
    *derivative = {D[0], D[1]};
  } else if (pcurveEval_) {
    pcurve_->eval(*pcurveEval_, s, P);
  } else {
    pcurve_->eval(s, P);
  }
  return clampToSurface({P[0], P[1]});
}

zeLinear::Point2 ShellEdgeFaceSide::clampToSurface(zeLinear::Point2 uv) const
{
  double lo = 0, hi = 0;
  surface_->getUDomain(lo, hi);
  // A pcurve may overshoot the surface's domain slightly; with u in [0, 1], 1.0000001 becomes 1.
  // std::clamp needs lo <= hi.
  uv.x = std::clamp(uv.x, lo, hi);
  surface_->getVDomain(lo, hi);
  uv.y = std::clamp(uv.y, lo, hi);
  return uv;
}

void ShellEdgeFaceSide::evaluatePoint(double t, zeLinear::Point& point) const
{
  zeLinear::Point2 uv;
  evaluatePoint(t, point, uv);
}

void ShellEdgeFaceSide::evaluatePoint(double t, zeLinear::Point& point, zeLinear::Point2& uv) const
{
  uv = pcurvePoint(t, nullptr);
  double P[4] = {};
  if (surfaceEval_)
    surface_->eval(*surfaceEval_, uv.x, uv.y, P);
  else
    surface_->eval(uv.x, uv.y, P);
  point = toPoint(P);
}

void ShellEdgeFaceSide::evaluate(double t, zeLinear::Point& point, zeLinear::Point2& uv,
                                 zeLinear::Vector& normal) const
{
  uv = pcurvePoint(t, nullptr);
  SurfaceValues s;
  if (surfaceEval_)
    surface_->evalNormal(*surfaceEval_, uv.x, uv.y, s.P, s.N);
  else
    surface_->evalNormal(uv.x, uv.y, s.P, s.N);
  point = toPoint(s.P);
  normal = toVector(s.N);
  if (flipNormal_) normal = normal * -1.0;
}

void ShellEdgeFaceSide::evaluateTangent(double t, zeLinear::Point& point, zeLinear::Vector& tangent) const
{
  zeLinear::Vector2 d;
  const zeLinear::Point2 uv = pcurvePoint(t, &d);
  SurfaceValues s;
  if (surfaceEval_)
    surface_->eval(*surfaceEval_, uv.x, uv.y, s.P, s.Su, s.Sv);
  else
    surface_->eval(uv.x, uv.y, s.P, s.Su, s.Sv);
  point = toPoint(s.P);
  // Chain rule: Su = (2, 0, 0), Sv = (0, 3, 0) and d = (0.5, 1) give (1, 3, 0). On a reversed side
  // ds/dt is -1, hence the sign change that follows.
  tangent = toVector(s.Su) * d.x + toVector(s.Sv) * d.y;
  if (reversed_) tangent = tangent * -1.0;
}

void ShellEdgeFaceSide::evaluateFull(double t, zeLinear::Point& point, zeLinear::Vector& tangent,
                                     zeLinear::Point2& uv, zeLinear::Vector& normal) const
{
  zeLinear::Vector2 d;
  uv = pcurvePoint(t, &d);
  SurfaceValues s;
  if (surfaceEval_)
    surface_->evalNormal(*surfaceEval_, uv.x, uv.y, s.P, s.Su, s.Sv, s.N);
  else
    surface_->evalNormal(uv.x, uv.y, s.P, s.Su, s.Sv, s.N);
  point = toPoint(s.P);
  tangent = toVector(s.Su) * d.x + toVector(s.Sv) * d.y;
  if (reversed_) tangent = tangent * -1.0;
  normal = toVector(s.N);
  if (flipNormal_) normal = normal * -1.0;
}

void ShellEdgeFaceSide::getDomain(double& t0, double& t1) const { pcurve_->getDomain(t0, t1); }

void ShellEdgeFaceSide::getUVBox(zeLinear::Point2& min, zeLinear::Point2& max) const
{
  double lo[4] = {}, hi[4] = {};
  pcurve_->getBoundingBox(lo, hi);
  min = {lo[0], lo[1]};
  max = {hi[0], hi[1]};
}

double ShellEdgeFaceSide::chordDeviation(const zeLinear::Point2& uv0, const zeLinear::Point2& uv1,
                                         const zeLinear::Point& p0, const zeLinear::Point& p1) const
{
  // The uv midpoint is used, not the pcurve's point at the middle parameter, so the test measures
  // how far the surface bulges from the chord. If the chord's midpoint is (1, 0, 0) and the
  // surface point is (1, 0, 0.2), the result is 0.2.
  const zeLinear::Point2 mid = clampToSurface({0.5 * (uv0.x + uv1.x), 0.5 * (uv0.y + uv1.y)});
  double P[4] = {};
  if (surfaceEval_)
    surface_->eval(*surfaceEval_, mid.x, mid.y, P);
  else
    surface_->eval(mid.x, mid.y, P);
  const zeLinear::Point chordMid{0.5 * (p0.x + p1.x), 0.5 * (p0.y + p1.y), 0.5 * (p0.z + p1.z)};
  return zeLinear::distance(chordMid, toPoint(P));
}

}  // namespace zeTess
