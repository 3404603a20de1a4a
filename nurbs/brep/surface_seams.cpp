/*
 * Tests whether a curve crosses a surface's seam by intersecting it with that boundary curve, and
 * turns a cylinder, cone or sphere about its own axis to move the seam away. The direction to turn
 * to comes from the mean of points sampled on the curve, mirrored through the axis. The check runs
 * first to find which seam is met, and once more after the turn to settle the return value, so the
 * surface may already have been turned when -1 comes back.
 */
#include "nurbs/brep/surface_seams.h"

#include "nurbs/cci/tolerant_curve_pairs.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "nurbs/surfaces/iso_curves.h"

#include <algorithm>
#include <cmath>

namespace {

// The mean of 20 points at equal parameter steps, both ends included.
bool meanPoint(nu_curve* curve, double* M)
{
  double d[2];
  if (nu_dom_def_crv(curve, d) != 0) return false;
  nu_V_zero(M, 3);
  for (int i = 0; i < 20; ++i) {
    // The last step takes d[1] itself, since the rounded sum could miss the end of the domain.
    const double t = i == 19 ? d[1] : d[0] + (d[1] - d[0]) * i / 19.0;
    double P[4] = {};
    if ((i == 19 ? nu_evalb1_0(t, O(curve), P) : nu_eval1_0(t, O(curve), P)) < 0) return false;
    nu_V_peq(1.0 / 20, P, M, 3);
  }
  return true;
}

// A point on the axis and the unit axis of a cylinder, cone or sphere.
bool axisOf(nu_surface* srf, int type, double* origin, double* A)
{
  int status = 0;
  void* pro = nu_get_srf_pro(srf, &status);
  if (!pro || status != 0) return false;
  if (type == NU_CYLINDER) {
    auto* c = static_cast<nu_pro_cyl*>(pro);
    nu_V_copy(c->base, origin, 3);
    nu_V_copy(c->axis, A, 3);
  } else if (type == NU_CONE) {
    auto* c = static_cast<nu_pro_cne*>(pro);
    nu_V_copy(c->C1, origin, 3);
    nu_V_copy(c->axis, A, 3);
  } else {
    auto* s = static_cast<nu_pro_sph*>(pro);
    nu_V_copy(s->ctr, origin, 3);
    nu_V_copy(s->axis, A, 3);
  }
  // The projections in nu_srf_shift_seam take A as a unit vector, so an axis that cannot be
  // normalised is refused.
  return nu_V_norm(A, 3) == 1;
}

}  // namespace

int nu_srf_check_seam(nu_surface* srf, int which, nu_curve* curve, double tol)
{
  if (!srf || !curve) return 0;
  nu_curve* seam = nu_crv_srf_e(srf, which == 0 ? 3 : 0);
  if (!seam) return 0;
  const double eps = std::max(tol, NU_tol_dist);
  nu_xcc_header* hdr = nu_bld_ccxh_eps(O(curve), O(seam), eps, nullptr);
  int status = 0;
  nu_x_crv_crv_eps(hdr, &status);
  int met = 0;
  for (nu_ccxd_eps* x : nu_ring::members(hdr->ccxd0))
    if (x->dist < eps && x->md_A_to_B && x->md_B_to_A) met = 1;
  nu_db_ccxh_eps(&hdr);
  nu_db_crv(&seam);
  return met;
}

int nu_srf_shift_seam(nu_surface* srf, nu_curve* curve, double tol)
{
  if (!srf || !curve || (!srf->formu && !srf->formv)) return 0;
  const int c = srf->formu ? nu_srf_check_seam(srf, 0, curve, tol) : 0;
  const int d = srf->formv ? nu_srf_check_seam(srf, 1, curve, tol) : 0;
  if (!c && !d) return 0;
  const int type = nu_get_srf_type(srf);
  if (type == NU_PLANE) return 0;
  if (type == NU_TORUS) return -1;
  if (type != NU_CYLINDER && type != NU_CONE && type != NU_SPHERE) return -2;
  double M[3], C[3], A[3];
  if (!meanPoint(curve, M) || !axisOf(srf, type, C, A)) return -1;
  double F[3], MF[3], Q[3];
  // F is the foot of the mean on the axis and Q the mean mirrored through it. With the z axis
  // through the origin and M = (2, 0, 5), F is (0, 0, 5) and Q is (-2, 0, 5).
  nu_V_ApbB(C, nu_v_difdot(M, C, A, 3), A, F, 3);
  nu_V_AmB(M, F, MF, 3);
  if (nu_v_len(MF, 3) < NU_tol_dist) return -1;
  nu_V_AmB(F, MF, Q, 3);
  double dom[4], S[4] = {};
  if (nu_domain(O(srf), dom) != 0) return -1;
  const double su = c ? dom[0] : 0.5 * (dom[0] + dom[2]);
  const double sv = c ? 0.5 * (dom[1] + dom[3]) : dom[1];
  if (nu_eval2_0(su, sv, O(srf), S) < 0) return -1;
  double R[3], AxR[3], OS[3];
  nu_V_AmB(Q, C, R, 3);
  // With its axial part removed, R is perpendicular to the unit axis, so AxR has R's length and
  // atan2 needs neither normalised. For R = (-2, 0, 0) and a seam point at (0, 3, 0), x = 0 and y
  // = -6 give -90 degrees, and the turn by +90 brings the seam to (-3, 0, 0).
  nu_V_meq(nu_v_dot(R, A, 3), A, R, 3);
  nu_V_AxB(A, R, AxR);
  nu_V_AmB(S, C, OS, 3);
  const double x = nu_v_dot(OS, R, 3), y = nu_v_dot(OS, AxR, 3);
  // The seam point lies at atan2(y, x) from R about A; turning by its
  // negative (nu_rotate turns counter-clockwise) brings it onto R.
  nu_rotate(O(srf), C, A, -std::atan2(y, x) * 180.0 / M_PI);
  return nu_srf_check_seam(srf, d ? 1 : 0, curve, tol) ? -1 : 1;
}
