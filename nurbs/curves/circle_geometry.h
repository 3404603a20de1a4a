#pragma once
// Small plane geometry shared by the line, circle, conic and interpolation
// builders: the meeting point of two rays, the circle through three points,
// the centre and radius of curvature, and the parameter length the kernel
// gives a rational quadratic piece. Points are arrays of dim doubles
// (dim 2 or 3); normals always have 3. Nothing here allocates.

struct nu_spline;

// The midpoint of the closest points of the lines P0 + s D0 and P1 + t D1
// (unit directions) into X: 1 when the lines are not parallel and those
// points lie within NU_tol_dist of each other, else 0.
int nu_x_ray_ray(const double* P0, const double* D0, const double* P1, const double* D1, double* X,
                 int dim);
// The circle through P0, P1, P2 (run in this order, turning in the negative
// sense about N): centre (dim), radius, unit normal N (3). 0 ok; 1 or 2 a
// zero chord (centre = P0); 3 collinear points; 4 the chord bisectors do
// not meet (centre the midpoint of their closest points). The radius is 0
// unless the result is 0 or 4.
int nu_cir_CrN_3pt(const double* P0, const double* P1, const double* P2, int dim, double* centre,
                   double* radius, double* N);
// Centre and radius of curvature from the point P and the first two
// derivatives D1, D2: 0 ok; 1 the curvature is too small (a straight
// piece; outputs untouched); 2 a zero derivative (radius 0, centre P).
int nu_cen_rad_der(const double* P, const double* D1, const double* D2, double* centre,
                   double* radius, int dim);
// nu_cen_rad_der at the spline's parameter t; 3 for a null spline.
int nu_cen_rad_bs(nu_spline* bs, double t, double* centre, double* radius);
// The two-chord length of the rational quadratic piece A, M (weight w), B:
// |A - Q| + |Q - B| with Q the piece's middle point.
double nu_fn_conic_dt(const double* A, const double* M, const double* B, double w, int dim);
