/*
 * Searches two patches for a pair of points that meet or lie closest, with Newton's method on four
 * parameters. nu_xss_mid_it takes the span boxes and hands one system builder after another to
 * nu_xss_mid_run, which evaluates both patches, solves for a step and applies it limited and
 * clamped. The stages share one Best record: each starts from the closest pair evaluated so far,
 * not from where the stage before it stopped. The first stage that converges ends the search.
 */
#include "nurbs/ssi/midpoint_iteration.h"

#include "nurbs/core/solvers.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/surface_eval.h"

#include <cmath>
#include <limits>

namespace {

// Point and partials of one patch to second order.
struct Local {
  double P[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
};

// The four parameters (uA, vA, uB, vB) with their span boxes.
struct Boxes {
  // Indices 0 and 1 belong to patch A, 2 and 3 to patch B, in the same order as the unknowns and
  // the Jacobian's columns.
  double lo[4], hi[4];
  double len(int k) const { return hi[k] - lo[k]; }
};

bool evaluate(nu_surface* patch, const double* uv, Local* L)
{
  return nu_eval_srf_2(uv[0], uv[1], patch, L->P, L->Su, L->Sv, L->Suu, L->Suv, L->Svv) >= 0;
}

double dot(const double* a, const double* b) { return nu_v_dot(a, b, 3); }

// The rows and right-hand side (-F) of one Newton system; false when the
// system cannot be set up.
using System = bool (*)(const Local& A, const Local& B, double J[4][4], double* rhs);

// D = PA - PB orthogonal to Au, Av, Bu, Bv.
bool nu_xss_mid_sys_dist(const Local& A, const Local& B, double J[4][4], double* rhs)
{
  double D[3];
  nu_V_AmB(A.P, B.P, D, 3);
  const double* a[2] = {A.Su, A.Sv};
  const double* b[2] = {B.Su, B.Sv};
  const double* aa[2][2] = {{A.Suu, A.Suv}, {A.Suv, A.Svv}};
  const double* bb[2][2] = {{B.Suu, B.Suv}, {B.Suv, B.Svv}};
  for (int i = 0; i < 2; ++i) {
    // d/dx of D . a_i, and of D . b_i.
    for (int j = 0; j < 2; ++j) {
      // Product rule on D . a_i: a move along a_j changes D by a_j and a_i by aa[i][j]. B's
      // partials enter D with a minus sign, hence the negative terms.
      J[i][j] = dot(a[j], a[i]) + dot(D, aa[i][j]);
      J[i][2 + j] = -dot(b[j], a[i]);
      J[2 + i][j] = dot(a[j], b[i]);
      J[2 + i][2 + j] = -dot(b[j], b[i]) + dot(D, bb[i][j]);
    }
    rhs[i] = -dot(D, a[i]);
    rhs[2 + i] = -dot(D, b[i]);
  }
  return true;
}

// D orthogonal to Bu, Bv; NA = Au x Av orthogonal to Bu, Bv.
bool nu_xss_mid_sys_nrm(const Local& A, const Local& B, double J[4][4], double* rhs)
{
  double D[3], NA[3], NAu[3], NAv[3], t1[3], t2[3];
  nu_V_AmB(A.P, B.P, D, 3);
  nu_V_AxB(A.Su, A.Sv, NA);
  nu_V_AxB(A.Suu, A.Sv, t1);
  nu_V_AxB(A.Su, A.Suv, t2);
  // NA is a cross product, so its u derivative has two terms, Auu x Av + Au x Auv; the v
  // derivative below is built the same way.
  for (int k = 0; k < 3; ++k) NAu[k] = t1[k] + t2[k];
  nu_V_AxB(A.Suv, A.Sv, t1);
  nu_V_AxB(A.Su, A.Svv, t2);
  for (int k = 0; k < 3; ++k) NAv[k] = t1[k] + t2[k];
  const double* a[2] = {A.Su, A.Sv};
  const double* b[2] = {B.Su, B.Sv};
  const double* bb[2][2] = {{B.Suu, B.Suv}, {B.Suv, B.Svv}};
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      J[i][j] = dot(a[j], b[i]);
      J[i][2 + j] = -dot(b[j], b[i]) + dot(D, bb[i][j]);
      J[2 + i][2 + j] = dot(NA, bb[i][j]);
    }
    J[2 + i][0] = dot(NAu, b[i]);
    J[2 + i][1] = dot(NAv, b[i]);
    rhs[i] = -dot(D, b[i]);
    rhs[2 + i] = -dot(NA, b[i]);
  }
  return true;
}

// PA = PB, the step orthogonal to the intersection direction.
bool nu_xss_mid_sys_xpt(const Local& A, const Local& B, double J[4][4], double* rhs)
{
  double nA[3], nB[3], T[3];
  nu_V_AxB(A.Su, A.Sv, nA);
  nu_V_AxB(B.Su, B.Sv, nB);
  if (nu_v_len(nA, 3) < NU_tol_machsqrt || nu_v_len(nB, 3) < NU_tol_machsqrt) return false;
  nu_V_norm(nA, 3);
  nu_V_norm(nB, 3);
  nu_V_AxB(nA, nB, T);
  // The length of T is the sine of the angle between the unit normals, so nearly parallel normals
  // give no usable direction and end the stage as singular.
  if (nu_v_len(T, 3) < NU_tol_machsqrt) return false;
  nu_V_norm(T, 3);
  for (int k = 0; k < 3; ++k) {
    J[k][0] = A.Su[k], J[k][1] = A.Sv[k], J[k][2] = -B.Su[k], J[k][3] = -B.Sv[k];
    rhs[k] = B.P[k] - A.P[k];
  }
  // Three coordinates cannot fix four unknowns. This row makes the two points' movements along T
  // cancel in sum, so the step does not slide along the curve.
  J[3][0] = dot(A.Su, T), J[3][1] = dot(A.Sv, T), J[3][2] = dot(B.Su, T), J[3][3] = dot(B.Sv, T);
  rhs[3] = 0;
  return true;
}

// Stage endings.
enum { SINGULAR = -1, CONVERGED = 0, CLAMPED = 1, UNCONVERGED = 2 };

struct Best {
  double x[4];
  double dist = std::numeric_limits<double>::infinity();
};

// One Newton step from x with the limit factor f; true when a parameter
// had to be clamped to its span box.
bool nu_xss_mid_step(const double* step, double f, const Boxes& box, double* x)
{
  bool clamped = false;
  for (int k = 0; k < 4; ++k) {
    // With a span from 0 to 2 and f = 0.15 the limit is 0.3, so a Newton step of 0.8 from 1.0 ends
    // at 1.3.
    const double limit = f * box.len(k);
    const double s = std::fmax(-limit, std::fmin(limit, step[k]));
    double v = x[k] + s;
    if (v < box.lo[k]) v = box.lo[k], clamped = true;
    if (v > box.hi[k]) v = box.hi[k], clamped = true;
    x[k] = v;
  }
  return clamped;
}

double limitFactor(int iteration)
{
  // From the middle of the boxes the first two steps cover at most 0.4 of a span, so the first
  // stage cannot be clamped before its third step.
  static constexpr double f[4] = {0.15, 0.25, 0.5, 1.0};
  return f[iteration < 3 ? iteration : 3];
}

// Runs one stage from x (left at the stage's last pair), keeping the
// closest evaluated pair in best.
int nu_xss_mid_run(System system, nu_surface* PA, nu_surface* PB, const Boxes& box, double* x, Best* best)
{
  Local A, B, prevA{}, prevB{};
  double prevStep[2] = {0, 0}, lastStep[2] = {0, 0};
  bool clampedBefore = false;
  for (int it = 0; it < 20; ++it) {
    if (!evaluate(PA, x, &A) || !evaluate(PB, x + 2, &B)) return SINGULAR;
    double D[3];
    nu_V_AmB(A.P, B.P, D, 3);
    const double dist = nu_v_len(D, 3);
    // Equal distances go to the later pair.
    if (dist <= best->dist) {
      best->dist = dist;
      for (int k = 0; k < 4; ++k) best->x[k] = x[k];
    }
    // By now the last step had the full limit of 1.0, so a small step is Newton's own and not the
    // effect of a reduced factor.
    if (it > 3) {
      double mA[3], mB[3];
      nu_V_AmB(A.P, prevA.P, mA, 3);
      nu_V_AmB(B.P, prevB.P, mB, 3);
      const bool still = nu_v_len1(mA, 3) <= NU_tol_dist && nu_v_len1(mB, 3) <= NU_tol_dist;
      const bool small = lastStep[0] <= 1e-7 && lastStep[1] <= 1e-7;
      // Zero steps pass as well (0 <= 0.5 * 0), so a start that already solves the system can
      // converge.
      const bool shrinking = lastStep[0] <= 0.5 * prevStep[0] && lastStep[1] <= 0.5 * prevStep[1];
      if (still && small && shrinking) return CONVERGED;
    }
    prevA = A, prevB = B;
    double J[4][4], rhs[4], step[4];
    if (!system(A, B, J, rhs)) return SINGULAR;
    double* rows[4] = {J[0], J[1], J[2], J[3]};
    if (!nu_slv_nxn(rows, rhs, step, 4)) return SINGULAR;
    double before[4] = {x[0], x[1], x[2], x[3]};
    const bool clamped = nu_xss_mid_step(step, limitFactor(it), box, x);
    prevStep[0] = lastStep[0], prevStep[1] = lastStep[1];
    // Steps are measured from the movement left after limiting and clamping, not from the solver's
    // result.
    lastStep[0] = std::fabs(x[0] - before[0]) + std::fabs(x[1] - before[1]);
    lastStep[1] = std::fabs(x[2] - before[2]) + std::fabs(x[3] - before[3]);
    // After a single clamped step the next one may lead back inside, so only two in a row end the
    // stage.
    if (clamped && clampedBefore) return CLAMPED;
    clampedBefore = clamped;
  }
  return UNCONVERGED;
}

void spanBox(const nu_surface* patch, double* lo, double* hi)
{
  lo[0] = *patch->node0->u, lo[1] = *patch->node0->v;
  hi[0] = *patch->noden->u, hi[1] = *patch->noden->v;
}

bool wellInside(const Boxes& box, const double* x)
{
  for (int k = 0; k < 4; ++k)
    if (x[k] < box.lo[k] + 1e-5 || x[k] > box.hi[k] - 1e-5) return false;
  return true;
}

}  // namespace

int nu_xss_mid_it(nu_surface* patchA, nu_surface* patchB, double* uvA, double* uvB)
{
  if (!patchA || !patchB) return 0;
  Boxes box;
  spanBox(patchA, box.lo, box.hi);
  spanBox(patchB, box.lo + 2, box.hi + 2);
  Best best;
  for (int k = 0; k < 4; ++k) best.x[k] = (box.lo[k] + box.hi[k]) / 2;
  static constexpr System stages[3] = {nu_xss_mid_sys_dist, nu_xss_mid_sys_nrm, nu_xss_mid_sys_xpt};
  int result = 0;
  bool allClamped = true;
  double x[4];
  for (int s = 0; s < 3 && !result; ++s) {
    for (int k = 0; k < 4; ++k) x[k] = best.x[k];
    const int end = nu_xss_mid_run(stages[s], patchA, patchB, box, x, &best);
    // Stage 0 gives 3, stage 1 gives 2 and stage 2 gives 1; x then holds the pair that passed the
    // test.
    if (end == CONVERGED) result = 3 - s;
    if (end != CLAMPED) allClamped = false;
  }
  if (!result) {
    if (allClamped) return 0;
    // One stage that ended singular or unconverged is enough to get here: the endings clamped,
    // singular, clamped still give 3. x is reloaded because the last stage left it at its own
    // final step, which need not be the closest pair.
    result = 3;
    for (int k = 0; k < 4; ++k) x[k] = best.x[k];
  }
  if (!wellInside(box, x)) return 0;
  uvA[0] = x[0], uvA[1] = x[1];
  uvB[0] = x[2], uvB[1] = x[3];
  return result;
}
