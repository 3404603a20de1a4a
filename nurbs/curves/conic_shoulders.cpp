/*
 * Turns a shoulder point into the numbers that define a conic piece: a shape value, or an apex
 * with a middle weight. Most of the work compares the three areas that the point forms with the
 * corners of the control triangle; their signs tell whether it lies inside and their ratio gives
 * the weight. The apex routines first intersect the end tangents and fall back to an apex built
 * from the chord and the shoulder. Results go to output arguments, and the return value tells
 * whether they can be used.
 */
#include "nurbs/curves/conic_shoulders.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/solvers.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/ray_helpers.h"

#include <algorithm>
#include <cmath>

namespace {

// The areas alpha = B ^ G, beta = A ^ B, gamma = G ^ A about S (2-D
// wedges, or triple products with N in 3-D).
struct Areas {
  double alpha, beta, gamma;
};

Areas areasAbout(const double* P0, const double* S, const double* P2, const double* apex,
                 const double* N, int dim)
{
  // Cleared so that the unused third coordinate is defined in 2-D, where N is not read and may be
  // null.
  double A[3] = {0, 0, 0}, B[3] = {0, 0, 0}, G[3] = {0, 0, 0};
  nu_V_AmB(P0, S, A, dim);
  nu_V_AmB(P2, S, B, dim);
  nu_V_AmB(apex, S, G, dim);
  if (dim == 2) return {nu_v_wedge(B, G), nu_v_wedge(A, B), nu_v_wedge(G, A)};
  return {nu_v_trip(N, B, G), nu_v_trip(N, A, B), nu_v_trip(N, G, A)};
}

// The 2-D weight of the areas: 1 with *w set when the signs agree, the
// areas exceed NU_tol_mach10 and the weight lies in [0.01, 99]; -1 for a
// vanishing denominator; 0 otherwise.
int weight2d(const Areas& a, double* w)
{
  if (!nu_q_sign_3v(a.alpha, a.beta, a.gamma) || std::fabs(a.alpha) <= NU_tol_mach10 ||
      std::fabs(a.beta) <= NU_tol_mach10 || std::fabs(a.gamma) <= NU_tol_mach10)
    return 0;
  // As alpha and gamma each contain the apex, their product balances the square of beta, and the
  // weight does not depend on the size of the figure.
  const double den = 2 * std::sqrt(std::fabs(a.alpha) * std::fabs(a.gamma));
  if (den < NU_tol_mach10) return -1;
  const double value = std::fabs(a.beta) / den;
  if (value < 0.01 || value > 99) return 0;
  *w = value;
  return 1;
}

int report(int routine, int severity, int* status)
{
  // The status pointer goes to the hook itself. Returning 0 lets the callers report and fail in
  // one statement.
  nu_error(routine, 1, 904, severity, status);
  return 0;
}

}  // namespace

// The two cases treat zero differently: (1, 0, 1) gives 0 but (-1, 0, -1) and (0, 0, 0) give 1. A
// result of 1 therefore does not promise nonzero areas, and callers that divide by them must check
// sizes too.
int nu_q_sign_3v(double a, double b, double c)
{
  return (a >= 0 && b > 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
}

int nu_set_rho_rs(const double* P0, const double* P2, int mode, const double* T, const double* S,
                  double x, double* s, double* r)
{
  *s = 0.5;
  *r = 0.5;
  if (mode == 0 || nu_v_dist2(S, T, 3) < NU_tol_dist2) return 0;
  if (mode == 1) {
    double M[3], TM[3], TS[3];
    nu_V_mid(P0, P2, M, 3);
    nu_V_AmB(M, T, TM, 3);
    nu_V_AmB(S, T, TS, 3);
    const double mm = nu_v_dot(TM, TM, 3);
    // This is the projection of S onto the line from T to the chord middle, as a fraction: with T
    // = (0,2), M = (0,0) and S = (0,1) it is 2 / 4 = 0.5.
    const double value = mm < NU_tol_mach ? 0.5 : nu_v_dot(TS, TM, 3) / mm;
    if (value > 0.1 && value < 0.9) {
      *s = value;
      double foot[3];
      nu_V_ApbB(T, value, TM, foot, 3);
      return nu_v_dist2(S, foot, 3) <= NU_tol_dist2 ? 1 : 0;
    }
    return 0;
  }
  if (mode != 2) return 0;
  // T + lambda (S - T) = P0 + mu (P2 - P0), least squares.
  double u[3], v[3], rhs[3], sol[2];
  nu_V_AmB(S, T, u, 3);
  nu_V_AmB(P0, P2, v, 3);
  nu_V_AmB(P0, T, rhs, 3);
  const double a = nu_v_dot(u, u, 3), b = nu_v_dot(u, v, 3), c = nu_v_dot(v, v, 3);
  // These are the normal equations for lambda and mu, with v reversed to P0 - P2 so that both
  // unknowns stand on the left. A lambda of 0 is refused because its reciprocal is taken next.
  if (!nu_slv_2x2(sol, a, b, nu_v_dot(u, rhs, 3), b, c, nu_v_dot(v, rhs, 3)) || sol[0] == 0.0)
    return 0;
  // With T = (1,2), S = (1,1) and the chord from (0,0) to (2,0), lambda is 2 and mu 0.5, so S has
  // covered half of the way from T to the chord.
  const double sv = 1 / sol[0], rv = sol[1];
  if (!(sv > 0.1 && sv < 0.9 && rv > 0 && rv < 1)) return 0;
  *s = sv;
  const double L = nu_v_dist(P0, P2, 3);
  if (L < 2 * x) {
    *r = 0.5;
  } else {
    // The fraction moves towards 0.5 by 2x measured along the chord, but not past it: for x = 0.1
    // and a chord of 10, 0.3 becomes 0.32. Values from 0.45 to 0.55 stay.
    const double step = 2 * x / L;
    *r = rv < 0.45 ? std::min(rv + step, 0.5) : rv > 0.55 ? std::max(rv - step, 0.5) : rv;
  }
  return 1;
}

int nu_set_rho_sh3d(const double* P0, const double* T, const double* P2, const double* S,
                    double* rho)
{
  *rho = 0.5;
  double a[3], b[3];
  nu_V_AmB(P2, P0, a, 3);
  nu_V_AmB(T, P0, b, 3);
  const double AT = nu_v_xnorm(a, b);
  double sa[3], sb[3], sc[3];
  nu_V_AmB(P2, S, sa, 3);
  nu_V_AmB(T, S, sb, 3);
  nu_V_AmB(P0, S, sc, 3);
  const double a0 = nu_v_xnorm(sa, sb), a1 = nu_v_xnorm(sc, sa), a2 = nu_v_xnorm(sb, sc);
  // Inside the triangle the three areas add up to AT, so no pair can exceed it; beyond an edge,
  // the pair belonging to the other two edges does.
  if (AT < a0 + a1 || AT < a0 + a2 || AT < a1 + a2) return 0;
  if (a0 < 0.001 * AT || a1 < 0.001 * AT || a2 < 0.001 * AT) return 0;
  // This equals w / (1 + w) for w = a1 / (2 sqrt(a0 a2)). Areas 1, 2 and 1 give 2 / 4 = 0.5, a
  // parabola.
  const double den = 2 * std::sqrt(a0 * a2) + a1;
  if (den < NU_tol_mach10) return 0;
  *rho = a1 / den;
  return 1;
}

int nu_set_Pw1_sh2d(const double* P0, const double* T0, const double* S, const double* P2,
                    const double* T2, double* apex, double* w, int* status)
{
  nu_tri_rayray(P0, T0, P2, T2, apex, 2);
  const int first = weight2d(areasAbout(P0, S, P2, apex, nullptr, 2), w);
  if (first == 1) return 1;
  if (first < 0) return report(1349, 2, status);
  double D[2];
  nu_V_AmB(P2, P0, D, 2);
  const double dd = nu_v_dot(D, D, 2);
  if (dd < NU_tol_mach10) return report(1349, 2, status);
  double foot[2];
  nu_V_ApbB(P0, nu_v_difdot(S, P0, D, 2) / dd, D, foot, 2);
  // S becomes the midpoint between its foot and the new apex. For the chord from (0,0) to (2,0)
  // and S = (1,1) the apex is (1,2), and the areas then give weight 1.
  nu_V_aAmB(2.0, S, foot, apex, 2);
  if (weight2d(areasAbout(P0, S, P2, apex, nullptr, 2), w) != 1) *w = 1.0;
  return 1;
}

int nu_set_Pw1_sh3d(const double* P0, const double* T0, const double* S, const double* P2,
                    const double* T2, const double* N, double* apex, double* w, int* status)
{
  if (nu_tri_rayray(P0, T0, P2, T2, apex, 3)) {
    const Areas a = areasAbout(P0, S, P2, apex, N, 3);
    const double sum = std::fabs(a.alpha) + std::fabs(a.beta) + std::fabs(a.gamma);
    *w = 1.0;
    // The weight stays 1 unless S is inside the triangle and each area holds at least a thousandth
    // of the total.
    if (nu_q_sign_3v(a.alpha, a.beta, a.gamma) && std::fabs(a.alpha) >= 0.001 * sum &&
        std::fabs(a.beta) >= 0.001 * sum && std::fabs(a.gamma) >= 0.001 * sum)
      *w = std::fabs(a.beta) / (2 * std::sqrt(std::fabs(a.alpha) * std::fabs(a.gamma)));
    return 1;
  }
  double M[3], D[3];
  nu_V_mid(P0, P2, M, 3);
  nu_V_AmB(P2, P0, D, 3);
  const double dd = nu_v_dot(D, D, 3);
  if (dd < NU_tol_dist2) return report(1375, 3, status);
  double foot[3];
  nu_V_ApbB(P0, nu_v_difdot(S, P0, D, 3) / dd, D, foot, 3);
  // Here the foot only decides whether S lies on the chord; the apex is built from the chord
  // middle. At weight 1 the span's middle point is halfway between M and the apex, so 2S - M makes
  // it pass through S.
  if (nu_v_dist2(S, foot, 3) <= NU_tol_dist2)
    nu_V_copy(M, apex, 3);
  else
    nu_V_aAmB(2.0, S, M, apex, 3);
  *w = 1.0;
  return 1;
}
