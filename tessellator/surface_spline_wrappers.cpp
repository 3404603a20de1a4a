// Curve adapters over a compact surface: curves in its parameter plane, its
// iso curves and its parameter-space diagonal.
#include "tessellator/surface_spline_wrappers.h"

#include "nurbs/wrappers/compact_spline_ops.h"
#include "nurbs/wrappers/compact_surface.h"
#include "nurbs/wrappers/surface_evaluator.h"

namespace zeTess {

namespace {

// Point and first partial derivatives at (u, v), one-sided per direction.
struct SurfaceFirstOrder {
  // Zero-filled, so a coordinate the evaluator leaves unwritten reads as 0; the fourth slot is
  // never passed on by the accessors below.
  double p[4] = {0, 0, 0, 0}, su[4] = {0, 0, 0, 0}, sv[4] = {0, 0, 0, 0};

  SurfaceFirstOrder(const zeNU::nuCompactSurface& s, zeNU::nuCompactSurfaceEval& e, double u, double v, bool rightU,
                    bool rightV)
  {
    // The order of these pointers fixes which buffer receives the point, the u derivative and the
    // v derivative.
    double* out[3] = {p, su, sv};
    s.eval_n(e, u, v, rightU, rightV, out, 1);
  }
  zeLinear::Point point() const { return {p[0], p[1], p[2]}; }
  zeLinear::Vector du() const { return {su[0], su[1], su[2]}; }
  zeLinear::Vector dv() const { return {sv[0], sv[1], sv[2]}; }
};

// Takes no side flags, unlike SurfaceFirstOrder, so it serves the callers that need a position
// only.
zeLinear::Point surfacePoint(const zeNU::nuCompactSurface& s, zeNU::nuCompactSurfaceEval& e, double u, double v)
{
  double p[4] = {0, 0, 0, 0};
  s.eval(e, u, v, p);
  return {p[0], p[1], p[2]};
}

}  // namespace

// ---- curves in the parameter plane ---------------------------------------------

uvSplineWrapper::uvSplineWrapper(const zeNU::nuCompactSpline& uvSpline, const zeNU::nuCompactSurface& surface)
    : splineWrapper(false), uv_(uvSpline), surface_(surface), evaluator_(zeNU::getSurfaceEvalCtx(&surface))
{
}

// Hands back only the surface evaluator; the parameter spline's evaluator belongs to uv_, which is
// destroyed after this body.
uvSplineWrapper::~uvSplineWrapper() { zeNU::returnSurfaceEvalCtx(evaluator_); }

// Const although evaluation needs a non-const evaluator: the member is a pointer, so only the
// pointer itself is const here.
void uvSplineWrapper::evalPoint(double t, zeLinear::Point& p) const
{
  zeLinear::Point uv;
  uv_.evalPoint(t, uv);
  p = surfacePoint(surface_, *evaluator_, uv.x, uv.y);
}

void uvSplineWrapper::evalTangent(double t, bool rightSide, zeLinear::Point& p, zeLinear::Vector& d) const
{
  zeLinear::Point uv;
  zeLinear::Vector uvd;
  // The spline comes first because its point says where to evaluate the surface and its derivative
  // supplies the weights. With uvd = (2, -1) the result is 2 S_u - S_v.
  uv_.evalTangent(t, rightSide, uv, uvd);
  const SurfaceFirstOrder s(surface_, *evaluator_, uv.x, uv.y, rightSide, rightSide);
  p = s.point();
  d = uvd.x * s.du() + uvd.y * s.dv();
}

// ---- iso curves ------------------------------------------------------------

srfIsoSplineWrapper::srfIsoSplineWrapper(bool runsInV, double fixed, const zeNU::nuCompactSurface& surface)
    : splineWrapper(false), surface_(surface), evaluator_(zeNU::getSurfaceEvalCtx(&surface)), runsInV_(runsInV),
      fixed_(fixed)
{
}

srfIsoSplineWrapper::~srfIsoSplineWrapper() { zeNU::returnSurfaceEvalCtx(evaluator_); }

int srfIsoSplineWrapper::getDegree() const { return runsInV_ ? surface_.getVDegree() : surface_.getUDegree(); }
int srfIsoSplineWrapper::getForm() const { return runsInV_ ? surface_.getVForm() : surface_.getUForm(); }

void srfIsoSplineWrapper::getDomain(double& t0, double& t1) const
{
  runsInV_ ? surface_.getVDomain(t0, t1) : surface_.getUDomain(t0, t1);
}

void srfIsoSplineWrapper::evalPoint(double t, zeLinear::Point& p) const
{
  // With fixed_ = 0.25 and t = 0.6 this is S(0.25, 0.6) when running in v and S(0.6, 0.25) when
  // running in u.
  p = runsInV_ ? surfacePoint(surface_, *evaluator_, fixed_, t) : surfacePoint(surface_, *evaluator_, t, fixed_);
}

void srfIsoSplineWrapper::evalTangent(double t, bool rightSide, zeLinear::Point& p, zeLinear::Vector& d) const
{
  // Both partials are computed whichever way the curve runs; the one across it is dropped.
  const SurfaceFirstOrder s(surface_, *evaluator_, runsInV_ ? fixed_ : t, runsInV_ ? t : fixed_, rightSide,
                            rightSide);
  p = s.point();
  d = runsInV_ ? s.dv() : s.du();
}

void srfIsoSplineWrapper::getKnots(ze::vector<double>& values, ze::vector<int>& multiplicities) const
{
  const int spans = runsInV_ ? surface_.getVSpans() : surface_.getUSpans();
  // Cleared before the early return, so a surface without spans yields empty arrays and not the
  // caller's old contents.
  values.clear();
  multiplicities.clear();
  if (spans <= 0) return;
  // Spans are bounded at both ends, hence one more knot than spans: 3 spans pass a count of 4.
  zeNU::get_knot_mult_array(runsInV_ ? surface_.knotsV(0) : surface_.knotsU(0), spans + 1, multiplicities, values);
}

// ---- the diagonal ------------------------------------------------------------

srfDiagonalSplineWrapper::srfDiagonalSplineWrapper(const zeNU::nuCompactSurface& surface)
    : splineWrapper(false), surface_(surface), evaluator_(zeNU::getSurfaceEvalCtx(&surface))
{
  // The domain is read once here; uvAt and evalTangent work from these stored values and never ask
  // the surface again.
  surface.getUDomain(ua_, ub_);
  surface.getVDomain(va_, vb_);
  du_ = ub_ - ua_;
  dv_ = vb_ - va_;
}

srfDiagonalSplineWrapper::~srfDiagonalSplineWrapper() { zeNU::returnSurfaceEvalCtx(evaluator_); }

// Any nonzero form counts as closed and the answer is reduced to 0 or 1: forms 2 and 1 give 1,
// forms 2 and 0 give 0.
int srfDiagonalSplineWrapper::getForm() const { return surface_.getUForm() != 0 && surface_.getVForm() != 0 ? 1 : 0; }

void srfDiagonalSplineWrapper::evalPoint(double s, zeLinear::Point& p) const
{
  const zeLinear::Point2 uv = uvAt(s);
  p = surfacePoint(surface_, *evaluator_, uv.x, uv.y);
}

// The side flag is unnamed because it has no effect: both sides give the same derivative.
void srfDiagonalSplineWrapper::evalTangent(double s, bool, zeLinear::Point& p, zeLinear::Vector& d) const
{
  const zeLinear::Point2 uv = uvAt(s);
  const SurfaceFirstOrder f(surface_, *evaluator_, uv.x, uv.y, true, true);
  p = f.point();
  // du_ and dv_ are the domain's lengths, f.du() and f.dv() the surface partials. Over [2, 6] x
  // [0, 1], s = 0.5 maps to (4, 0.5) and d is 4 S_u + S_v.
  d = du_ * f.du() + dv_ * f.dv();  // d/ds of S(ua + s du, va + s dv)
}

void srfDiagonalSplineWrapper::getKnots(ze::vector<double>& values, ze::vector<int>& multiplicities) const
{
  // These match the ends getDomain reports. The surface's own interior knots are not passed on, so
  // a caller sees one span.
  values.assign({0.0, 1.0});
  multiplicities.assign({1, 1});
}

}  // namespace zeTess
