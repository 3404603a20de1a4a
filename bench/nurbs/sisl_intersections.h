#pragma once
// One call of SISL's intersection family (s1857 curve/curve, s1858
// surface/curve, ...) with a geometric tolerance: the number of places it
// found (points and curves), its result arrays freed.

#ifdef QUILLON_PEER_SISL
#include <sisl.h>

#include <cstdlib>

namespace bench_nurbs {

template <class A, class B>
long sislPlaces(void (*intersect)(A*, B*, double, double, int*, double**, double**, int*, SISLIntcurve***, int*),
                A* a, B* b, double eps)
{
  int points = 0, curves = 0, status = 0;
  double *par1 = nullptr, *par2 = nullptr;
  SISLIntcurve** intcurves = nullptr;
  intersect(a, b, 0.0, eps, &points, &par1, &par2, &curves, &intcurves, &status);
  std::free(par1);
  std::free(par2);
  if (intcurves) freeIntcrvlist(intcurves, curves);
  return points + curves;
}

}  // namespace bench_nurbs
#endif
