/*
 * Solves for the generator's parameter K and differentiates it. The terms built by nu_qb_make feed
 * both nu_qb_root and nu_qb_derivative, and the K from the first is an input of the second.
 * nu_qb_branch_angles works separately, from the trigonometric coefficients of F and I.
 */
#include "nurbs/ssi/quadric_branches.h"

#include "nurbs/ssi/angle_roots.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMiss = -1e-8;
constexpr double kBranchPoint = 1e-6;
constexpr double kAtEnd = 1e-12;

void scaled(double s, const double* D, double* d)
{
  for (int i = 0; i < 3; ++i) d[i] = s * D[i];
}

}  // namespace

nu_qb_terms nu_qb_make(double I, double dI, double ddI, double F, double dF, double ddF, double H)
{
  nu_qb_terms q{I, dI, ddI, F, dF, ddF, H, 0, 0, 0};
  q.J = F * F - H * I;
  q.dJ = 2 * F * dF - H * dI;
  q.ddJ = 2 * dF * dF + 2 * F * ddF - H * ddI;
  return q;
}

int nu_qb_root(const nu_qb_terms& q, int sign, double dblRoot, double* K)
{
  if (q.J < kMiss) return 0;
  if (q.J < dblRoot) {
    if (std::fabs(q.I) < 1e-14) return 0;
    *K = -q.F / q.I;
    return 1;
  }
  const double r = std::sqrt(std::max(q.J, 0.0));
  // Either form adds two terms of equal sign, so no digits cancel. With I = 1, F = 2, H = 3, J is
  // 1: sign +1 gives -3 / (2 + 1) = -1, sign -1 gives (-1 - 2) / 1 = -3.
  if (sign * q.F > 0) {
    *K = -q.H / (q.F + sign * r);
  } else {
    if (q.I == 0.0) return 0;
    *K = (sign * r - q.F) / q.I;
  }
  return std::isfinite(*K) ? 1 : 0;
}

int nu_qb_derivative(const nu_qb_terms& q, int sign, double K, const double* D, const double* dD, double tol,
                     double t, double start, double end, double* d)
{
  double dK = 0;
  if (q.J <= tol) {
    if (q.dJ < -tol || q.dJ > tol) {
      // The slope of sqrt J is unbounded here, so K' D outweighs K D' and a direction along D is
      // returned, not scaled to K'.
      scaled(q.dJ < 0 ? -sign : sign, D, d);
      return 1;
    }
    // Near a double zero J is about (J''/2) h², so sqrt J is |h| sqrt(J''/2): it rises when
    // leaving start and falls when arriving at end, hence the opposite signs.
    int side = 0;
    if (std::fabs(t - start) <= kAtEnd)
      side = sign;
    else if (std::fabs(t - end) <= kAtEnd)
      side = -sign;
    if (!side || q.I == 0.0) return 0;
    K = -q.F / q.I;
    dK = (q.I * (side * std::sqrt(std::max(0.0, q.ddJ / 2)) - q.dF) + q.F * q.dI) / (q.I * q.I);
  } else {
    const double r = std::sqrt(q.J), dr = q.dJ / (2 * r);
    if (sign * q.F > 0) {
      const double den = q.F + sign * r;
      dK = q.H * (q.dF + sign * dr) / (den * den);
    } else {
      dK = ((sign * dr - q.dF) * q.I - (sign * r - q.F) * q.dI) / (q.I * q.I);
    }
  }
  for (int i = 0; i < 3; ++i) d[i] = dK * D[i] + K * dD[i];
  return std::isfinite(d[0]) && std::isfinite(d[1]) && std::isfinite(d[2]) ? 1 : 0;
}

void nu_qb_branch_angles(const double* f, const double* i, double H, double (*J)(double t, const void* ctx),
                         const void* ctx, double* angle, int* count)
{
  // F² and I with sin² t = 1 - cos² t, split into P(c) + s Q(c).
  const double P[3] = {f[0] * f[0] + f[2] * f[2] - H * (i[0] + i[5]), 2 * f[0] * f[1] - H * i[1],
                       f[1] * f[1] - f[2] * f[2] - H * (i[3] - i[5])};
  const double Q[2] = {2 * f[0] * f[2] - H * i[2], 2 * f[1] * f[2] - H * i[4]};
  double found[8];
  const int n = nu_ssx_rooter(P, 2, Q, 1, found);
  for (int k = 0; k < n; ++k)
    if (std::fabs(J(found[k], ctx)) < kBranchPoint) angle[(*count)++] = found[k];
}
