/*
 * Finds a root by keeping a sign change between b, the best estimate, and c, while a holds the
 * previous estimate. Each step tries interpolation, falls back to bisection, and writes root only
 * on success.
 */
#include "platform/basekit/linear/brent_root.h"

#include <cmath>
#include <limits>
#include <algorithm>

namespace zeLinear {

int brentsIteration(evalFunction& f, double a, double b, double tol, double& root)
{
  double fa = f.evaluate(a), fb = f.evaluate(b);
  if (!std::isfinite(fa) || !std::isfinite(fb)) return 1;
  if (fa == 0) return root = a, 0;
  if (fb == 0) return root = b, 0;
  if ((fa > 0) == (fb > 0)) return 1;
  const double eps = std::numeric_limits<double>::epsilon();
  double c = a, fc = fa, d = b - a, e = d;
  for (int step = 0; step < 200; ++step) {
    if ((fb > 0) == (fc > 0)) {  // keep the root between b and c
      c = a, fc = fa;
      d = e = b - a;
    }
    if (std::fabs(fc) < std::fabs(fb)) {  // b is the best guess so far
      a = b, b = c, c = a;
      fa = fb, fb = fc, fc = fa;
    }
    const double tol1 = 2 * eps * std::fabs(b) + 0.5 * tol;
    const double xm = 0.5 * (c - b);
    if (std::fabs(xm) <= tol1 || fb == 0) return root = b, 0;
    // Interpolation is tried only if the step before last was not tiny and the last one reduced
    // |f|.
    if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
      // Interpolation: secant when only two distinct points, else inverse quadratic.
      double p, q;
      const double s = fb / fa;
      if (a == c) {
        p = 2 * xm * s;
        q = 1 - s;
      } else {
        const double r = fb / fc, t = fa / fc;
        p = s * (2 * xm * t * (t - r) - (b - a) * (r - 1));
        q = (t - 1) * (r - 1) * (s - 1);
      }
      if (p > 0) q = -q;
      p = std::fabs(p);
      // Accepts p / q only if it stays within about three quarters of the way to c and under half
      // the step before last, e. For x^2 - 2 on [1, 2] the first step is 0.5 / 1.5, moving b from
      // 1 to 1.333.
      if (2 * p < std::min(3 * xm * q - std::fabs(tol1 * q), std::fabs(e * q))) {
        e = d;
        d = p / q;
      } else {
        d = xm;
        e = d;
      }
    } else {
      d = xm;
      e = d;
    }
    a = b, fa = fb;
    // Moving by at least tol1 towards c prevents stalling on steps too small to matter.
    b += std::fabs(d) > tol1 ? d : (xm > 0 ? tol1 : -tol1);
    fb = f.evaluate(b);
    if (!std::isfinite(fb)) return 1;
  }
  return 1;
}

}  // namespace zeLinear
