#pragma once
// Fixtures of the round tests: a planar disc whose boundary circle is split
// into tedges that hold 3-D edges (open boundary edges joining
// tangentially), and small curve queries.

#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "testing/brep_fixtures.h"

#include <cmath>

namespace nurbs_test {

// The disc of radius 1 about the origin of the plane z = 0, its normal up,
// bounded counter-clockwise by `pieces` equal arcs; each tedge holds its
// arc lifted to z = 0 as the 3-D edge (no twins). A shell of one face.
inline nu_shell* discShellWithEdges(int pieces)
{
  nu_surface* srf = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, -1, 1, -1, 1);
  const double centre[2] = {0, 0}, X[2] = {1, 0};
  nu_tedge* first = nullptr;
  for (int k = 0; k < pieces; ++k) {
    const double a = 2 * M_PI * k / pieces, b = 2 * M_PI * (k + 1) / pieces;
    nu_curve* pedge = nu_crv_bs(nu_bs_carc_ang_2d(centre, 1, X, a, b));
    nu_curve* edge = nu_crv_copy(pedge, nullptr);
    nu_crv_dim_up(edge, 0.0);
    nu_ring::appendToRing(first, nu_bld_te(nullptr, nullptr, nullptr, O(edge), 0.0, 0, -1, 1, O(pedge), 0.0, nullptr));
  }
  nu_boundary* b = nu_bld_bnd(nullptr, nullptr, nullptr, 0, first);
  return nu_bld_sh(nullptr, nullptr, nullptr, 0, nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, b));
}

// The point of a one-parameter object at t (3 coordinates, 0 beyond its
// dimension).
inline Vec3 pointAt(nu_ob* curve, double t)
{
  double P[4] = {};
  nu_eval1_0(t, curve, P);
  return {P[0], P[1], nu_dim(curve) > 2 ? P[2] : 0.0};
}

inline Vec3 of3(const double* p) { return {p[0], p[1], p[2]}; }

inline double distance(const Vec3& a, const Vec3& b) { return pointDistance(a.data(), b.data(), 3); }

inline double domainStart(nu_ob* curve)
{
  double d[2] = {};
  nu_domain(curve, d);
  return d[0];
}
inline double domainEnd(nu_ob* curve)
{
  double d[2] = {};
  nu_domain(curve, d);
  return d[1];
}

}  // namespace nurbs_test
