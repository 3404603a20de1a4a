/*
 * Turns geometric conditions on splines and surfaces into equations of a least-squares system.
 * Thin public functions hand their arguments to shared helpers, where a null weight means a hard
 * equation and a weight pointer a soft one. The helpers check the model or object type where it
 * matters, evaluate or project the present geometry, assemble an equation inside ls and submit it,
 * so one equation must be submitted before the next is begun. Targets of links and matches are
 * computed at the call and do not follow later changes of the geometry.
 */
#include "nurbs/project/lsq_surface_conditions.h"

#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/lsq_conditions.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const int kZero[2] = {0, 0};

// Submits the equation assembled in ls. worst keeps the largest status, so in a group of equations
// a 1 is not overwritten by a later 0; the caller must set it before the first call.
void submitAs(nu_mvls* ls, const double* w, int* worst)
{
  int st;
  if (w) nu_mvls_submit_sc(ls, *w, &st);
  else nu_mvls_submit_hc(ls, &st);
  *worst = std::max(*worst, st);
}

// The current point of object k at t.
void currentPoint(nu_mvls* ls, int k, const double* t, double* P)
{
  // Splines and surfaces are evaluated from their own data; an absent object or one of another
  // type goes through the system's evaluator. P must have room for the object's dimension.
  nu_ob* ob = ls->mvs[k]->ob;
  int st;
  if (ob && ob->id == NU_SPLINE_ID) nu_eval_bs_0(t[0], reinterpret_cast<nu_spline*>(ob), P);
  else if (ob && ob->id == NU_SURFACE_ID) nu_eval_srf_0(t[0], t[1], reinterpret_cast<nu_surface*>(ob), P);
  else nu_mvls_eval_mvs(ls->mvs[k], t, kZero, P, &st);
}

// V·∂P/∂t_i = 0 for the parameter i of orders.
void derivativeDot(nu_mvls* ls, int k, const double* t, const int* orders, const double* V, const double* w,
                   int* status)
{
  int st;
  nu_mvls_peq_V_dot_D(ls, 1.0, V, k, t, orders, &st);
  submitAs(ls, w, status);
}

// Parallel is expressed as no derivative component across T, which keeps the equations linear and
// leaves the derivative's length and sign free.
void tangent(nu_mvls* ls, int k, const double* t, const double* T, const double* w, int* status)
{
  *status = 0;
  nu_ob* ob = ls->mvs[k]->ob;
  if (!ob || ob->id != NU_SPLINE_ID) {
    *status = -2;
    return;
  }
  if (ls->model != 0) {
    *status = -1;
    return;
  }
  int d1[1] = {1};
  int dim = ls->mvs[k]->dim;
  if (dim == 2) {
    // T turned by a quarter: (3, 4) gives (-4, 3). In the plane this one direction is enough.
    double N[2] = {-T[1], T[0]};
    derivativeDot(ls, k, t, d1, N, w, status);
  } else if (dim == 3) {
    // In space two directions across T are needed. If no frame can be built from T, the result is
    // -3 and no equation has been added.
    double u[3], b1[3], b2[3];
    if (!nu_V_basis_3d(T, u, b1, b2)) {
      *status = -3;
      return;
    }
    derivativeDot(ls, k, t, d1, b1, w, status);
    derivativeDot(ls, k, t, d1, b2, w, status);
  } else {
    *status = -3;
  }
}

// N need not be a unit vector, but its length multiplies the residuals and so acts together with
// the weight in the soft form.
void surfaceNormal(nu_mvls* ls, int k, const double* t, const double* N, const double* w, int* status)
{
  *status = 0;
  if (ls->model != 0) {
    *status = -1;
    return;
  }
  const int du[2] = {1, 0}, dv[2] = {0, 1};
  derivativeDot(ls, k, t, du, N, w, status);
  derivativeDot(ls, k, t, dv, N, w, status);
}

// One link equation per coordinate (or one vector equation): Σ coef_i·P_i
// = the current value of the same sum.
void linkEquations(nu_mvls* ls, int count, const int* ks, const double* const* ts, const double* coef,
                   const double* w, int* status)
{
  *status = 0;
  // The dimension comes from the first object, so the others must share it, and the buffers limit
  // it to 16.
  int dim = ls->mvs[ks[0]]->dim;
  double value[16] = {0}, P[16];
  // The right side is the sum at the present geometry: coefficients 1 and -1 with points (5, 1, 0)
  // and (3, 1, 0) give (2, 0, 0), the offset the equations ask to keep.
  for (int i = 0; i < count; ++i) {
    currentPoint(ls, ks[i], ts[i], P);
    for (int c = 0; c < dim; ++c) value[c] += coef[i] * P[c];
  }
  int rows = ls->model == 1 ? 1 : dim, st;
  for (int c = 0; c < rows; ++c) {
    for (int i = 0; i < count; ++i) nu_mvls_peq_dPi(ls, coef[i], ks[i], ts[i], kZero, c, &st);
    if (ls->model == 1) nu_mvls_peq_c1(ls, value);
    else nu_mvls_peq_c0(ls, value[c]);
    submitAs(ls, w, status);
  }
}

void passThrough(nu_mvls* ls, int k, const double* t, const double* Q, const double* w, int* status)
{
  if (w) nu_mvls_at_pt_s(ls, Q, k, t, *w, status);
  else nu_mvls_at_pt_h(ls, Q, k, t, status);
  // Any nonzero status becomes 1, the same value callers report for a refused projection.
  if (*status) *status = 1;
}

// The foot's parameters on S are used directly as parameters of object k, so k must be
// parametrized like S.
void fitProjected(nu_mvls* ls, int k, const double* Q, nu_surface* S, const double* w, int* status)
{
  double uv[2];
  if (nu_mvls_project_srf(S, Q, uv, nullptr) != 0) {
    *status = 1;
    return;
  }
  passThrough(ls, k, uv, Q, w, status);
}

// Here t stays fixed and the target is the foot of the object's own point. The projection fills
// only three coordinates of F, so the object must be three-dimensional.
void matchProjected(nu_mvls* ls, int k, const double* t, nu_surface* S, const double* w, int* status)
{
  double P[16], uv[2], F[16];
  currentPoint(ls, k, t, P);
  if (nu_mvls_project_srf(S, P, uv, F) != 0) {
    *status = 1;
    return;
  }
  passThrough(ls, k, t, F, w, status);
}

double length3(const double* x) { return std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]); }

// N·∂P/∂u / su = 0 and N·∂P/∂v / sv = 0 at t.
void scaledNormalEquations(nu_mvls* ls, int k, const double* t, const double* N, double su, double sv,
                           const double* w, int* status)
{
  const int du[2] = {1, 0}, dv[2] = {0, 1};
  double scaled[3];
  int st;
  // Dividing by the length of the partial removes the speed of the parametrization from the
  // residual: for a unit N, a dot product of 0.5 with su = 10 counts as 0.05, near the cosine of
  // the angle. su and sv must not be zero.
  for (int c = 0; c < 3; ++c) scaled[c] = N[c] / su;
  nu_mvls_peq_V_dot_D(ls, 1.0, scaled, k, t, du, &st);
  submitAs(ls, w, status);
  for (int c = 0; c < 3; ++c) scaled[c] = N[c] / sv;
  nu_mvls_peq_V_dot_D(ls, 1.0, scaled, k, t, dv, &st);
  submitAs(ls, w, status);
}

void fitNormal(nu_mvls* ls, int k, const double* Q, const double* N, nu_surface* S, const double* wn,
               const double* wp, int* status)
{
  *status = 0;
  if (ls->model != 0) {
    *status = -1;
    return;
  }
  double uv[2], P[3], Su[3], Sv[3];
  if (nu_mvls_project_srf(S, Q, uv, nullptr) != 0) {
    *status = 1;
    return;
  }
  // If the point equation fails, status stays 1 and the normal equations are still added.
  passThrough(ls, k, uv, Q, wp, status);
  nu_eval_srf_1(uv[0], uv[1], S, P, Su, Sv);
  int st = 0;
  // The scale comes from S's partials, not from those of object k. The added tolerance keeps the
  // divisors positive where a partial vanishes.
  scaledNormalEquations(ls, k, uv, N, length3(Su) + NU_tol_dist, length3(Sv) + NU_tol_dist, wn, &st);
  if (st) *status = 1;
}

// Two unit-free directions B1, B2 across V (the frame of V).
bool frameAcross(const double* V, double* B1, double* B2)
{
  double u[3];
  return nu_V_basis_3d(V, u, B1, B2) != nullptr;
}

void directionalDot(nu_mvls* ls, int k, const double* t, const double* V, const double* dir, int* status)
{
  int st;
  nu_mvls_peq_V_dot_D1_dir(ls, 1.0, V, dir, k, t, &st);
  submitAs(ls, nullptr, status);
}

// Two hard equations from the frame B1, B2 across `across`: B·D_other F = 0
// (the frame gives the vectors) or other·D_B F = 0 (the frame gives the
// parameter directions).
void frameConditions(nu_mvls* ls, int k, const double* t, const double* across, const double* other,
                     bool frameGivesVectors, int* status)
{
  *status = 0;
  // Two equations along the frame leave only the direction of `across` free: for across = (0, 0,
  // 1) the frame spans the xy plane, so a vector perpendicular to both B1 and B2 is parallel to z.
  double B1[3], B2[3];
  if (!frameAcross(across, B1, B2)) {
    *status = -3;
    return;
  }
  for (const double* B : {B1, B2}) {
    if (frameGivesVectors) directionalDot(ls, k, t, B, other, status);
    else directionalDot(ls, k, t, other, B, status);
  }
}

}  // namespace

int nu_mvls_project_srf(nu_surface* S, const double* X, double* uv, double* F)
{
  int st;
  if (!nu_cls_pt_srf(S, X, uv, &st)) return 1;
  // uv is already written when the foot is refused here, and F too when the later distance test
  // fails, so callers must look at the result before using either.
  if (uv[0] < *S->node0->u || uv[0] > *S->noden->u || uv[1] < *S->node0->v || uv[1] > *S->noden->v) return 1;
  double foot[3], n[3], d[3], cross[3];
  if (nu_eval_srf_0_n(uv[0], uv[1], S, foot, n) < 0) return 1;
  if (F)
    for (int c = 0; c < 3; ++c) F[c] = foot[c];
  for (int c = 0; c < 3; ++c) d[c] = X[c] - foot[c];
  // With a unit n, the length of d × n is the distance of X from the normal line: d = (0, 0.3, 4)
  // and n = (0, 0, 1) give 0.3, whatever the height 4. A point on S has d = 0 and passes; one
  // beyond a border, whose closest point lies on that border at a slant, fails.
  nu_V_AxB(d, n, cross);
  double len2 = cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2];
  return len2 <= NU_tol_dist2 ? 0 : 1;
}

void nu_mvls_bs_T_h(nu_mvls* ls, int k, const double* t, const double* T, int* status)
{
  tangent(ls, k, t, T, nullptr, status);
}

void nu_mvls_bs_T_s(nu_mvls* ls, int k, const double* t, const double* T, double w, int* status)
{
  tangent(ls, k, t, T, &w, status);
}

void nu_mvls_srf_N_h(nu_mvls* ls, int k, const double* t, const double* N, int* status)
{
  surfaceNormal(ls, k, t, N, nullptr, status);
}

void nu_mvls_srf_N_s(nu_mvls* ls, int k, const double* t, const double* N, double w, int* status)
{
  surfaceNormal(ls, k, t, N, &w, status);
}

void nu_mvls_link_bs_srf_pt(nu_mvls* ls, int ks, double t, int kf, const double* uv, const double* w,
                            int* status)
{
  const int k[2] = {ks, kf};
  const double* ts[2] = {&t, uv};
  const double coef[2] = {1.0, -1.0};
  linkEquations(ls, 2, k, ts, coef, w, status);
}

void nu_mvls_link_bs_srf_pt_cen(nu_mvls* ls, int ks, int count, double t, int kf, const double* const* uv,
                                const double* w, int* status)
{
  *status = 0;
  // Without surface points there is no mean to form; nothing is added and the status is 0.
  if (count < 1) return;
  // The arrays are filled with the surface's values, then slot 0 is overwritten for the spline.
  // For count = 4 the coefficients are 1 and four times -0.25, so the sum is the spline point
  // minus the mean.
  std::vector<int> k(static_cast<std::size_t>(count) + 1, kf);
  std::vector<const double*> ts(static_cast<std::size_t>(count) + 1);
  std::vector<double> coef(static_cast<std::size_t>(count) + 1, -1.0 / count);
  k[0] = ks;
  ts[0] = &t;
  coef[0] = 1.0;
  for (int i = 0; i < count; ++i) ts[static_cast<std::size_t>(i) + 1] = uv[i];
  linkEquations(ls, count + 1, k.data(), ts.data(), coef.data(), w, status);
}

void nu_mvls_fit_psrf_P_h(nu_mvls* ls, int k, const double* Q, nu_surface* S, int* status)
{
  fitProjected(ls, k, Q, S, nullptr, status);
}

void nu_mvls_fit_psrf_P_s(nu_mvls* ls, int k, const double* Q, nu_surface* S, double w, int* status)
{
  fitProjected(ls, k, Q, S, &w, status);
}

void nu_mvls_match_srf_P_h(nu_mvls* ls, int k, const double* t, nu_surface* S, int* status)
{
  matchProjected(ls, k, t, S, nullptr, status);
}

void nu_mvls_match_srf_P_s(nu_mvls* ls, int k, const double* t, nu_surface* S, double w, int* status)
{
  matchProjected(ls, k, t, S, &w, status);
}

void nu_mvls_fit_srf_N_h(nu_mvls* ls, int k, const double* Q, const double* N, nu_surface* S, int* status)
{
  fitNormal(ls, k, Q, N, S, nullptr, nullptr, status);
}

// The normal weight comes before the point weight, the reverse of nu_mvls_match_srf_N_s; both are
// doubles, so the compiler does not notice a swap.
void nu_mvls_fit_srf_N_s(nu_mvls* ls, int k, const double* Q, const double* N, nu_surface* S, double wn,
                         double wp, int* status)
{
  fitNormal(ls, k, Q, N, S, &wn, &wp, status);
}

void nu_mvls_match_srf_N_h(nu_mvls* ls, int k, const double* t, nu_surface* S, int point, int* status)
{
  *status = 0;
  if (ls->model != 0) {
    *status = -1;
    return;
  }
  double P[16], uv[2], F[3], N[3];
  currentPoint(ls, k, t, P);
  if (nu_mvls_project_srf(S, P, uv, F) != 0) {
    *status = 1;
    return;
  }
  // Without the flag only the partials are constrained, and the object may stay at a distance from
  // S.
  if (point) passThrough(ls, k, t, F, nullptr, status);
  nu_eval_srf_n(uv[0], uv[1], S, N);
  int st;
  nu_mvls_normal_h(ls, k, t, N, &st);
  if (st) *status = 1;
}

void nu_mvls_match_srf_N_s(nu_mvls* ls, int k, const double* t, nu_surface* S, double wp, double wn,
                           int* status)
{
  *status = 0;
  nu_ob* ob = ls->mvs[k]->ob;
  // The scaling below needs the object's own partials, so anything but a surface is refused with
  // the same -1 as the point model.
  if (ls->model != 0 || !ob || ob->id != NU_SURFACE_ID) {
    *status = -1;
    return;
  }
  double P[3], Pu[3], Pv[3], uv[2], F[3], N[3];
  nu_eval_srf_1(t[0], t[1], reinterpret_cast<nu_surface*>(ob), P, Pu, Pv);
  if (nu_mvls_project_srf(S, P, uv, F) != 0) {
    *status = 1;
    return;
  }
  passThrough(ls, k, t, F, &wp, status);
  nu_eval_srf_n(uv[0], uv[1], S, N);
  int st = 0;
  scaledNormalEquations(ls, k, t, N, length3(Pu) + NU_tol_dist, length3(Pv) + NU_tol_dist, &wn, &st);
  if (st) *status = 1;
}

void nu_mvs3_modify_direction_h(nu_mvls* ls, int k, const double* t, const double* d, const double* V, int* status)
{
  // The frame across V supplies the vectors: the image of d has no component along either, while
  // its length and sign stay free.
  frameConditions(ls, k, t, V, d, true, status);
}

void nu_mvs3_modify_normal_h(nu_mvls* ls, int k, const double* t, const double* N, const double* V, int* status)
{
  // The frame across N supplies the parameter directions: with both images perpendicular to V,
  // linearity makes the image of the whole plane so.
  frameConditions(ls, k, t, N, V, false, status);
}
