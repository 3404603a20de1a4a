#pragma once
// Newton iterations for the parameter where a curve lying on a surface
// (given by its curve in the surface's parameter space) crosses a plane.

struct nu_curve;
struct nu_spline;
struct nu_surface;
struct nu_srfdat;

// Curve c (dimension 2, mapping t to (u, v)) on srf against the plane
// through P with unit normal N: f(t) = (P - S(c(t))).N driven below tol by
// Newton steps from *t within the curve's range. A step past an end goes
// to that end; from the end itself a closed or periodic curve wraps once to
// the other end, an open one fails. From the 14th and 15th step the search
// restarts at the range's ends; after 5 steps a sign change of f is
// bracketed and solved. Returns the steps used (positive: converged), 0 on
// failure (a zero derivative, more than 16 steps). *t, uv and the record's
// P, Pu, Pv (and N, when the normal exists) are written at the final t in
// every case. No allocation.
int nu_x_pecrv_pln_it(nu_surface* srf, nu_curve* crv, double* t, const double* P, const double* N, double* uv,
                      nu_srfdat* record, double tol);

// The same for a single spline (its knot range): a step past an end goes to
// the end, and from the end to the other end, any number of times. On
// failure returns 0 and writes neither *t, uv nor the record.
int nu_x_pebs_pln_it(nu_surface* srf, nu_spline* bs, double* t, const double* P, const double* N, double* uv,
                     nu_srfdat* record, double tol);
