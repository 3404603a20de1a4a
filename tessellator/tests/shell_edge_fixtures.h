#pragma once
// Small faces and shells for the shell-edge tests: one face bounded by a
// single tedge with a chosen pcurve, on a plane or on the cone (whose apex
// is its v = 0 edge).

#include "nurbs/core/brep_records.h"
#include "nurbs/curves/lines.h"
#include "testing/brep_fixtures.h"
#include "testing/curve_fixtures.h"

namespace tessTest {

inline nu_surface* coneSurface() { return nurbs_test::buildSurface(nurbs_test::cone()); }
inline nu_surface* unitPlane() { return nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}); }

// A 3-D line from the origin to (1, 0, 0).
inline nu_ob* anyEdge()
{
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
  return O(nu_crv_line_2pt(a, b, 3));
}

// The pcurve from (u0, v0) to (u1, v1) on [0, 1].
inline nu_ob* uvLine(double u0, double v0, double u1, double v1)
{
  return O(nurbs_test::curveOf({nurbs_test::segment(u0, v0, u1, v1, 0, 1)}));
}

// A face of srf bounded by one tedge with the given pcurve and 3-D edge
// (either may be null).
inline nu_face* oneEdgeFace(nu_surface* srf, nu_ob* pcurve, nu_ob* edge)
{
  nu_tedge* te = nu_bld_te(nullptr, nullptr, nullptr, edge, 0.0, 0, -1, 1, pcurve, 0.0, nullptr);
  return nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nu_bld_bnd(nullptr, nullptr, nullptr, 0, te));
}

}  // namespace tessTest
