#pragma once
// Curve adapters (spline_wrapper.h) over a compact NURBS surface, so that the
// curve samplers can probe a surface:
//
// zeTess::uvSplineWrapper: a two-dimensional spline (u(t), v(t)) in the
// surface's parameter plane seen as the space curve S(u(t), v(t)). Degree,
// form, domain and knots are the parameter spline's; the derivative is the
// chain rule u' S_u + v' S_v, one-sided derivatives of both taken from the
// side asked for.
//
// zeTess::srfIsoSplineWrapper: the iso curve at a fixed parameter value,
// running in u (runsInV false: t -> S(t, fixed)) or in v (t -> S(fixed, t)).
// Degree, form, domain and knots are the surface's in the running direction;
// the derivative is S_u or S_v with the side flag applied in both
// directions.
//
// zeTess::srfDiagonalSplineWrapper: the parameter-space diagonal
// s -> S(ua + s (ub - ua), va + s (vb - va)), s in [0, 1], over the domain
// [ua, ub] x [va, vb]. It reports degree 3, knots {0, 1} (each once), and a
// closed form only when the surface is closed in both directions; its
// derivative is (ub - ua) S_u + (vb - va) S_v (right-hand spans). uvAt maps s
// to (u, v).
//
// Each takes its pooled evaluators on construction and gives them back on
// destruction; the surface (and spline) must outlive it. Points beyond three
// coordinates are cut to three. testDeviation is always false. One thread
// uses an adapter at a time; an evaluation costs O(degree^2) per direction.

#include "tessellator/spline_wrapper.h"

namespace zeNU {
class nuCompactSurface;
class nuCompactSurfaceEval;
}  // namespace zeNU

namespace zeTess {

class uvSplineWrapper : public splineWrapper {
public:
  uvSplineWrapper(const zeNU::nuCompactSpline& uvSpline, const zeNU::nuCompactSurface& surface);
  ~uvSplineWrapper() override;

  int getDegree() const override { return uv_.getDegree(); }
  int getForm() const override { return uv_.getForm(); }
  void getDomain(double& t0, double& t1) const override { uv_.getDomain(t0, t1); }
  void evalPoint(double t, zeLinear::Point& p) const override;
  void evalTangent(double t, bool rightSide, zeLinear::Point& p, zeLinear::Vector& d) const override;
  void getKnots(ze::vector<double>& values, ze::vector<int>& multiplicities) const override
  {
    uv_.getKnots(values, multiplicities);
  }
  bool testDeviation(const TessellationProperties&, double, double, double) const override { return false; }

private:
  nuSplineWrapper uv_;  // the parameter spline with its pooled evaluator
  const zeNU::nuCompactSurface& surface_;
  zeNU::nuCompactSurfaceEval* evaluator_;
};

class srfIsoSplineWrapper : public splineWrapper {
public:
  // runsInV false: the curve runs in u at v = fixed; true: in v at u = fixed.
  srfIsoSplineWrapper(bool runsInV, double fixed, const zeNU::nuCompactSurface& surface);
  ~srfIsoSplineWrapper() override;

  int getDegree() const override;
  int getForm() const override;
  void getDomain(double& t0, double& t1) const override;
  void evalPoint(double t, zeLinear::Point& p) const override;
  void evalTangent(double t, bool rightSide, zeLinear::Point& p, zeLinear::Vector& d) const override;
  void getKnots(ze::vector<double>& values, ze::vector<int>& multiplicities) const override;
  bool testDeviation(const TessellationProperties&, double, double, double) const override { return false; }

private:
  const zeNU::nuCompactSurface& surface_;
  zeNU::nuCompactSurfaceEval* evaluator_;
  bool runsInV_;
  double fixed_;
};

class srfDiagonalSplineWrapper : public splineWrapper {
public:
  explicit srfDiagonalSplineWrapper(const zeNU::nuCompactSurface& surface);
  ~srfDiagonalSplineWrapper() override;

  int getDegree() const override { return 3; }
  int getForm() const override;
  void getDomain(double& t0, double& t1) const override
  {
    t0 = 0;
    t1 = 1;
  }
  void evalPoint(double s, zeLinear::Point& p) const override;
  void evalTangent(double s, bool rightSide, zeLinear::Point& p, zeLinear::Vector& d) const override;
  void getKnots(ze::vector<double>& values, ze::vector<int>& multiplicities) const override;
  bool testDeviation(const TessellationProperties&, double, double, double) const override { return false; }

  zeLinear::Point2 uvAt(double s) const { return {ua_ + s * du_, va_ + s * dv_}; }

private:
  const zeNU::nuCompactSurface& surface_;
  zeNU::nuCompactSurfaceEval* evaluator_;
  double ua_, ub_, du_;
  double va_, vb_, dv_;
};

}  // namespace zeTess
