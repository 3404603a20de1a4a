/*
 * Both iterations linearise: they evaluate each record at its (u, v), replace the surface by its
 * tangent plane, find the point nearest P on the line where the planes meet, and move (u, v)
 * towards it. The records carry the state between steps. A move changes only uv, so P, Pu, Pv and
 * N belong to the previous parameters until the next evaluation. One Convergence object per call
 * decides when to stop. The analytic distances need no iteration and use a closed formula chosen
 * by surface type.
 */
#include "nurbs/project/distance_iterations.h"

#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/solvers.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/parameter_step.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "nurbs/surfaces/surface_eval.h"

#include <cmath>

namespace {

const double* const* boxOf(const nu_srfdat* r) { return static_cast<const double* const*>(r->extra); }

bool unitNormalAt(nu_srfdat* r)
{
  return nu_eval2_1normal(r->uv[0], r->uv[1], O(r->srf), 1, r->P, r->Pu, r->Pv, r->N) >= 0;
}

// Moves the record's parameters by the tangent-plane step from its point
// towards T.
bool stepTowards(nu_srfdat* r, const double* T)
{
  double duv[2];
  if (!nu_tanpl_duv(T, r->P, r->Pu, r->Pv, duv)) return false;
  nu_set_duv(r->uv, duv, boxOf(r), r->srf);
  return true;
}

// The convergence rule shared by both iterations: done when the measure
// is within tol (squared values); in the shrinking mode only once the
// measure stops shrinking by a factor 4.
struct Convergence {
  bool shrinking;
  double tol2;
  double previous = 100;
  bool done(double measure, bool within)
  {
    if (!within) return false;
    // Measures 1e-6, 1e-9, 5e-10, all within tolerance: 4e-6 < 100 and 4e-9 < 1e-6 continue, 2e-9
    // < 1e-9 fails, so the third ends the loop. An exact 0 needs a second 0 to stop.
    if (shrinking && 4 * measure < previous) {
      previous = measure;
      return false;
    }
    return true;
  }
};

Convergence convergenceFor(double* tol)
{
  const bool shrinking = *tol <= 0;
  if (shrinking) *tol = NU_tol_dist;
  return {shrinking, *tol * *tol};
}

// The normal Su x Sv used by the intersection iteration: short ones are
// normalised, vanishing ones refused.
bool usableNormal(const double* Su, const double* Sv, double* N)
{
  nu_V_AxB(Su, Sv, N);
  const double len = nu_v_len(N, 3);
  // Longer normals keep their length: the caller's formulas divide it out again, so only its
  // smallness matters.
  if (len * len >= std::sqrt(NU_tol_machsqrt)) return true;
  if (len <= NU_tol_machsqrt) return false;
  nu_V_aA(1 / len, N, N, 3);
  return true;
}

double coneDistance(const double* P, const nu_pro_cne& c)
{
  // s is the radius change per unit of height. X is where the cone's normal through P meets the
  // axis, rho * s away from P's foot F; beyond the apex the radius turns negative and the shift
  // changes sign.
  const double h = c.h, r0 = c.r1, r1 = c.r2, s = (r1 - r0) / h;
  double d[3], F[3], X[3];
  nu_V_AmB(P, c.C1, d, 3);
  const double a = nu_v_dot(d, c.axis, 3);
  nu_V_ApbB(c.C1, a, c.axis, F, 3);
  const double rho = nu_v_dist(P, F, 3);
  if (rho < NU_tol_mach)
    nu_V_copy(F, X, 3);
  else
    nu_V_ApbB(F, ((h - a) * r0 + a * r1) / h > 0 ? rho * s : -rho * s, c.axis, X, 3);
  const double m = nu_v_dist(P, X, 3);
  nu_V_AmB(X, c.C1, d, 3);
  const double b = nu_v_dot(d, c.axis, 3);
  const double rb = std::fabs(((h - b) * r0 + b * r1) / h);
  // The radius at X times the cosine of the half angle is X's distance from the cone. With r0 = 1,
  // r1 = 2, h = 1 and P at height 0, radius 3: X is at height 3, m = 4.243, rb = 4, result 4.243 -
  // 2.828 = 1.414.
  return m - rb / std::sqrt(s * s + 1);
}

}  // namespace

int nu_d_pt_s_ipl_it2(const double* P, nu_srfdat* r, const double* X, const double* D, double tol, int* status)
{
  *status = 0;
  Convergence rule = convergenceFor(&tol);
  for (int count = 1; count <= 17; ++count) {
    if (!unitNormalAt(r)) {
      *status = 1;
      return 0;
    }
    double g[3], h[3], q[3], d[3], XS[3], Pq[3];
    // g runs along the section line, h lies in the tangent plane across it. At the origin with N =
    // z, D = x, X = (3,0,0), P = (1,2,5): q = (3,0,0), d = (3,2,0).
    nu_V_AxB(D, r->N, g);
    nu_V_AxB(g, r->N, h);
    const double hD = nu_v_dot(h, D, 3);
    if (std::fabs(hD) < NU_tol_machsqrt) return 0;
    nu_V_AmB(X, r->P, XS, 3);
    nu_V_ApbB(r->P, nu_v_dot(XS, D, 3) / hD, h, q, 3);
    nu_V_AmB(P, q, Pq, 3);
    nu_V_ApbB(q, nu_v_dot(Pq, g, 3) / nu_v_len2(g, 3), g, d, 3);
    if (!stepTowards(r, d)) return 0;
    const double dist2 = nu_v_dist2(d, r->P, 3);
    if (rule.done(std::sqrt(dist2), dist2 <= rule.tol2)) {
      // Brings the record's point and normal up to the final parameters; a failure here sets the
      // status but still returns the count.
      if (!unitNormalAt(r)) *status = 1;
      return count;
    }
  }
  return 0;
}

int nu_d_pt_ss_it(const double* P, nu_srfdat* A, nu_srfdat* B, double* Q, double tol)
{
  Convergence rule = convergenceFor(&tol);
  for (int count = 1; count <= 17; ++count) {
    if (nu_eval_srf_1(A->uv[0], A->uv[1], A->srf, A->P, A->Pu, A->Pv) < 0 ||
        nu_eval_srf_1(B->uv[0], B->uv[1], B->srf, B->P, B->Pu, B->Pv) < 0)
      return 0;
    double NA[3], NB[3], t[3], w[3], p[3], BA[3], Pp[3];
    if (!usableNormal(A->Pu, A->Pv, NA) || !usableNormal(B->Pu, B->Pv, NB)) return 0;
    nu_V_AxB(NB, NA, t);
    nu_V_AxB(t, NA, w);
    const double wN = nu_v_dot(w, NB, 3);
    if (std::fabs(wN) < NU_tol_machsqrt) return 0;
    nu_V_AmB(B->P, A->P, BA, 3);
    nu_V_ApbB(A->P, nu_v_dot(BA, NB, 3) / wN, w, p, 3);
    nu_V_AmB(P, p, Pp, 3);
    nu_V_ApbB(p, nu_v_dot(Pp, t, 3) / nu_v_len2(t, 3), t, Q, 3);
    if (!stepTowards(A, Q) || !stepTowards(B, Q)) return 0;
    // Both surfaces must be within tolerance of the same Q; the points compared are those
    // evaluated before this step's move.
    const double dA2 = nu_v_dist2(Q, A->P, 3), dB2 = nu_v_dist2(Q, B->P, 3);
    if (rule.done(std::sqrt(dA2) + std::sqrt(dB2), dA2 <= rule.tol2 && dB2 <= rule.tol2)) return count;
  }
  return 0;
}

double nu_d_pt_srf_spec(const double* P, nu_surface* srf, int* status)
{
  *status = 1;
  const int type = nu_get_srf_type(srf);
  int serviceStatus = 0;
  void* pro = type ? nu_get_srf_pro(srf, &serviceStatus) : nullptr;
  if (!pro) return 0;
  double d = 0, q[3];
  int sense = 1;
  switch (type) {
  case NU_PLANE:
  case NU_PLNQUAD: {
    auto* p = static_cast<nu_pro_pln*>(pro);
    nu_V_AmB(P, p->P, q, 3);
    d = nu_v_dot(q, p->N, 3);
    break;
  }
  case NU_CYLINDER: {
    auto* c = static_cast<nu_pro_cyl*>(pro);
    nu_V_AmB(P, c->base, q, 3);
    // Removes the part along the axis, leaving the radial vector.
    nu_V_ApbB(q, -nu_v_dot(q, c->axis, 3), c->axis, q, 3);
    d = nu_v_len(q, 3) - c->r;
    sense = c->sense;
    break;
  }
  case NU_CONE: {
    auto* c = static_cast<nu_pro_cne*>(pro);
    d = coneDistance(P, *c);
    sense = c->sense;
    break;
  }
  case NU_SPHERE: {
    auto* s = static_cast<nu_pro_sph*>(pro);
    d = nu_v_dist(P, s->ctr, 3) - s->R;
    sense = s->sense;
    break;
  }
  case NU_TORUS: {
    auto* t = static_cast<nu_pro_tor*>(pro);
    d = nu_d_pt_circle(P, t->ctr, t->axis, t->R, 3) - t->r;
    sense = t->sense;
    break;
  }
  default: return 0;
  }
  *status = 0;
  return sense == -1 ? -d : d;
}

double nu_d_pt_circle(const double* P, const double* c, const double* n, double r, int dim)
{
  double d[3];
  nu_V_AmB(P, c, d, dim == 2 ? 2 : 3);
  if (dim == 2) return std::fabs(nu_v_len(d, 2) - r);
  const double dd = nu_v_len2(d, 3), dn = nu_v_dot(d, n, 3);
  // Equals the root of (rho - r)^2 + dn^2, rho being the distance from the axis. For r = 2, d =
  // (5,0,4), n = z: 4 + 41 - 20 = 25, distance 5. The absolute values keep rounding from giving a
  // negative root argument.
  return std::sqrt(std::fabs(r * r + dd - 2 * r * std::sqrt(std::fabs(dd - dn * dn))));
}
