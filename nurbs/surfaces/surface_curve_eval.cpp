// Curves on surfaces: the chain rule over the curve's parameter-plane
// derivatives and the surface's partials.

#include "nurbs/surfaces/surface_curve_eval.h"

#include "nurbs/core/parametric.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/span_lookup.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/surfaces/surface_eval.h"

#include <vector>

namespace {

// Quadrants are numbered counter-clockwise from 1, and a zero component counts as positive: (0,
// -1) gives 4 and (-1, 0) gives 2.
int quadrantOf(double du, double dv)
{
  if (du >= 0.0) return dv >= 0.0 ? 1 : 4;
  return dv >= 0.0 ? 2 : 3;
}

}  // namespace

int nu_eval_bs_srf(double t, nu_ob* curve, nu_surface* srf, int n, int side, double** out)
{
  if (n >= 3 || n < 0 || !curve || !srf || !out || srf->dim != 3) return -1;
  // A one-sided evaluation needs the curve's first derivative to choose the surface quadrant, even
  // when only the point is wanted.
  const int order = side != 0 && n == 0 ? 1 : n;
  double c[3][2] = {};
  double* cd[3] = {c[0], c[1], c[2]};
  int rc = nu_eval1_n(t, curve, side, order, cd);
  if (rc < 0) return -1;
  const int quadrant = side != 0 ? quadrantOf(c[1][0], c[1][1]) : 0;
  double s[6][3] = {};
  // The point goes straight to out[0] when given, else to scratch. The entries after it are Su,
  // Sv, Suu, Suv and Svv. out[0] is read for every n, out[1] from n = 1 and out[2] for n = 2.
  double* sd[6] = {out[0] ? out[0] : s[0], s[1], s[2], s[3], s[4], s[5]};
  int rs = nu_eval2_n(c[0][0], c[0][1], O(srf), quadrant, n, sd);
  if (rs < 0) return -1;
  const double du = c[1][0], dv = c[1][1];
  if (n >= 1 && out[1]) nu_V_aApbB(du, s[1], dv, s[2], out[1], 3);
  if (n >= 2 && out[2]) {
    double q[3];
    // Second-order chain rule: u''·Su + v''·Sv + u'²·Suu + 2u'v'·Suv + v'²·Svv. With u' = 2 and v'
    // = 3 the last three factors are 4, 12 and 9.
    nu_V_aApbB(c[2][0], s[1], c[2][1], s[2], q, 3);
    nu_V_peq(du * du, s[3], q, 3);
    nu_V_peq(2.0 * du * dv, s[4], q, 3);
    nu_V_peq(dv * dv, s[5], q, 3);
    nu_V_copy(q, out[2], 3);
  }
  return rc != 0 || rs != 0 ? 1 : 0;
}

namespace {

// The spline's span and parameter point (and derivative) on its [k, k+1)
// span, then the surface's bi-span there; false on any failure.
bool onSpans(double t, nu_spline* bs, nu_surface* srf, double* uv, double* duv)
{
  if (!bs || !srf || bs->dim != 2) return false;
  // The lookup receives the address of t and may adjust it, so the evaluation below uses t as it
  // stands afterwards. The found nodes are stored in bs->node and srf->node, so evaluating changes
  // both objects.
  nu_cnode* c = nu_cnd_bs_t_mod(bs, &t);
  if (!c) return false;
  bs->node = c;
  if ((duv ? nu_eval_span_1(t, bs, uv, duv) : nu_eval_span_0(t, bs, uv)) != 0) return false;
  double u = uv[0], v = uv[1];
  nu_snode* s = nu_snd_srf_uv_mod(srf, &u, &v);
  if (!s) return false;
  srf->node = s;
  // Hands back the parameters as the surface lookup left them, to match the bi-span just selected.
  uv[0] = u;
  uv[1] = v;
  return true;
}

}  // namespace

int nu_eval_bs_srf_0(double t, nu_spline* bs, nu_surface* srf, double* P)
{
  double uv[2];
  if (!onSpans(t, bs, srf, uv, nullptr)) return 1;
  double* out[1] = {P};
  // The bi-span evaluator reports success as 1, while this function returns 0 for it.
  return nu_eval_bisp(uv[0], uv[1], 0, 0, srf, out) == 1 ? 0 : 1;
}

int nu_eval_bs_srf_1(double t, nu_spline* bs, nu_surface* srf, double* P, double* D)
{
  double uv[2], duv[2];
  if (!onSpans(t, bs, srf, uv, duv)) return 1;
  // Sized only after onSpans has ruled out a null surface. The partials are needed by the
  // evaluator even when D is null.
  std::vector<double> su(static_cast<std::size_t>(srf->dim)), sv(su.size());
  if (nu_eval_bisp_1(uv[0], uv[1], srf, P, su.data(), sv.data()) != 1) return 1;
  if (D) nu_V_aApbB(duv[0], su.data(), duv[1], sv.data(), D, srf->dim);
  return 0;
}

int nu_eval_bs_on_srf_frenet(double t, nu_spline* bs, nu_surface* srf, double* T, double* kappa,
                             double* N, double* B, double* tau)
{
  if (!bs || !srf || bs->dim != 2 || srf->dim != 3 || !T || !N || !B) return -1;
  double c[4][2] = {};
  double* cd[4] = {c[0], c[1], c[2], c[3]};
  if (nu_eval1_n(t, O(bs), 1, 3, cd) < 0) return -1;
  double S[10][3];
  if (nu_eval2_3(c[0][0], c[0][1], O(srf), S[0], S[1], S[2], S[3], S[4],
                 S[5], S[6], S[7], S[8], S[9]) < 0)
    return -1;
  const double u1 = c[1][0], v1 = c[1][1], u2 = c[2][0], v2 = c[2][1], u3 = c[3][0], v3 = c[3][1];
  double d1[3], d2[3], d3[3];
  nu_V_aApbB(u1, S[1], v1, S[2], d1, 3);
  nu_V_aApbB(u2, S[1], v2, S[2], d2, 3);
  nu_V_peq(u1 * u1, S[3], d2, 3);
  nu_V_peq(2.0 * u1 * v1, S[4], d2, 3);
  nu_V_peq(v1 * v1, S[5], d2, 3);
  // Third-order chain rule, with Suuu, Suuv, Suvv and Svvv in S[6] to S[9]. For u' = 1 and v' = 2
  // their factors are 1, 6, 12 and 8, which add up to (1 + 2)³ = 27.
  nu_V_aApbB(u3, S[1], v3, S[2], d3, 3);
  nu_V_peq(3.0 * u1 * u2, S[3], d3, 3);
  nu_V_peq(3.0 * v1 * v2, S[5], d3, 3);
  nu_V_peq(3.0 * (u2 * v1 + u1 * v2), S[4], d3, 3);
  nu_V_peq(u1 * u1 * u1, S[6], d3, 3);
  nu_V_peq(3.0 * u1 * u1 * v1, S[7], d3, 3);
  nu_V_peq(3.0 * u1 * v1 * v1, S[8], d3, 3);
  nu_V_peq(v1 * v1 * v1, S[9], d3, 3);
  // T, N and B first carry the three derivatives into nu_frenet_3der and then receive the frame,
  // so all three must be distinct arrays of 3 doubles.
  nu_V_copy(d1, T, 3);
  nu_V_copy(d2, N, 3);
  nu_V_copy(d3, B, 3);
  switch (nu_frenet_3der(T, N, B, NU_tol_mach10, T, N, B, kappa, tau)) {
  case 0: return 0;
  case 2: return 1;
  default: return -1;
  }
}

void nu_eval_srf_cpl(nu_surface* srf, nu_cp_list* list)
{
  // Each point is overwritten in place: it needs two components to supply (u, v) and srf->dim
  // components to take the result.
  if (!srf || !list || list->dim < srf->dim || list->dim < 2) return;
  nu_cpoint* p = list->cp1;
  for (int k = 0; k < list->n && p; ++k, p = p->next) {
    if (!p->P) continue;
    std::vector<double> point(static_cast<std::size_t>(srf->dim));
    // Evaluating into a temporary keeps the parameter pair intact when the evaluation fails.
    if (nu_eval_srf_0(p->P[0], p->P[1], srf, point.data()) >= 0) nu_V_copy(point.data(), p->P, srf->dim);
  }
}
