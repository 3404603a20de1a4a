/*
 * Relates a point to surfaces through their normals and to a curve drawn in a surface's parameter
 * plane. The surface measures first need a foot, either searched for or given as parameters, and
 * then compare the offset P - S with the normal there. The curve search instead looks for a zero
 * of the offset's product with the curve's tangent, using growing Newton steps until it has both
 * signs and then a bracketing root finder.
 */
#include "nurbs/project/surface_point_measures.h"

#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/surface_list.h"
#include "nurbs/core/vectors.h"
#include "nurbs/core/zeroin.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/surfaces/surface_curve_eval.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>

double nu_dm_pt_srf_uv(nu_surface* srf, const double* P, double* S, double* u, double* v, double tol, int* status)
{
  *status = 0;
  double Q[3];
  if (!nu_cls_pt_srf_uv(srf, P, u, v, Q, tol)) {
    *status = 1;
    return 0;
  }
  double N[3];
  const int r = nu_eval_srf_0_n(*u, *v, srf, S, N);
  if (r != 0 && r != 1) {
    *status = 2;
    return 0;
  }
  if (r == 1) *status = 3;
  return nu_v_difdot(P, S, N, 3);
}

double nu_pt_to_srf_error(const double* P, nu_surface* srf, const double* uv, double* S, double* N)
{
  double s[3], n[3], d[3], c[3];
  const int r = nu_eval_srf_0_n(uv[0], uv[1], srf, s, n);
  if (S) nu_V_copy(s, S, 3);
  if (N) nu_V_copy(n, N, 3);
  nu_V_AmB(P, s, d, 3);
  if (r != 0) return nu_v_len(d, 3);
  // With a unit normal the cross product's length is the part of P - S across the normal: 3 across
  // and 4 along it gives 3.
  nu_V_AxB(d, n, c);
  return nu_v_len(c, 3);
}

int nu_cls_pnt_srfl(const double* P, nu_srfs_list* list, double* S, double* N, double tol)
{
  if (!list || !list->srfs0 || list->n <= 0) return 0;
  nu_srfs* node = list->srfs0;
  for (int i = 0; i < list->n && node; ++i, node = node->next) {
    double uv[2];
    int status = 0;
    if (!nu_cls_pt_srf(node->srf, P, uv, &status) || status) continue;
    // S and N are overwritten for each surface whose projection succeeds, so after a return of 0
    // they need not belong to a match.
    nu_eval_srf_0_n(uv[0], uv[1], node->srf, S, N);
    double d[3], e[3];
    nu_V_AmB(P, S, d, 3);
    if (!nu_V_unit_eps(d, d, 3, NU_tol_dist)) return 1;
    nu_V_AmB(N, d, e, 3);
    if (nu_v_len(e, 3) <= tol) return 1;
    // The sum catches a point on the side the normal points away from, where d is close to -N.
    nu_V_ApB(N, d, e, 3);
    if (nu_v_len(e, 3) <= tol) return 1;
  }
  return 0;
}

namespace {

struct Foot {
  nu_ob* c;
  nu_surface* srf;
  const double* P;
};

// g(t) and g'(t); false when the evaluation fails.
bool footFunction(const Foot& f, double t, double* g, double* dg, double* speed)
{
  double X[3], X1[3], X2[3];
  double* out[3] = {X, X1, X2};
  if (nu_eval_bs_srf(t, f.c, f.srf, 2, 0, out) < 0) return false;
  double d[3];
  nu_V_AmB(f.P, X, d, 3);
  *g = nu_v_dot(d, X1, 3);
  *dg = nu_v_dot(d, X2, 3) - nu_v_len2(X1, 3);
  *speed = nu_v_len(X1, 3);
  return true;
}

double scaledFoot(double t, void* data)
{
  double g = 0, dg = 0, speed = 1;
  footFunction(*static_cast<Foot*>(data), t, &g, &dg, &speed);
  // Dividing by the speed turns g into a length, the offset of P along the unit tangent, without
  // moving its zeros.
  return speed > 0 ? g / speed : g;
}

}  // namespace

int nu_dext_pt_cos_t(nu_ob* c, nu_surface* srf, const double* P, double tol, double* t, double* S)
{
  double domain[2] = {0, 0};
  if (nu_domain(c, domain) != 0) return -1;
  Foot f{c, srf, P};
  // The damping factor doubles on each pass, from 1/16 to a full Newton step on the fifth and 16
  // times the step on the ninth.
  double factor = 1.0 / 16, x = *t;
  bool havePos = false, haveNeg = false;
  double tPos = 0, tNeg = 0;
  int result = -1;
  for (int step = 0; step < 9; ++step, factor *= 2) {
    double g = 0, dg = 0, speed = 0;
    if (!footFunction(f, x, &g, &dg, &speed)) return -1;
    if (g >= 0 && !havePos) havePos = true, tPos = x;
    if (g <= 0 && !haveNeg) haveNeg = true, tNeg = x;
    if (havePos && haveNeg) {
      // One parameter can stand for both signs only when g is exactly zero there, so it is the
      // foot and no root search is needed.
      if (tPos == tNeg) {
        result = 0;
      } else {
        const double a = std::min(tPos, tNeg), b = std::max(tPos, tNeg);
        x = nu_zeroin2(a, b, scaledFoot(a, &f), scaledFoot(b, &f), tol, scaledFoot, &f);
        result = 0;
      }
      break;
    }
    const double stepLength = dg != 0 ? -g / dg : 0;
    const double next = std::clamp(x + factor * stepLength, domain[0], domain[1]);
    if (next == x) {
      // The step still points out of the domain from its end, so the end itself is taken as the
      // foot.
      if ((x <= domain[0] && stepLength < 0) || (x >= domain[1] && stepLength > 0))
        result = 1;
      else
        result = dg >= 0 && std::sqrt(dg) * stepLength < tol ? 0 : -1;
      break;
    }
    x = next;
  }
  if (result < 0) return -1;
  *t = x;
  double X[3];
  double* out[1] = {X};
  nu_eval_bs_srf(x, c, srf, 0, 0, out);
  nu_V_copy(X, S, 3);
  return result;
}
