// Activity of a parameter pair on the unit triangle.

#include "nurbs/core/triangle_domain.h"

#include "nurbs/core/startup.h"

// (0.5, 0.5) gives w = 0, which is neither above e nor negative, so the answer is 2.
int nu_triangle_active(double u, double v)
{
  const double e = NU_tol_knot;
  const double c[3] = {u, v, 1.0 - u - v};
  bool inside = true, negative = false;
  for (double x : c) {
    // Negated so that NaN, for which both comparisons are false, also leaves here.
    if (!(x >= -e && x <= 1.0 + e)) return 0;
    inside = inside && x > e;
    negative = negative || x < 0;
  }
  return inside ? 1 : (negative ? 3 : 2);
}

int nu_tribezier_active(const nu_ob* tri, double u, double v)
{
  return tri && tri->id == NU_TRIBEZIER_ID ? nu_triangle_active(u, v) : -1;
}
