#pragma once
// Lines, rays and planes against planes and spheres, in closed form. Points
// and vectors have dim coordinates (2 or 3); nothing is allocated.

// The line P + lambda D against the plane through Q with normal N: 1 when
// D.N is exactly 0 (lambda untouched); else 0 with *lambda placing the
// point on the plane. No tolerance.
int nu_x_ln_pln(const double* P, const double* D, const double* Q, const double* N, double* lambda, int dim);

// The ray P + s D against the plane (Q, N): 1 with the point in out (P
// itself when P lies within NU_tol_dist of the plane along N); 0 when
// parallel (|D.N| < NU_tol_dist) and off the plane; -1 when parallel in it.
int nu_x_ray_pln(const double* P, const double* D, const double* Q, const double* N, double* out, int dim);

// The line P + s D against the sphere (centre, radius): 0, 1 (a
// discriminant within NU_tol_dist of 0: the foot of the centre) or 2 points,
// the one further along D first. D must not be zero.
int nu_x_ray_sph(const double* P, const double* D, const double* centre, double radius, double* X1,
                 double* X2, int dim);

// Two planes (P1, N1) and (P2, N2) in 3-D: 1 with a point of their common
// line and its direction N1 x N2; 0 when parallel (|N1 x N2| below
// NU_tol_machsqrt).
int nu_x_pln_pln(const double* P1, const double* N1, const double* P2, const double* N2, double* point,
                 double* direction);
