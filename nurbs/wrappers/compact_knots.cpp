/*
 * Works on knot arrays through a pointer to knot 0, so the two functions that modify knots need
 * valid storage back to index -degree.
 */
#include "nurbs/wrappers/compact_knots.h"

namespace zeNU {

void extrapolateOuterKnots(double* knots, int spans, int degree)
{
  const int n = spans, m = degree;
  const bool linear = m == 1;
  // With degree 3 and knots -2 and -1 at 0 and 1, knot -3 becomes 0 - (1 - 0) = -1.
  knots[-m] = knots[1 - m] - (linear ? 0.0 : knots[2 - m] - knots[1 - m]);
  knots[n + m] = knots[n + m - 1] + (linear ? 0.0 : knots[n + m - 1] - knots[n + m - 2]);
}

void mapKnotsLinearly(double* knots, int spans, int degree, double lo, double hi, double a, double b)
{
  for (int i = -degree; i <= spans + degree; ++i) {
    // lo and hi must differ, or this divides by zero.
    const double f = (knots[i] - lo) / (hi - lo);
    knots[i] = a * (1 - f) + b * f;
  }
}

int countNonTrivialSpans(const double* knots, int spans)
{
  int count = 0;
  for (int d = 0; d < spans; ++d) count += knots[d] != knots[d + 1];
  return count;
}

}  // namespace zeNU
