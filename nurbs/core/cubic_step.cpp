// Stationary point of a cubic Hermite interpolant, shared by the curve and
// surface closest-point searches.

#include "nurbs/core/cubic_step.h"

#include <cmath>

double wq_cubic_step(double s0, double d0, double g0, double s1, double d1, double g1, double tol)
{
  const double h = s1 - s0, mid = 0.5 * (s0 + s1);
  if (!(h > 0.0)) return mid;
  // h times the interpolant's derivative is 3 f s^2 + b s + c.
  const double f = (g0 + g1) / h - 2.0 * (d1 - d0) / (h * h);
  if (std::fabs(f) < tol) return mid;
  const double b = (g1 - g0) - 3.0 * f * (s0 + s1);
  const double c = (h * (g0 + g1) - 3.0 * f * (s0 * s0 + s1 * s1) - b * (s0 + s1)) / 2.0;
  const double disc = b * b - 12.0 * f * c;
  if (disc < 0.0) return mid;
  const double root = std::sqrt(disc);
  const double first = (-b - root) / (6.0 * f), second = (-b + root) / (6.0 * f);
  if (first > s0 && first < s1) return first;
  if (second > s0 && second < s1) return second;
  return mid;
}
