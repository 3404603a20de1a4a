#pragma once
// Closed solids of the kernel tests built from the kernel's own surfaces:
// spheres and tori as one face closed on itself, cylinders and cone
// frustums as the turned face with planar discs stitched to its rims, a
// sphere fitted by a non-rational spline; and the volume a closed shell
// bounds, by the divergence theorem over its faces.

#include "nurbs/brep/areas_volumes.h"
#include "nurbs/brep/planar_faces.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/builtin_tess/face_integration.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/curves/circular_arcs.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/surfaces/primitive_surfaces.h"

#include <array>
#include <cmath>

namespace nurbs_test {

using Point = std::array<double, 3>;

inline nu_ob* sphereSolid(Point c, double r)
{
  int status = 0;
  return O(nu_sh_srf(nu_srf_sph(c.data(), r, &status)));
}

// The sphere about c turned to the given axis, its seam meridian in the
// plane of the axis and the point ref. Null when ref lies on the axis
// line (no such plane): a Boolean then answers -2.
inline nu_ob* turnedSphereSolid(Point c, double r, Point axis, Point ref)
{
  int status = 0;
  return O(nu_sh_srf(nu_srf_sph_seg(c.data(), r, axis.data(), ref.data(), 0, M_PI, 0, 2 * M_PI, &status)));
}

// The sphere as a non-rational cubic spline fitted within tol.
inline nu_ob* splineSphereSolid(Point c, double r, double tol)
{
  int status = 0;
  return O(nu_sh_srf(nu_srf_sph_fit(c.data(), r, tol, &status)));
}

// The torus about the z axis through c.
inline nu_ob* torusSolid(Point c, double R, double r)
{
  double axis[3] = {0, 0, 1};
  int status = 0;
  return O(nu_sh_srf(nu_srf_tor(c.data(), axis, R, r, &status)));
}

// The planar disc of radius r about c with the unit normal N.
inline nu_face* discFace(const Point& c, const Point& N, double r)
{
  int status = 0;
  nu_curve* rim = nu_crv_bs(nu_bs_cir_CrN(c.data(), r, N.data(), 3, &status));
  const Point a = std::fabs(N[0]) > 0.9 ? Point{0, 1, 0} : Point{1, 0, 0};
  const double d = a[0] * N[0] + a[1] * N[1] + a[2] * N[2];
  Point X{a[0] - d * N[0], a[1] - d * N[1], a[2] - d * N[2]};
  const double n = std::sqrt(X[0] * X[0] + X[1] * X[1] + X[2] * X[2]);
  for (double& x : X) x /= n;
  const Point Y{N[1] * X[2] - N[2] * X[1], N[2] * X[0] - N[0] * X[2], N[0] * X[1] - N[1] * X[0]};
  return nu_face_planar_crv(&rim, c.data(), N.data(), X.data(), Y.data());
}

// The frustum (a cylinder for r0 = r1) about the axis from P0 to P1: the
// turned face and a disc on each rim, stitched into one closed shell.
inline nu_ob* frustumSolid(Point P0, Point P1, double r0, double r1)
{
  int status = 0;
  nu_surface* side = nu_srf_cne(P0.data(), P1.data(), r0, r1, &status);
  nu_shell* shell = nullptr;
  nu_f_add_to_sh(nu_face_srf(side), &shell, 1, &status);
  Point N{P1[0] - P0[0], P1[1] - P0[1], P1[2] - P0[2]};
  const double n = std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
  for (double& x : N) x /= n;
  status = 0;
  nu_f_add_to_sh(discFace(P0, {-N[0], -N[1], -N[2]}, r0), &shell, 1, &status);
  status = 0;
  nu_f_add_to_sh(discFace(P1, N, r1), &shell, 1, &status);
  return O(shell);
}

inline nu_ob* cylinderSolid(Point P0, Point P1, double r) { return frustumSolid(P0, P1, r, r); }

// The volume the closed shell bounds: a third of the sum over its faces of
// (P - O) . (Su x Sv), negated on faces with flipnorm; *ok is cleared when
// a face misses its tolerance.
inline double shellVolume(nu_shell* shell, bool* ok, double tol = 1e-9)
{
  const double O[3] = {0.3, 0.2, 0.1};
  double sum = 0;
  *ok = true;
  for (nu_face* f : nu_ring::members(shell->face)) {
    nu_srf_ref_data data{nullptr, O};
    double v = 0, err = 0;
    if (nu_integ_face(f, nu_vol_srf_fn, &data, &data.srf, tol, 0, 1, &v, &err) != 0) *ok = false;
    sum += v;
  }
  return sum / 3;
}

}  // namespace nurbs_test
