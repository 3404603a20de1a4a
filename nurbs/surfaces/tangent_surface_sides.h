#pragma once
// On which side of each other two surfaces lie where they touch along a
// curve, from their normal curvatures across the curve's tangent.

struct nu_surface;

// t: the common tangent (3 doubles); orientation > 0 when the normals
// agree. The normal curvatures across t (nu_curva_srf_ns with the given
// sides; B's flipped when orientation <= 0) give e = kB - kA (orientation
// > 0) or kB + kA: *class1 is 3 (orientation > 0) or -3 when |e| is below
// NU_tol_dist, else -2 for e > 0 and 2 for e < 0. *class2 classifies the
// same way from the curvatures on the other side of a knot line when uvA
// or uvB lies on one (the curvature may jump there), else it equals
// *class1. *status 0; 1 or 2 when A's or B's curvature failed (classes 0
// from then on). No pointer may be null.
void nu_side_srfA_srfB_tan(const double* t, int orientation, int sideA, const double* uvA, nu_surface* A, int sideB,
                           const double* uvB, nu_surface* B, int* class1, int* class2, int* status);
