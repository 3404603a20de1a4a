#include "nurbs/surfaces/primitive_surfaces.h"

#include "nurbs/core/predicates.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/circular_arcs.h"
#include "nurbs/curves/lines.h"
#include "nurbs/surfaces/revolve_fits.h"
#include "nurbs/surfaces/surface_setups.h"

#include <algorithm>
#include <cmath>

namespace {

// ---- planar patches ------------------------------------------------------

double distance(const double* a, const double* b)
{
  double d[3];
  nu_V_AmB(b, a, d, 3);
  return nu_v_len(d, 3);
}

// The degree 1 x 1 patch on four corners (counter-clockwise from
// (u0, v0)) over [u0, u1] x [v0, v1], one knot double per distinct value.
nu_surface* bilinearPatch(const double* P00, const double* P10, const double* P11, const double* P01, double u0,
                          double u1, double v0, double v1, int stype)
{
  nu_surface* s = nu_bld_srf(3, stype, 1, 1, 1, 1, 0, 0, 0, 0);
  if (!s) return nullptr;
  nu_snode* a = s->node0;  // (umin, vmin)
  nu_snode* b = a->unext;
  nu_snode* d = a->vnext;
  nu_snode* c = b->vnext;
  nu_snode_bld_u(a, u0);
  d->u = a->u;
  if (u1 == u0) {
    b->u = c->u = a->u;
  } else {
    nu_snode_bld_u(b, u1);
    c->u = b->u;
  }
  nu_snode_bld_v(a, v0);
  b->v = a->v;
  if (v1 == v0) {
    d->v = c->v = a->v;
  } else {
    nu_snode_bld_v(d, v1);
    c->v = d->v;
  }
  nu_V_copy(P00, a->Pw, 3);
  nu_V_copy(P10, b->Pw, 3);
  nu_V_copy(P11, c->Pw, 3);
  nu_V_copy(P01, d->Pw, 3);
  return s;
}

// ---- turned surfaces -----------------------------------------------------

// A copy of v normalised into out; false for a zero vector.
bool unitCopy(const double* v, double* out)
{
  nu_V_copy(v, out, 3);
  return nu_v_len(out, 3) > NU_tol_mach && nu_V_norm(out, 3) == 1;
}

nu_surface* fail(int* status, int code, nu_spline** profile)
{
  *status = code;
  nu_db_bs(profile);
  return nullptr;
}

void typed(nu_surface* s, double tol, int stype)
{
  if (s && tol <= 0.0) s->stype = stype;
}

}  // namespace

nu_surface* nu_srf_pln(const double* P0, const double* P1, const double* P2)
{
  if (!P0 || !P1 || !P2) return nullptr;
  double P3[3];
  for (int k = 0; k < 3; ++k) P3[k] = P1[k] + P2[k] - P0[k];
  return bilinearPatch(P0, P1, P3, P2, 0.0, distance(P0, P1), 0.0, distance(P0, P2), NU_PLANE);
}

nu_surface* nu_pln_from_axes_and_box(const double* O, const double* X, const double* Y, const double box[4])
{
  if (!O || !X || !Y || !box) return nullptr;
  if (nu_v_len(X, 3) < NU_tol_machsqrt || nu_v_len(Y, 3) < NU_tol_machsqrt) return nullptr;
  const auto at = [&](double u, double v, double* P) {
    for (int k = 0; k < 3; ++k) P[k] = O[k] + u * X[k] + v * Y[k];
  };
  double C[4][3];
  at(box[0], box[1], C[0]);
  at(box[2], box[1], C[1]);
  at(box[2], box[3], C[2]);
  at(box[0], box[3], C[3]);
  return bilinearPatch(C[0], C[1], C[2], C[3], box[0], box[2], box[1], box[3], NU_PLANE);
}

nu_surface* nu_srf_ipl(const double* P, const double* N, const double* const B[2])
{
  if (!P || !N || !B || !B[0] || !B[1]) return nullptr;
  double n[3], e1[3], e2[3];
  if (!nu_V_basis_3d(N, n, e1, e2)) return nullptr;
  double M[3], PM[3];
  for (int k = 0; k < 3; ++k) M[k] = 0.5 * (B[0][k] + B[1][k]);
  nu_V_AmB(M, P, PM, 3);
  const double h = nu_v_dot(PM, n, 3);
  double s = 0.0;
  for (int k = 0; k < 3; ++k) {
    M[k] -= h * n[k];
    s += std::fabs(B[0][k] - B[1][k]);
  }
  s *= 1.5;
  double K[3], K1[3], K2[3];
  for (int k = 0; k < 3; ++k) {
    K[k] = M[k] - 0.5 * s * e1[k] - 0.5 * s * e2[k];
    K1[k] = K[k] + s * e1[k];
    K2[k] = K[k] + s * e2[k];
  }
  return nu_srf_pln(K, K1, K2);
}

nu_surface* nu_srf_4pt(const double* P0, const double* P1, const double* P2, const double* P3)
{
  if (!P0 || !P1 || !P2 || !P3) return nullptr;
  const double du = std::max(distance(P0, P1), distance(P3, P2));
  const double dv = std::max(distance(P0, P3), distance(P1, P2));
  int stype = 0;
  if (nu_q_copln_4pt(P1, P0, P3, P2)) {
    if (!nu_q_convex_4pt(P0, P1, P2, P3)) return nullptr;
    stype = NU_PLNQUAD;
  }
  nu_surface* s = bilinearPatch(P0, P1, P2, P3, 0.0, du, 0.0, dv, stype);
  if (s) nu_set_poleuv(s);
  return s;
}

nu_surface* nu_srf_cne_fit(const double* P0, const double* P1, double r0, double r1, double tol, int* status)
{
  if (status) *status = 0;
  if (!P0 || !P1 || !status) return nullptr;
  double axis[3];
  nu_V_AmB(P1, P0, axis, 3);
  if (nu_v_len(axis, 3) <= NU_tol_dist && std::fabs(r0 - r1) <= NU_tol_dist) return nullptr;
  double e0[3], e1[3], e2[3];
  if (!nu_V_basis_3d(axis, e0, e1, e2)) return nullptr;
  double A[3], B[3];
  for (int k = 0; k < 3; ++k) {
    A[k] = P0[k] + r0 * e1[k];
    B[k] = P1[k] + r1 * e1[k];
  }
  nu_spline* profile = nu_bs_line_2pt(A, B, 3);
  if (!profile) return nullptr;
  nu_surface* s = nu_srf_rev_fit(profile, P0, e0, 1, tol, status);
  nu_db_bs(&profile);
  typed(s, tol, std::fabs(r0 - r1) < NU_tol_dist ? NU_CYLINDER : NU_CONE);
  return s;
}

nu_surface* nu_srf_cne(const double* P0, const double* P1, double r0, double r1, int* status)
{
  return nu_srf_cne_fit(P0, P1, r0, r1, 0.0, status);
}

nu_surface* nu_srf_cyl(const double* P0, const double* P1, double r, int* status)
{
  return nu_srf_cne(P0, P1, r, r, status);
}

nu_surface* nu_srf_sph_fit(const double* ctr, double r, double tol, int* status)
{
  if (status) *status = 0;
  if (!ctr || !status) return nullptr;
  if (r < NU_tol_mach) return fail(status, 1, nullptr);
  double A[3], B[3], C[3];
  for (int k = 0; k < 3; ++k) A[k] = B[k] = C[k] = ctr[k];
  A[0] -= r;
  B[1] += r;
  C[0] += r;
  int e = 0;
  nu_spline* profile = nu_bs_carc_3pt(A, B, C, 3, &e);
  if (!profile) return fail(status, 2, nullptr);
  if (e != 0) *status = 2;
  if (tol > 0.0 && nu_bs_cub_fit_replace(&profile, tol) != 0) return fail(status, 3, &profile);
  const double x[3] = {1.0, 0.0, 0.0};
  nu_surface* s = nu_srf_rev_fit(profile, ctr, x, 1, tol, status);
  nu_db_bs(&profile);
  typed(s, tol, NU_SPHERE);
  return s;
}

nu_surface* nu_srf_sph(const double* ctr, double r, int* status) { return nu_srf_sph_fit(ctr, r, 0.0, status); }

nu_surface* nu_srf_sph_seg_fit(const double* ctr, double r, const double* axis, const double* ref, double a0,
                               double a1, double b0, double b1, double tol, int* status)
{
  if (status) *status = 0;
  if (!ctr || !axis || !ref || !status) return nullptr;
  if (r < NU_tol_mach) return fail(status, 1, nullptr);
  double D[3];
  if (!unitCopy(axis, D)) return fail(status, 2, nullptr);
  double w[3], n[3], X[3];
  nu_V_AmB(ctr, ref, w, 3);
  nu_V_AxB(w, D, n);
  nu_V_ApB(ctr, D, X, 3);
  nu_spline* arc = nu_bs_carc_ang_3d(ctr, n, r, X, a0, a1);
  if (!arc) return fail(status, 3, nullptr);
  if (tol > 0.0 && nu_bs_cub_fit_replace(&arc, tol) != 0) return fail(status, 4, &arc);
  int e = 0;
  nu_surface* s = nu_srf_rev_seg_fit(arc, ctr, D, b1, b0, 1, tol, &e);
  nu_db_bs(&arc);
  if (e != 0) *status = 5;
  typed(s, tol, NU_SPHERE);
  return s;
}

nu_surface* nu_srf_sph_seg(const double* ctr, double r, const double* axis, const double* ref, double a0,
                           double a1, double b0, double b1, int* status)
{
  return nu_srf_sph_seg_fit(ctr, r, axis, ref, a0, a1, b0, b1, 0.0, status);
}

nu_surface* nu_srf_tor_fit(const double* ctr, double* axis, double R, double r, double tol, int* status)
{
  if (status) *status = 0;
  if (!ctr || !axis || !status) return nullptr;
  if (R < NU_tol_mach || r < NU_tol_mach) return fail(status, 1, nullptr);
  double D[3];
  if (!unitCopy(axis, D)) return fail(status, 2, nullptr);
  nu_V_copy(D, axis, 3);
  double e0[3], e1[3], e2[3];
  nu_V_basis_3d(D, e0, e1, e2);
  double T[3], A[3], B[3], C[3];
  for (int k = 0; k < 3; ++k) {
    T[k] = ctr[k] + R * e1[k];
    A[k] = T[k] - r * e0[k];
    B[k] = T[k] + r * e1[k];
    C[k] = T[k] + r * e0[k];
  }
  int e = 0;
  nu_spline* circle = nu_bs_cir_3pt(A, B, C, 3, &e);
  if (!circle || e != 0) return fail(status, 3, &circle);
  if (tol > 0.0 && nu_bs_cub_fit_replace(&circle, tol) != 0) return fail(status, 4, &circle);
  nu_surface* s = nu_srf_rev_fit(circle, ctr, e0, 1, tol, &e);
  nu_db_bs(&circle);
  if (e != 0) *status = 5;
  typed(s, tol, NU_TORUS);
  return s;
}

nu_surface* nu_srf_tor(const double* ctr, double* axis, double R, double r, int* status)
{
  return nu_srf_tor_fit(ctr, axis, R, r, 0.0, status);
}

nu_surface* nu_srf_tor_seg_fit(const double* ctr, const double* axis, double R, double r, const double* ref,
                               double a0, double a1, double b0, double b1, double tol, int* status)
{
  if (status) *status = 0;
  if (!ctr || !axis || !ref || !status) return nullptr;
  if (R < NU_tol_mach || r < NU_tol_mach) return fail(status, 1, nullptr);
  double D[3];
  if (!unitCopy(axis, D)) return fail(status, 2, nullptr);
  double w[3], n[3], d[3];
  nu_V_AmB(ctr, ref, w, 3);
  nu_V_AxB(D, w, n);
  nu_V_AxB(D, n, d);
  if (nu_v_len(d, 3) <= NU_tol_mach || nu_V_norm(d, 3) != 1) return fail(status, 3, nullptr);
  double T[3], X[3];
  for (int k = 0; k < 3; ++k) {
    T[k] = ctr[k] + R * d[k];
    X[k] = T[k] + d[k];
  }
  nu_spline* arc = nu_bs_carc_ang_3d(T, n, r, X, b0, b1);
  if (!arc) return fail(status, 4, nullptr);
  if (tol > 0.0 && nu_bs_cub_fit_replace(&arc, tol) != 0) return fail(status, 5, &arc);
  int e = 0;
  nu_surface* s = nu_srf_rev_seg_fit(arc, ctr, D, a0, a1, 1, tol, &e);
  nu_db_bs(&arc);
  if (e != 0) *status = 6;
  typed(s, tol, NU_TORUS);
  return s;
}

nu_surface* nu_srf_tor_seg(const double* ctr, const double* axis, double R, double r, const double* ref,
                           double a0, double a1, double b0, double b1, int* status)
{
  return nu_srf_tor_seg_fit(ctr, axis, R, r, ref, a0, a1, b0, b1, 0.0, status);
}
