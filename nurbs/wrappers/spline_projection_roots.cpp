/*
 * Brackets a sign change of a caller-supplied function, then narrows a bracket to a root. The two
 * calls are independent: the second needs ends of opposite sign, which the first produces by
 * widening. Both report failure only through status, so callers must check it.
 */
#include "nurbs/wrappers/spline_projection_roots.h"

#include "nurbs/core/startup.h"

#include <algorithm>
#include <cmath>

namespace zeNU {

void evalSplineProjectionDomain(const nuCompactSplineProjectEvaluator& f, double& a, double& b, int& status)
{
  status = 0;
  double fa = f.evaluate(a), fb = f.evaluate(b);
  for (int moves = 0; !(fa * fb < 0.0); ++moves) {
    if (moves == 50) {
      status = 1;
      return;
    }
    // [0, 1] with the smaller |f| at 0 becomes [-1, 1]. A move doubles the length, so an interval
    // with a equal to b never grows.
    if (std::fabs(fb) > std::fabs(fa)) {
      a += a - b;
      fa = f.evaluate(a);
    } else {
      b += b - a;
      fb = f.evaluate(b);
    }
  }
}

double evalSplineProjectionBrents(const nuCompactSplineProjectEvaluator& f, double a, double b, double tol,
                                  int& status)
{
  status = 0;
  const double eps = NU_tol_mach;
  double fa = f.evaluate(a), fb = f.evaluate(b);
  if (std::fabs(fa) < tol) return a;
  if (std::fabs(fb) < tol) return b;
  if (fa * fb > 0.0) {
    status = 1;
    return b;
  }
  double c = b, fc = fb, d = b - a, e = d;
  int evaluations = 2;
  while (true) {
    // Keep the root bracketed by b and c, with b the better estimate.
    if (fb * fc > 0.0) {
      c = a, fc = fa;
      d = e = b - a;
    }
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b, b = c, c = a;
      fa = fb, fb = fc, fc = fa;
    }
    const double tol1 = 2.0 * eps * std::fabs(b) + 0.5 * tol;
    const double m = 0.5 * (c - b);
    if (std::fabs(m) <= tol1 || std::fabs(fb) < eps) return b;
    if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
      const double s = fb / fa;
      double p, q;
      // Two distinct points give a secant step: f(0) = -2 at a = c and f(1) = 1 at b give p / q =
      // -1/3, moving b to 2/3.
      if (a == c) {
        p = 2.0 * m * s;
        q = 1.0 - s;
      } else {
        const double r = fb / fc;
        q = fa / fc;
        p = s * (2.0 * m * q * (q - r) - (b - a) * (r - 1.0));
        q = (q - 1.0) * (r - 1.0) * (s - 1.0);
      }
      if (p > 0.0) q = -q;
      p = std::fabs(p);
      // Interpolation must stay within three quarters of the way to c and under half the step
      // before last; otherwise the interval is bisected.
      if (2.0 * p < std::min(3.0 * m * q - std::fabs(tol1 * q), std::fabs(e * q))) {
        e = d;
        d = p / q;
      } else {
        d = e = m;
      }
    } else {
      d = e = m;
    }
    a = b, fa = fb;
    // Moving at least tol1 towards c keeps b from standing still.
    b += std::fabs(d) > tol1 ? d : std::copysign(tol1, m);
    fb = f.evaluate(b);
    if (++evaluations > 100) {
      status = 2;
      return b;
    }
  }
}

}  // namespace zeNU
