/*
 * Computes circles and curvature from points and derivatives, and the chord measure used to space
 * knots. The three-point circle is worked out in 3-D: the bisectors of its two chords are crossed
 * by nu_x_ray_ray, and the radius is measured to the middle point. Curvature at a spline parameter
 * is one evaluation handed to nu_cen_rad_der, whose status passes through.
 */
#include "nurbs/curves/circle_geometry.h"

#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/ray_helpers.h"
#include "nurbs/curves/setup_helpers.h"

#include <cmath>

namespace {

void to3d(const double* P, int dim, double* out)
{
  // Zero first: the copy then overwrites z for dim 3 and leaves it 0 for dim 2.
  out[2] = 0.0;
  nu_V_copy(P, out, dim);
}

// The unit bisector direction of the chord A -> B about the normal N:
// (B - A) x N normalised; 0 for a zero chord.
int bisectorDirection(const double* A, const double* B, const double* N, double* out)
{
  double chord[3];
  nu_V_AmB(B, A, chord, 3);
  nu_V_AxB(chord, N, out);
  return nu_V_norm(out, 3);
}

}  // namespace

int nu_x_ray_ray(const double* P0, const double* D0, const double* P1, const double* D1, double* X,
                 int dim)
{
  double dist, X0[3], X1[3];
  const int parallel = nu_dist_ray_ray(P0, D0, P1, D1, &dist, X0, X1, dim);
  nu_V_mid(X0, X1, X, dim);
  return !parallel && dist < NU_tol_dist;
}

int nu_cir_CrN_3pt(const double* P0, const double* P1, const double* P2, int dim, double* centre,
                   double* radius, double* N)
{
  *radius = 0.0;
  if (nu_nrm_3pt(P0, P1, P2, dim, N)) return 3;
  double A[3], B[3], C[3], M01[3], M12[3], D01[3], D12[3], O[3];
  to3d(P0, dim, A);
  to3d(P1, dim, B);
  to3d(P2, dim, C);
  nu_V_mid(A, B, M01, 3);
  nu_V_mid(B, C, M12, 3);
  if (!bisectorDirection(A, B, N, D01)) {
    nu_V_copy(P0, centre, dim);
    return 1;
  }
  if (!bisectorDirection(B, C, N, D12)) {
    nu_V_copy(P0, centre, dim);
    return 2;
  }
  const int met = nu_x_ray_ray(M01, D01, M12, D12, O, 3);
  nu_V_copy(O, centre, dim);
  *radius = nu_v_dist(O, B, 3);
  return met ? 0 : 4;
}

int nu_cen_rad_der(const double* P, const double* D1, const double* D2, double* centre,
                   double* radius, int dim)
{
  const double a = nu_v_dot(D1, D1, dim), b = nu_v_dot(D1, D2, dim);
  double v[3];
  // v is a times the part of D2 perpendicular to D1, so the curvature is |v| / a^2. For D1 = (2,
  // 0), D2 = (0, 4): a = 4, v = (0, 16), q = 16 / 256 v = (0, 1), radius 1.
  nu_V_aAmbB(a, D2, b, D1, v, dim);
  const double v2 = nu_v_dot(v, v, dim);
  // True when the squared curvature is below 1e-15. A zero D1 compares 0 < 0 and so goes on to
  // status 2.
  if (v2 * 1e15 < a * a * a * a) return 1;
  if (v2 > 0) {
    double q[3];
    nu_V_aA(a * a / v2, v, q, dim);
    *radius = nu_v_len(q, dim);
    nu_V_ApB(P, q, centre, dim);
    return 0;
  }
  *radius = 0.0;
  nu_V_copy(P, centre, dim);
  return 2;
}

int nu_cen_rad_bs(nu_spline* bs, double t, double* centre, double* radius)
{
  if (!bs) return 3;
  double P[3], D1[3], D2[3];
  nu_eval1_2(t, O(bs), P, D1, D2);
  return nu_cen_rad_der(P, D1, D2, centre, radius, bs->dim);
}

double nu_fn_conic_dt(const double* A, const double* M, const double* B, double w, int dim)
{
  // A weight of -1 would divide by zero, so Q becomes the chord's midpoint. A quarter of the unit
  // circle (w = 0.7071) has s = 0.4142 and length 1.531, against 1.571 for the arc.
  const double s = w == -1.0 ? 0.0 : w / (1.0 + w);
  double mid[3], Q[3];
  nu_V_mid(A, B, mid, dim);
  nu_V_aApbB(1.0 - s, mid, s, M, Q, dim);
  return nu_v_dist(A, Q, dim) + nu_v_dist(Q, B, dim);
}
