/*
 * Tests a point against a conic span by writing it in barycentric coordinates b0, b1, b2 of the
 * control triangle. The point must lie in the triangle's plane, inside the triangle and on b0 b2 =
 * shape b1²; the ratio of b0 to b2 then gives the parameter. Triangles too flat for the division
 * by cross2 go to a perpendicular-foot search instead.
 */
#include "nurbs/curves/point_on_conic.h"

#include "nurbs/core/polynomial_roots.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/conic_analysis.h"
#include "nurbs/curves/curve_eval.h"

#include <cmath>

namespace {

// Degenerate conic data: the parameters of the open span where (P - X(t))
// is perpendicular to the chord, the first whose point lies within tol.
int onDegenerateSpan(nu_spline* span, const nu_sp_pro* p, const double* P, double* t, double tol)
{
  double D[3];
  nu_V_AmB(p->cp[2], p->cp[0], D, 3);
  double c[3];
  // Multiplying (P - X(s)).D = 0 by the weight polynomial leaves a quadratic with these Bernstein
  // coefficients. Control points 0, 1, 4 on a line, unit weights and P = 2 give c = (8, 4, -8) and
  // s near 0.618, where 2s + 2s² = 2.
  for (int i = 0; i < 3; ++i) c[i] = (nu_v_dot(P, D, p->dim) - nu_v_dot(p->cp[i], D, p->dim)) * p->cp[i][3];
  // Bernstein c0 (1-s)² + 2 c1 s (1-s) + c2 s² in powers of s.
  double roots[2];
  const int count = nu_quad_zero(c[0] - 2 * c[1] + c[2], 2 * (c[1] - c[0]), c[0], roots);
  for (int i = 0; i < count; ++i) {
    const double s = roots[i];
    if (!(s > 0 && s < 1)) continue;
    const double u = p->t0 + s * (p->t1 - p->t0);
    double X[3];
    nu_eval_bs_0(u, span, X);
    if (nu_v_dist2(X, P, p->dim) <= tol * tol) {
      *t = u;
      return 1;
    }
  }
  return 0;
}

double snapNegative(double b) { return b < 0 && b > -NU_tol_mach10 ? 0.0 : b; }

}  // namespace

int nu_pt_on_conic(nu_spline* span, nu_sp_pro* pro, const double* P, double* t, double tol,
                   int* status)
{
  if (!span || span->m != 2) {
    *status = 1;
    return 0;
  }
  *status = 0;
  nu_sp_pro local;
  nu_sp_pro* p = pro ? pro : &local;
  // The null test comes first so that the unfilled local record is not read.
  if (!pro || p->bs != span || p->node != span->node) nu_q_sp_pro(span, p);
  const double g = p->dot_aa, h = p->dot_bb, l = p->cross2;
  if (p->type == 0 || g * h * NU_tol_machsqrt > std::fabs(l) || std::fabs(l) < NU_tol_mach10)
    return onDegenerateSpan(span, p, P, t, tol);
  double d[3] = {0, 0, 0};
  nu_V_AmB(P, p->cp[1], d, p->dim);
  if (p->dim == 3 && std::fabs(nu_v_dot(d, p->nrm, 3)) > tol) return 0;
  const double dA = nu_v_dot(d, p->leg0, 3), dB = nu_v_dot(d, p->leg2, 3);
  const double b0 = snapNegative((h * dA - p->dot_ab * dB) / l);
  const double b2 = snapNegative((g * dB - p->dot_ab * dA) / l);
  const double b1 = snapNegative(1 - b0 - b2);
  if (b0 < 0 || b1 < 0 || b2 < 0) return 0;
  if (std::fabs(b0 * b2 - p->shape * b1 * b1) > tol) return 0;
  // The end weights are crossed because b2 / b0 = w2 s² / (w0 (1-s)²). For w0 = 1, w2 = 4 and b0 =
  // b2 = 0.25, s = 0.5 / (1 + 0.5) = 1/3.
  const double c0 = p->w2, c2 = p->w0;
  double s;
  if (b0 >= 0.5)
    s = b2 == 0 ? 0.0 : std::sqrt(b2 * c2) / (std::sqrt(b0 * c0) + std::sqrt(b2 * c2));
  else
    s = b0 == 0 ? 1.0 : 1 - std::sqrt(b0 * c0) / (std::sqrt(b2 * c2) + std::sqrt(b0 * c0));
  double u = p->t0 + s * (p->t1 - p->t0);
  if (std::fabs(u - p->t0) <= NU_tol_knot) u = p->t0;
  if (std::fabs(u - p->t1) <= NU_tol_knot) u = p->t1;
  *t = u;
  return 1;
}
