/*
 * Projects a point onto a surface and finds the surface curve that best follows the given
 * derivatives there. The closest-point search supplies (u, v), optionally refined along a
 * parameter curve, and one evaluation fills a table of partials. Each order then solves the same 2
 * x 2 system for its parameter derivatives and maps them back to space. The orders must run
 * upwards, since each right-hand side uses the parameter derivatives found before it.
 */
#include "nurbs/project/curve_derivatives_to_surface.h"

#include "nurbs/core/object.h"
#include "nurbs/core/solvers.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/project/seam_closest_points.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>

namespace {

// Row i counts u derivatives and column j v derivatives.
double* T(double** table, int i, int j) { return table[5 * i + j]; }

// u'^2 Suu + 2 u'v' Suv + v'^2 Svv.
void secondAlong(double** S, double du, double dv, double* out)
{
  for (int c = 0; c < 3; ++c) out[c] = du * du * T(S, 2, 0)[c] + 2 * du * dv * T(S, 1, 1)[c] + dv * dv * T(S, 0, 2)[c];
}

// Solves the normal equations of Su, Sv for the vector R; 0 when singular.
int normalEquations(const double* Su, const double* Sv, const double* R, double* out)
{
  // A least-squares fit: the part of R normal to the surface drops out. Parallel or vanishing Su
  // and Sv make the system singular.
  const double E = nu_v_dot(Su, Su, 3), F = nu_v_dot(Su, Sv, 3), G = nu_v_dot(Sv, Sv, 3);
  return nu_slv_2x2(out, E, F, nu_v_dot(R, Su, 3), F, G, nu_v_dot(R, Sv, 3));
}

// The nearest point of pc whose surface point is nearest P: (u, v).
bool refineOnParameterCurve(nu_surface* srf, nu_spline* pc, const double* P, double* uv)
{
  // The first guess is the nearest point in the (u, v) plane, with third coordinate 0; the loop
  // then measures distance in space.
  double start[3] = {uv[0], uv[1], 0}, h = 0;
  if (jxw_clspt_crv(O(pc), start, 0, &h) != 0) return false;
  const double a = *pc->node0->t, b = *pc->noden->t;
  const double stop = std::max(1e-6 * (b - a), NU_tol_knot);
  h = std::clamp(h, a, b);
  for (int it = 0; it < 10; ++it) {
    double q[3] = {}, qh[3] = {}, S[3], Su[3], Sv[3], T[3], PS[3];
    if (nu_eval_bs_1(h, pc, q, qh) < 0 || nu_eval_srf_1(q[0], q[1], srf, S, Su, Sv) < 0) return false;
    uv[0] = q[0], uv[1] = q[1];
    nu_V_aApbB(qh[0], Su, qh[1], Sv, T, 3);
    const double tt = nu_v_len2(T, 3);
    if (tt == 0) break;
    nu_V_AmB(P, S, PS, 3);
    // Projects the remaining offset onto the surface curve's tangent T = u' Su + v' Sv, giving a
    // Newton step without second derivatives.
    const double step = nu_v_dot(PS, T, 3) / tt;
    h = std::clamp(h + step, a, b);
    if (it > 0 && std::fabs(step) < stop) break;
  }
  return true;
}

}  // namespace

int nu_crv_derivs_to_srf(int order, int fix, const double* P, const double* D1, const double* D2,
                         const double* D3, nu_surface* srf, nu_spline* pc, int refine, double* S, double* D1_out,
                         double* D2_out, double* D3_out, double* u_out, double* v_out)
{
  if (order < 0 || order > 3) return 0;
  double uv[2] = {0, 0};
  if (jxw_clspt_srf(srf, P, 0, uv) < 0) return 0;
  if (pc && refine == 0 && !refineOnParameterCurve(srf, pc, P, uv)) return 0;
  nu_spts3 spts;
  nu_snode* node = nu_init_spts3(&spts);
  // The normal equations need Su and Sv, so at least first partials are evaluated.
  if (nu_eval_srf(uv[0], uv[1], std::max(order, 1), std::max(order, 1), srf, node) < 0) return 0;
  // Table entries in the order of the nodes: by total order, then
  // decreasing u order.
  double* t[25] = {};
  for (int total = 0, q = 0; total <= 3; ++total)
    for (int i = total; i >= 0; --i) t[5 * i + (total - i)] = spts.P[q++];
  double** table = t;
  // The point and its parameters are written before any solve, so they are set even when a
  // singular system returns 0.
  nu_V_copy(T(table, 0, 0), S, 3);
  *u_out = uv[0], *v_out = uv[1];
  const double *Su = T(table, 1, 0), *Sv = T(table, 0, 1);
  auto keep = [&](double* d) {
    if (fix == 0) d[1] = 0;
    if (fix == 1) d[0] = 0;
  };
  double d1[2], d2[2], d3[2], R[3];
  if (!normalEquations(Su, Sv, D1, d1)) return 0;
  // Constrained before use, so the higher orders build on the reduced derivatives.
  keep(d1);
  nu_V_aApbB(d1[0], Su, d1[1], Sv, D1_out, 3);
  if (order <= 1) return 1;
  double K2[3];
  secondAlong(table, d1[0], d1[1], K2);
  // By the chain rule the second derivative is K2 + u'' Su + v'' Sv; K2 is already fixed by the
  // first order, so only the rest is solved for, and K2 is added back afterwards.
  nu_V_AmB(D2, K2, R, 3);
  if (!normalEquations(Su, Sv, R, d2)) return 0;
  keep(d2);
  nu_V_aApbB(d2[0], Su, d2[1], Sv, D2_out, 3);
  nu_V_ApB(D2_out, K2, D2_out, 3);
  if (order == 2) return 1;
  const double a = d1[0], b = d1[1], c = d2[0], e = d2[1];
  double K3[3];
  // The third-order terms free of u''' and v'''. Along a line of constant v (b = e = 0) they
  // reduce to 3 u' u'' Suu + u'^3 Suuu.
  for (int k = 0; k < 3; ++k)
    K3[k] = 3 * a * c * T(table, 2, 0)[k] + 3 * (a * e + c * b) * T(table, 1, 1)[k] + 3 * b * e * T(table, 0, 2)[k] +
            a * a * a * T(table, 3, 0)[k] + 3 * a * a * b * T(table, 2, 1)[k] + 3 * a * b * b * T(table, 1, 2)[k] +
            b * b * b * T(table, 0, 3)[k];
  nu_V_AmB(D3, K3, R, 3);
  if (!normalEquations(Su, Sv, R, d3)) return 0;
  keep(d3);
  nu_V_aApbB(d3[0], Su, d3[1], Sv, D3_out, 3);
  nu_V_ApB(D3_out, K3, D3_out, 3);
  return 1;
}
