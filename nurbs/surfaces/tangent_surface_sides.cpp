/*
 * Takes the normal curvature of each surface across the shared tangent and turns the pair into a
 * class, then repeats this with the opposite knot-line flag where a point lies on a knot line.
 */
#include "nurbs/surfaces/tangent_surface_sides.h"

#include "nurbs/core/startup.h"
#include "nurbs/surfaces/surface_derivative_maps.h"
#include "nurbs/surfaces/surface_predicates.h"

#include <cmath>

namespace {

// With kA = 1 and kB = 3, orientation 1 gives e = 2 and class -2; with kB = -1 and orientation -1,
// e = 0 gives -3.
int classOf(double kA, double kB, int orientation)
{
  const double e = orientation > 0 ? kB - kA : kB + kA;
  if (std::fabs(e) < NU_tol_dist) return orientation > 0 ? 3 : -3;
  return e > 0 ? -2 : 2;
}

bool onKnotLine(const double* uv, nu_surface* s) { return nu_q_srf_at_knotu(uv[0], s) || nu_q_srf_at_knotv(uv[1], s); }

}  // namespace

void nu_side_srfA_srfB_tan(const double* t, int orientation, int sideA, const double* uvA, nu_surface* A, int sideB,
                           const double* uvB, nu_surface* B, int* class1, int* class2, int* status)
{
  *class1 = *class2 = *status = 0;
  double kA = 0, kB = 0;
  int failed = 0;
  nu_curva_srf_ns(uvA, t, sideA, 0, A, &kA, &failed);
  if (failed) {
    *status = 1;
    return;
  }
  nu_curva_srf_ns(uvB, t, sideB, orientation <= 0 ? 1 : 0, B, &kB, &failed);
  if (failed) {
    *status = 2;
    return;
  }
  *class1 = classOf(kA, kB, orientation);
  // A surface off its knot lines keeps its first curvature for the second class.
  if (onKnotLine(uvA, A)) {
    nu_curva_srf_ns(uvA, t, sideA, 1, A, &kA, &failed);
    if (failed) {
      *status = 1;
      return;
    }
  }
  if (onKnotLine(uvB, B)) {
    nu_curva_srf_ns(uvB, t, sideB, orientation > 0 ? 1 : 0, B, &kB, &failed);
    if (failed) {
      *status = 2;
      return;
    }
  }
  *class2 = classOf(kA, kB, orientation);
}
