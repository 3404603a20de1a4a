/*
 * Places points from pairs of lines: three functions solve for the line parameters directly, while
 * nu_pt_elp_vtx_3d builds two tangents and leaves their meeting point to nu_x_ray_ray. The tests
 * on 1 minus a dot product, or minus its square, measure parallelism only for unit directions.
 */
#include "nurbs/curves/ray_helpers.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/solvers.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/circle_geometry.h"

#include <cmath>

namespace {

// Gram values of the two directions and the base vector w = O2 - O1.
struct Gram {
  double a, b, c, wd1, wd2;
};

Gram gramOf(const double* O1, const double* D1, const double* O2, const double* D2, int dim)
{
  Gram g{};
  g.a = nu_v_dot(D1, D1, dim);
  g.b = nu_v_dot(D1, D2, dim);
  g.c = nu_v_dot(D2, D2, dim);
  g.wd1 = nu_v_difdot(O2, O1, D1, dim);
  g.wd2 = nu_v_difdot(O2, O1, D2, dim);
  return g;
}

void reportDegenerateCorner(double* ratio, int* status)
{
  int hookStatus = 0;
  nu_error(1141, 1, 904, 1, &hookStatus);
  *ratio = 1.0;
  *status = 1;
}

}  // namespace

int nu_dist_ray_ray(const double* O1, const double* D1, const double* O2, const double* D2,
                    double* dist, double* X1, double* X2, int dim)
{
  const double c = nu_v_dot(D1, D2, dim);
  const double q = 1.0 - c * c;
  double t1, t2;
  int parallel = 0;
  if (std::fabs(q) < NU_tol_machsqrt) {
    // Each foot moves half-way towards the other origin, so the two end up side by side: D1 = D2 =
    // (1,0), O1 = (0,0), O2 = (4,3) give parameters 2 and -2, feet (2,0) and (2,3), distance 3.
    t1 = nu_v_difdot(O2, O1, D1, dim) / 2;
    t2 = nu_v_difdot(O1, O2, D2, dim) / 2;
    parallel = 1;
  } else {
    t1 = 0;
    t2 = 0;
    for (int i = 0; i < dim; ++i) {
      t1 += (O2[i] - O1[i]) * (D1[i] - c * D2[i]);
      t2 += (O1[i] - O2[i]) * (D2[i] - c * D1[i]);
    }
    t1 /= q;
    t2 /= q;
  }
  nu_V_ApbB(O1, t1, D1, X1, dim);
  nu_V_ApbB(O2, t2, D2, X2, dim);
  *dist = nu_v_dist(X1, X2, dim);
  return parallel;
}

int nu_tri_rayray(const double* O1, const double* D1, const double* O2, const double* D2,
                  double* X, int dim)
{
  const Gram g = gramOf(O1, D1, O2, D2, dim);
  const double det = g.a * g.c - g.b * g.b;
  if (std::fabs(det) > NU_tol_machsqrt) {
    // Cramer's rule for t1 D1 + t2 D2 = O2 - O1 in the least-squares sense. O1 = (0,0), D1 =
    // (1,1), O2 = (2,0), D2 = (1,-1) give det 4, t1 = t2 = 1 and X = (1,1).
    const double t1 = (g.c * g.wd1 - g.b * g.wd2) / det;
    const double t2 = (g.a * g.wd2 - g.b * g.wd1) / det;
    if (t1 > NU_tol_dist10 && t2 > NU_tol_dist10) {
      nu_V_ApbB(O1, t1, D1, X, dim);
      return 1;
    }
  }
  nu_V_mid(O1, O2, X, dim);
  return 0;
}

int nu_quad_rayray(const double* O1, const double* D1, const double* O2, const double* D2,
                   double* X1, double* X2)
{
  const Gram g = gramOf(O1, D1, O2, D2, 3);
  double st[2];
  if (1.0 - g.b > NU_tol_machsqrt && nu_slv_2x2(st, g.a, g.b, g.wd1, g.b, g.c, g.wd2)) {
    const double s = st[0], t = st[1];
    if (s > NU_tol_dist10 && t > NU_tol_dist10) {
      // Both parameters are positive here, so the sum cannot vanish. s = 1 with t = 19 gives 0.05
      // and falls back to the midpoint.
      const double ratio = s / (s + t);
      if (ratio > 0.1 && ratio < 0.9) {
        nu_V_ApbB(O1, s, D1, X1, 3);
        nu_V_ApbB(O2, -t, D2, X2, 3);
        return nu_v_dist2(X1, X2, 3) <= NU_tol_dist2 ? 1 : 2;
      }
    }
  }
  nu_V_mid(O1, O2, X1, 3);
  nu_V_copy(X1, X2, 3);
  return 0;
}

void nu_pt_elp_vtx_3d(const double* A, const double* B, const double* V, double* X,
                      double* ratio, int* status)
{
  *status = 0;
  double a[3], b[3], n[3], eA[3], eB[3];
  nu_V_AmB(B, V, a, 3);
  nu_V_AmB(A, V, b, 3);
  nu_V_AxB(a, b, n);
  int ok = nu_V_norm(n, 3);
  if (ok) {
    // These operand orders point both tangents towards X: A = (1,0,0), B = (0,1,0), V = 0 give eA
    // = (0,1,0), eB = (1,0,0), X = (1,1,0) and ratio 1/√2.
    nu_V_AxB(n, a, eB);
    nu_V_AxB(b, n, eA);
    ok = nu_V_norm(eA, 3) && nu_V_norm(eB, 3);
  }
  if (!ok) {
    nu_V_mid(A, B, X, 3);
    reportDegenerateCorner(ratio, status);
    return;
  }
  nu_x_ray_ray(A, eA, B, eB, X, 3);
  const double r = nu_v_dist(X, V, 3);
  // Keeps the division below away from zero; X stays the computed meeting point.
  if (r < NU_tol_dist2) {
    reportDegenerateCorner(ratio, status);
    return;
  }
  *ratio = ((nu_v_dist(A, V, 3) + nu_v_dist(B, V, 3)) / 2) / r;
}
