/*
 * Turns an equation in an angle into a polynomial in its cosine c by squaring, finds the roots in
 * [-1, 1] and maps them back to sorted angles. Squaring also admits solutions of the opposite
 * sign, so the angles are candidates. A separate test tells whether a point repeats an earlier
 * one.
 */
#include "nurbs/ssi/angle_roots.h"

#include "nurbs/core/heap_sort.h"
#include "nurbs/core/polynomial_roots.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/power_basis.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// R = P*P - (1 - c^2) Q*Q in power basis; returns its degree.
int squaredEquation(const double* P, int dP, const double* Q, int dQ, std::vector<double>& R)
{
  // P = c with Q = 1 gives dR = max(2, 2) = 2 and R = c^2 - (1 - c^2) = 2c^2 - 1.
  const int dR = std::max(2 * dP, 2 * dQ + 2);
  std::vector<double> PP(static_cast<std::size_t>(dR) + 1, 0.0), QQ(PP), WQQ(PP);
  const double oneMinusSquare[3] = {1.0, 0.0, -1.0};
  int dPP = 0, dQQ = 0, dWQQ = 0, dOut = 0;
  nu_pow_PQ(P, dP, P, dP, PP.data(), &dPP);
  nu_pow_PQ(Q, dQ, Q, dQ, QQ.data(), &dQQ);
  nu_pow_PQ(oneMinusSquare, 2, QQ.data(), dQQ, WQQ.data(), &dWQQ);
  R.assign(static_cast<std::size_t>(dR) + 1, 0.0);
  nu_pow_PmQ(PP.data(), dPP, WQQ.data(), dWQQ, R.data(), &dOut);
  return dOut;
}

double coefficientSize(const std::vector<double>& R, int d)
{
  double sum = 0.0;
  for (int i = 0; i <= d; ++i) sum += std::fabs(R[static_cast<std::size_t>(i)]);
  return sum;
}

}  // namespace

int nu_ssx_rooter(const double* P, int dP, const double* Q, int dQ, double* angles)
{
  std::vector<double> R;
  const int dR = squaredEquation(P, dP, Q, dQ, R);
  if (coefficientSize(R, dR) <= NU_tol_dist) return -1;
  std::vector<double> roots(static_cast<std::size_t>(std::max(dR, 1)) + 1);
  const int nroots = dR > 0 ? nu_ply_zero(R.data(), dR, -1.0, 1, 1.0, 1, roots.data()) : 0;
  const double twoPi = 6.283185307179586;
  int n = 0;
  for (int i = 0; i < nroots; ++i) {
    // A root rounded just past +-1 would make acos return NaN.
    const double c = std::clamp(roots[static_cast<std::size_t>(i)], -1.0, 1.0);
    const double t = std::acos(c);
    angles[n++] = t;
    // c = 0.5 gives pi/3 and 5 pi/3; at c = +-1 both angles describe the same direction, so one is
    // kept.
    if (std::fabs(c * c - 1.0) > 1e-6) angles[n++] = twoPi - t;
  }
  nu_heap_sort_d(angles, n);
  return n;
}

int nu_q_new_pt_in_array(const double* pts, int n)
{
  const double* p = pts + 3 * n;
  for (int i = 0; i < n; ++i) {
    const double* q = pts + 3 * i;
    const double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
    if (dx * dx + dy * dy + dz * dz <= NU_tol_dist2) return 0;
  }
  return 1;
}
