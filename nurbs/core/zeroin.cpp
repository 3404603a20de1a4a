// Brent, "Algorithms for Minimization without Derivatives" (1973), the
// zeroin routine.

#include "nurbs/core/zeroin.h"

#include "nurbs/core/startup.h"

#include <cmath>
#include <limits>

namespace {

constexpr int kMaxEvaluations = 1000;

}  // namespace

double nu_zeroin(double a, double b, double tol, nu_zeroin_fn f, void* data)
{
  double fa = f(a, data);
  if (!std::isfinite(fa)) return std::numeric_limits<double>::quiet_NaN();
  if (std::fabs(fa) < NU_tol_mach) return a;
  double fb = f(b, data);
  if (!std::isfinite(fb)) return std::numeric_limits<double>::quiet_NaN();
  if (std::fabs(fb) < NU_tol_mach) return b;
  return nu_zeroin2(a, b, fa, fb, tol, f, data);
}

double nu_zeroin2(double a, double b, double fa, double fb, double tol, nu_zeroin_fn f, void* data)
{
  const double eps = NU_tol_mach;
  if (!std::isfinite(fa) || !std::isfinite(fb)) return std::numeric_limits<double>::quiet_NaN();
  double c = a, fc = fa, d = b - a, e = d;
  for (int evaluations = 0;; ++evaluations) {
    // Keeps the smaller |f| at b, the estimate that is returned, and the other end of the bracket
    // at c.
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    double tol1 = 2.0 * eps * std::fabs(b) + 0.5 * tol;
    double m = 0.5 * (c - b);
    if (std::fabs(m) <= tol1 || fb == 0.0 || evaluations >= kMaxEvaluations) return b;

    if (std::fabs(e) < tol1 || std::fabs(fa) <= std::fabs(fb)) {
      d = e = m;
    } else {
      double s = fb / fa, p, q;
      // Two distinct points allow only a secant. For 2x - 1 on [0, 1.5] the swap leaves b = 0, m =
      // 0.75 and s = -0.5, so p = -0.75, q = 1.5 and the step is 0.5, onto the root.
      if (a == c) {
        p = 2.0 * m * s;
        q = 1.0 - s;
      } else {
        double q0 = fa / fc, r = fb / fc;
        p = s * (2.0 * m * q0 * (q0 - r) - (b - a) * (r - 1.0));
        q = (q0 - 1.0) * (r - 1.0) * (s - 1.0);
      }
      if (p > 0.0)
        q = -q;
      else
        p = -p;
      double eOld = e;
      e = d;
      // Accepts the step only if it stays within about three quarters of the way to c and is under
      // half the step before last; otherwise bisects.
      if (2.0 * p < 3.0 * m * q - std::fabs(tol1 * q) && p < std::fabs(0.5 * eOld * q)) {
        d = p / q;
      } else {
        d = e = m;
      }
    }
    a = b;
    fa = fb;
    // A minimum move of tol1 stops b from creeping.
    b += std::fabs(d) > tol1 ? d : (m > 0.0 ? tol1 : -tol1);
    fb = f(b, data);
    if (!std::isfinite(fb)) return std::numeric_limits<double>::quiet_NaN();
    // Same sign as at c: the root now lies between a and b, so a replaces c.
    if (fb * (fc > 0.0 ? 1.0 : (fc < 0.0 ? -1.0 : 0.0)) > 0.0) {
      c = a;
      fc = fa;
      d = e = b - a;
    }
  }
}
