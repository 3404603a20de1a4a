// Predicates on lines, planes and parallelograms.

#include "nurbs/core/predicates.h"

#include "nurbs/core/small_geometry.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"

#include <cmath>
#include <vector>

namespace {

// Distance from X to the line through P with direction u (unit).
double lineDistance(const double* X, const double* P, const double* u, int n)
{
  // s is the length of X - P along u; removing that share leaves the perpendicular rest. For X =
  // (3,4,0), P at the origin and u = (1,0,0), s is 3, the rest (0,4,0) and the distance 4.
  double s = 0, d2 = 0;
  for (int i = 0; i < n; ++i) s += (X[i] - P[i]) * u[i];
  for (int i = 0; i < n; ++i) {
    double e = X[i] - P[i] - s * u[i];
    d2 += e * e;
  }
  return std::sqrt(d2);
}

}  // namespace

int nu_q_line_3pt(const double* P, const double* U, const double* Q, const double* R,
                  const double* V, double tol, int n)
{
  // Works on normalised copies because lineDistance needs unit directions and the caller's vectors
  // are const. A direction that cannot be normalised gives 0.
  std::vector<double> u(U, U + n), v(V, V + n);
  if (!nu_V_norm(u.data(), n) || !nu_V_norm(v.data(), n)) return 0;
  if (lineDistance(R, P, u.data(), n) > tol) return 0;
  if (lineDistance(P, R, v.data(), n) > tol) return 0;
  if (lineDistance(Q, P, u.data(), n) > tol) return 0;
  return nu_q_V_parallel_tol(U, V, NU_tol_ortho2 * 0.05, n) != 0 ? 1 : 0;
}

// The longer segment supplies the base line, which gives the steadier direction. -2 means both
// segments are shorter than NU_tol_dist, -1 that all ends lie on one line and fix no plane; N is
// not written in either case.
int nu_q_ln2_copln(const double* A0, const double* A1, const double* B0, const double* B1,
                   double* N)
{
  double la = nu_v_dist(A0, A1, 3), lb = nu_v_dist(B0, B1, 3);
  const bool aLonger = la > lb;
  const double* base = aLonger ? A0 : B0;
  const double* tip = aLonger ? A1 : B1;
  const double* o0 = aLonger ? B0 : A0;
  const double* o1 = aLonger ? B1 : A1;
  if ((aLonger ? la : lb) < NU_tol_dist) return -2;
  double u[3];
  nu_V_AmB(tip, base, u, 3);
  nu_V_norm(u, 3);
  double d0 = lineDistance(o0, base, u, 3), d1 = lineDistance(o1, base, u, 3);
  if (d0 < NU_tol_dist && d1 < NU_tol_dist) return -1;
  // The end farther from the base line spans the plane and the nearer one is tested against it.
  // For A from (0,0,0) to (4,0,0) and B from (0,1,0) to (0,3,0), B1 gives N = (0,0,1) and B0 is
  // tested.
  const double* far = d0 >= d1 ? o0 : o1;
  const double* nearer = d0 >= d1 ? o1 : o0;
  double w[3];
  nu_V_AmB(far, base, w, 3);
  nu_V_AxB(u, w, N);
  if (!nu_V_norm(N, 3)) return 0;
  return nu_q_pt_on_pln(nearer, base, N);
}

int nu_q_prl_prl_eps(const double* K1, const double* U1, const double* V1, double a1, double b1,
                     const double* N1, const double* K2, const double* U2, const double* V2,
                     double a2, double b2, const double* N2, double eps)
{
  double M1[3], M2[3], w[3];
  // M1 and M2 are the centres. Centres within eps settle the answer at once, which also keeps 1.0
  // / L away from zero.
  for (int i = 0; i < 3; ++i) {
    M1[i] = K1[i] + 0.5 * a1 * U1[i] + 0.5 * b1 * V1[i];
    M2[i] = K2[i] + 0.5 * a2 * U2[i] + 0.5 * b2 * V2[i];
  }
  nu_V_AmB(M2, M1, w, 3);
  double L = nu_v_len(w, 3);
  if (L <= eps) return 1;
  nu_V_aA(1.0 / L, w, w, 3);
  // r1 and r2 are the half extents along the line of centres. Unit squares with centres 3 apart
  // along an edge have 0.5 each: 0.5 + eps < 2.5 separates them.
  double r1 = 0.5 * (a1 * std::fabs(nu_v_dot(U1, w, 3)) + b1 * std::fabs(nu_v_dot(V1, w, 3)));
  double r2 = 0.5 * (a2 * std::fabs(nu_v_dot(U2, w, 3)) + b2 * std::fabs(nu_v_dot(V2, w, 3)));
  if (eps + r1 < L - r2) return 0;
  if (nu_q_dist(K1, K2, eps, 3)) return 1;
  // The four edges of one parallelogram against the other.
  auto edgesNear = [eps](const double* K, const double* U, const double* V, double a, double b,
                         const double* Ko, const double* Uo, const double* Vo, double ao,
                         double bo, const double* No) {
    double KU[3], KV[3];
    for (int i = 0; i < 3; ++i) {
      KU[i] = K[i] + a * U[i];
      KV[i] = K[i] + b * V[i];
    }
    return nu_d_prl_ln(Ko, No, Uo, Vo, ao, bo, K, U, a) <= eps ||
           nu_d_prl_ln(Ko, No, Uo, Vo, ao, bo, K, V, b) <= eps ||
           nu_d_prl_ln(Ko, No, Uo, Vo, ao, bo, KU, V, b) <= eps ||
           nu_d_prl_ln(Ko, No, Uo, Vo, ao, bo, KV, U, a) <= eps;
  };
  // Both directions are needed: an edge of a large parallelogram can pierce the inside of a small
  // one whose own edges all stay farther than eps away.
  return edgesNear(K1, U1, V1, a1, b1, K2, U2, V2, a2, b2, N2) ||
                 edgesNear(K2, U2, V2, a2, b2, K1, U1, V1, a1, b1, N1)
             ? 1
             : 0;
}
