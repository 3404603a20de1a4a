/*
 * Computes the directions used when surfaces are intersected: the 3-D tangent from two normals,
 * its image in a surface's parameter plane, and the principal and asymptotic directions at a
 * point. The last two are roots of quadratics in (du, dv), whose coefficients nu_set_tan_pl builds
 * from one second-order evaluation before mapping the roots to 3-D. Root pairs are unit vectors
 * with du >= 0, sorted by slope, until nu_set_tan_pl possibly turns the asymptotic pair. A count
 * of 0 can mean no real direction or a failure, so the status must be read with it.
 */
#include "nurbs/surfaces/intersection_directions.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/solvers.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

// The assignment follows the hook call, so the caller reads this value whatever the hook stored in
// status.
void reportPdir(int subcode, int value, int* status)
{
  nu_error(5241, subcode, 904, 2, status);
  *status = value;
}

void set2(double* d, double a, double b) { d[0] = a, d[1] = b; }

// d = (a, b) / |(a, b)|; false when its squared length is below
// NU_tol_mach2.
bool unit2(double a, double b, double* d)
{
  const double l2 = a * a + b * b;
  if (l2 < NU_tol_mach2) return false;
  const double l = std::sqrt(l2);
  set2(d, a / l, b / l);
  return true;
}

// (a, b) signed so that du >= 0 (dv > 0 when du = 0), normalised.
bool forward2(double a, double b, double* d)
{
  if (a < 0 || (a == 0 && b < 0)) a = -a, b = -b;
  return unit2(a, b, d);
}

// A vertical direction counts as infinite slope, so (0, 1) sorts last.
double slope(const double* d) { return d[0] == 0 ? std::numeric_limits<double>::infinity() : d[1] / d[0]; }

void order(double* d1, double* d2)
{
  if (slope(d1) > slope(d2)) {
    std::swap(d1[0], d2[0]);
    std::swap(d1[1], d2[1]);
  }
}

// Two directions along (a1, b1) and (a2, b2), signed and ordered.
int twoDirections(double a1, double b1, double a2, double b2, double* d1, double* d2, int* status)
{
  if (!forward2(a1, b1, d1) || !forward2(a2, b2, d2)) {
    *status = 1;
    return 0;
  }
  order(d1, d2);
  return 2;
}

// One direction: unit (a, b) when s <= 0, else unit (-a, -b).
int oneDirection(double s, double a, double b, double* d, int* status)
{
  // Callers pass an s whose sign is opposite to a's, which keeps du from being negative.
  if (!(s <= 0 ? unit2(a, b, d) : unit2(-a, -b, d))) {
    *status = 1;
    return 0;
  }
  return 1;
}

}  // namespace

int nu_set_ssx_dir(const double* N1, const double* N2, double* T)
{
  nu_V_AxB(N1, N2, T);
  const double len = nu_v_len(T, 3);
  // For unit normals this length is the sine of the angle between them. Below the limit T becomes
  // zero and the result tells equal (1) from opposed (-1) normals.
  if (len > NU_tol_machsqrt) {
    nu_V_aA(1 / len, T, T, 3);
    return 0;
  }
  nu_V_zero(T, 3);
  return nu_v_dot(N1, N2, 3) > 0 ? 1 : -1;
}

void nu_set_ssx_pdir(const double* T, const double* Su, const double* Sv, double* pdir, int* status)
{
  *status = 0;
  const double E = nu_v_dot(Su, Su, 3), G = nu_v_dot(Sv, Sv, 3), F = nu_v_dot(Su, Sv, 3);
  const double a = nu_v_dot(T, Su, 3), b = nu_v_dot(T, Sv, 3), det = E * G - F * F;
  const double t = NU_tol_mach10;
  // The partials are parallel or one vanishes. With one left, the direction runs along its
  // parameter, signed by T's dot product with it; when both vanish or both remain, pdir is not
  // written.
  if (std::fabs(det) <= t) {
    if (E < t && G < t) reportPdir(2, 2, status);
    else if (E < t) set2(pdir, 0, b > 0 ? 1 : -1);
    else if (G < t) set2(pdir, a > 0 ? 1 : -1, 0);
    else reportPdir(3, 3, status);
    return;
  }
  double solved[2];
  // Normal equations of T = x·Su + y·Sv. For Su = (1,0,0), Sv = (1,1,0), T = (0,1,0): E = 1, F =
  // 1, G = 2, a = 0, b = 1, giving (-1, 1) before normalising.
  if (nu_slv_2x2(solved, E, F, a, F, G, b)) {
    if (!nu_V_unit_eps(solved, pdir, 2, t)) {
      reportPdir(4, 1, status);
      return;
    }
  } else {
    // Cramer's rule without the division: the result is normalised, so only the sign of det
    // matters.
    const double p = a * G - b * F, q = b * E - a * F, l2 = p * p + q * q;
    if (l2 < t) {
      reportPdir(1, 1, status);
      return;
    }
    const double s = (det < 0 ? -1 : 1) / std::sqrt(l2);
    set2(pdir, p * s, q * s);
  }
  // Snaps nearly axis-parallel directions to exact ones.
  if (1 - std::fabs(pdir[1]) < t) set2(pdir, 0, pdir[1] >= 0 ? 1 : -1);
  else if (1 - std::fabs(pdir[0]) < t) set2(pdir, pdir[0] >= 0 ? 1 : -1, 0);
}

int nu_set_princ_pdir(double E, double F, double G, double L, double M, double N, double* d1, double* d2,
                      int* status)
{
  *status = 0;
  const double t = NU_tol_mach10;
  // Coefficients of l·du² + o·du·dv + g·dv² = 0. With E = G = 1, F = 0 and L = M = N = 1: l = 1, o
  // = 0, g = -1, so w = 2 and the directions are (1, -1) and (1, 1), normalised.
  const double l = E * M - F * L, o = E * N - G * L, g = F * N - G * M;
  if (std::fabs(g) < t) {
    // All products vanish at an umbilic too, so there the parameter axes are returned as the two
    // directions.
    if (std::fabs(l) < t) {
      set2(d1, 1, 0), set2(d2, 0, 1);
      return 2;
    }
    // Only du² = 0 remains, a single direction; d2 is not written.
    if (std::fabs(o) < t) {
      set2(d1, 0, 1);
      return 1;
    }
    if (!oneDirection(o, -o, l, d1, status)) return 0;
    set2(d2, 0, 1);
    return 2;
  }
  if (std::fabs(l) < t) {
    if (std::fabs(o) < t) {
      set2(d1, 1, 0);
      return 1;
    }
    return twoDirections(1, 0, g > 0 ? g : -g, g > 0 ? -o : o, d1, d2, status);
  }
  const double A = o * o - 4 * l * g;
  if (A < -t * t) return 0;
  const double w = A < t * t ? 0 : std::sqrt(A);
  // Solves for the ratio over the larger of g and l, so that component of the vector cannot cancel
  // to nearly zero.
  if (std::fabs(l) <= std::fabs(g)) {
    if (A < t * t) return oneDirection(-g, 2 * g, -o, d1, status);
    const double G2 = 2 * std::fabs(g);
    if (g > 0) return twoDirections(G2, -o - w, G2, w - o, d1, d2, status);
    return twoDirections(G2, o - w, G2, o + w, d1, d2, status);
  }
  if (A < t * t) return oneDirection(o, -o, 2 * l, d1, status);
  return twoDirections(w - o, 2 * l, -o - w, 2 * l, d1, d2, status);
}

int nu_set_asym_pdir(double L, double M, double N, double* a1, double* a2, int* status)
{
  *status = 0;
  const double t = NU_tol_mach10;
  // A double root is copied to a2, so both outputs are filled even when the count is 1.
  auto same = [&](int count) {
    set2(a2, a1[0], a1[1]);
    return count;
  };
  const bool bigL = std::fabs(L) >= t, bigN = std::fabs(N) >= t;
  if (bigL && !bigN) {
    if (std::fabs(M) < t) {
      set2(a1, 0, 1);
      return same(1);
    }
    if (!oneDirection(M, -2 * M, L, a1, status)) return 0;
    set2(a2, 0, 1);
    return 2;
  }
  if (bigL || bigN) {
    if (!bigL) {
      if (std::fabs(M) < t) {
        set2(a1, 1, 0);
        return same(1);
      }
      return twoDirections(1, 0, N <= 0 ? -N : N, N <= 0 ? 2 * M : -2 * M, a1, a2, status);
    }
    // Discriminant of L·du² + 2M·du·dv + N·dv² = 0; clearly negative means curvatures of one sign
    // and no real asymptotic direction.
    const double D = M * M - L * N;
    if (D < -t * t) return 0;
    if (std::fabs(N) <= std::fabs(L)) {
      if (D < t * t) return oneDirection(M, -M, L, a1, status) ? same(1) : 0;
      const double w = std::sqrt(D);
      return twoDirections(-M + w, L, -M - w, L, a1, a2, status);
    }
    if (D < t * t) return oneDirection(N, -N, M, a1, status) ? same(1) : 0;
    const double w = std::sqrt(D);
    if (N <= 0) return twoDirections(-N, M - w, -N, M + w, a1, a2, status);
    return twoDirections(N, -M - w, N, w - M, a1, a2, status);
  }
  // With L and N negligible only du·dv = 0 remains, solved by the parameter axes. If M is also
  // zero, every direction qualifies and none is returned.
  if (M != 0) {
    set2(a1, 1, 0), set2(a2, 0, 1);
    return 2;
  }
  return 0;
}

int nu_set_tan_pl(nu_srfdat* r, nu_surface* bipow, double* k, double pdir3[][3], double pdir2[][2],
                  double adir3[][3], double adir2[][2], int* status)
{
  *status = 0;
  double Suu[3], Suv[3], Svv[3];
  nu_snode nodes[6];
  nu_snode* table = nu_set_sp2(&nodes[0], &nodes[1], &nodes[2], &nodes[3], &nodes[4], &nodes[5], r->P, r->Pu,
                               r->Pv, Suu, Suv, Svv);
  const int evaluated = bipow ? nu_eval_bipow(r->uv[0], r->uv[1], 2, 2, bipow, table)
                              : nu_eval_srf(r->uv[0], r->uv[1], 2, 2, r->srf, table);
  if (evaluated < 0) return 0;
  double E = nu_v_dot(r->Pu, r->Pu, 3), F = nu_v_dot(r->Pu, r->Pv, 3), G = nu_v_dot(r->Pv, r->Pv, 3);
  nu_V_AxB(r->Pu, r->Pv, r->N);
  // By Lagrange's identity this is the length of Pu × Pv; max absorbs a slightly negative rounding
  // result. A vanishing normal returns 0 with status still 0.
  const double root = std::sqrt(std::max(E * G - F * F, 0.0));
  if (root < NU_tol_mach) return 0;
  nu_V_aA(1 / root, r->N, r->N, 3);
  double L = nu_v_dot(r->N, Suu, 3), M = nu_v_dot(r->N, Suv, 3), N = nu_v_dot(r->N, Svv, 3);
  const int type = nu_get_srf_type(r->srf);
  // Exact zeros make l and g vanish, so the parameter lines come out as the principal directions
  // of these types.
  if (type >= NU_CYLINDER && type <= NU_SRF_REV) {
    F = M = 0;
  } else {
    if (std::fabs(F) < NU_tol_mach) F = 0;
    if (std::fabs(M) < NU_tol_mach) M = 0;
  }
  int sub = 0;
  const int countP = nu_set_princ_pdir(E, F, G, L, M, N, pdir2[0], pdir2[1], &sub);
  if (sub) {
    *status = 1;
    return 0;
  }
  const int countA = nu_set_asym_pdir(L, M, N, adir2[0], adir2[1], &sub);
  if (sub) {
    *status = 2;
    return 0;
  }
  // Turns the asymptotic pair so that the first principal direction lies between them. For
  // principal (1, -1), (1, 1) and asymptotic (1, 0), (0, 1), the pair becomes (0, -1), (1, 0).
  if (countP == 2 && countA == 2 && pdir2[1][0] * adir2[1][1] - pdir2[1][1] * adir2[1][0] > 0) {
    const double first[2] = {-adir2[1][0], -adir2[1][1]}, second[2] = {adir2[0][0], adir2[0][1]};
    set2(adir2[0], first[0], first[1]);
    set2(adir2[1], second[0], second[1]);
  }
  // 3-D images of parameter directions; false when one cannot be
  // normalised.
  auto image = [&](const double* d, double* out) {
    double V[3];
    nu_V_aApbB(d[0], r->Pu, d[1], r->Pv, V, 3);
    int flag = 0;
    nu_V_unit(V, out, 3, &flag);
    return flag == 0;
  };
  for (int i = 0; i < countP; ++i) {
    if (!image(pdir2[i], pdir3[i])) {
      *status = 3;
      return 0;
    }
    const double du = pdir2[i][0], dv = pdir2[i][1];
    const double kappa = (L * du * du + 2 * M * du * dv + N * dv * dv) / (E * du * du + 2 * F * du * dv + G * dv * dv);
    // Rounding noise becomes exactly 0, which the sign comparison at the end relies on.
    k[i] = std::fabs(kappa) < NU_tol_machsqrt ? 0 : kappa;
  }
  for (int i = 0; i < countA && i < 2; ++i)
    if (!image(adir2[i], adir3[i])) {
      *status = 4;
      return 0;
    }
  // 1 means curvatures of equal sign, -1 opposite signs; a zero curvature or fewer than two
  // principal directions gives 0.
  if (countP != 2) return 0;
  if (k[0] == 0 || k[1] == 0) return 0;
  return (k[0] < 0) == (k[1] < 0) ? 1 : -1;
}
