#pragma once
// Curve fixtures of the kernel tests: straight pieces and cubics chained
// into NU_CURVE records, and the domains of a curve's splines.

#include "nurbs/core/curve.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "testing/spline_fixtures.h"

#include <utility>
#include <vector>

namespace nurbs_test {

// A degree-1 spline from (x0, y0) to (x1, y1) over [t0, t1].
inline nu_spline* segment(double x0, double y0, double x1, double y1, double t0, double t1)
{
  return buildSpline({"segment", 1, 2, 0, {t0, t1}, {x0, y0, x1, y1}});
}

// A control point (z used by 3-D splines only).
struct CtrlPt {
  double x, y, z = 0;
};

// A clamped spline of degree m on the control points (2-D unless dim is
// 3), uniform interior knots 1, 2, ... so that the domain is [0, spans].
inline nu_spline* clampedSpline(int m, const std::vector<CtrlPt>& P, int dim = 2)
{
  const int n = static_cast<int>(P.size()) - m;
  std::vector<double> K(static_cast<std::size_t>(m), 0.0);
  for (int i = 1; i < n; ++i) K.push_back(i);
  K.insert(K.end(), static_cast<std::size_t>(m), static_cast<double>(n));
  std::vector<double> C;
  for (const CtrlPt& p : P) {
    C.push_back(p.x);
    C.push_back(p.y);
    if (dim == 3) C.push_back(p.z);
  }
  return nu_bs_data(dim, 0, m, n, 0, 0, C.data(), K.data());
}

// A curve of the splines in order (their own parameters kept: the ring is
// built directly, not through nu_crv_app_bs).
inline nu_curve* curveOf(std::vector<nu_spline*> splines)
{
  nu_curve* crv = nu_bld_crv(splines.front()->dim);
  for (nu_spline* s : splines) nu_ring::appendToRing(crv->bs0, s);
  crv->bs = crv->bs0;
  crv->nbs = static_cast<int>(splines.size());
  return crv;
}

// The domains of the curve's splines in ring order.
inline std::vector<std::pair<double, double>> domains(const nu_curve* crv)
{
  std::vector<std::pair<double, double>> out;
  for (nu_spline* s : nu_ring::members(crv->bs0)) out.push_back({*s->node0->t, *s->noden->t});
  return out;
}

}  // namespace nurbs_test
