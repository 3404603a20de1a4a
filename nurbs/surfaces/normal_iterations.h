#pragma once
// Second-order Newton iterations that bring a point P onto the normal line
// of a surface point: the full Hessian system of |S(u, v) - P|^2 rather
// than the tangent-plane step of the projection.

struct nu_surface;

// From (u0, v0), at most 10 steps kept inside [lower, upper] (either null:
// the surface's first or last knots); a growing step is halved, a singular
// system at a collapsed edge steps in the other direction alone. (u, v)
// receives the last parameters, S (may be null) and N the point and unit
// normal there, *e the distance from P to the normal line. 0 when P ends on
// the normal line of S (or on S); 1 when not (a foot outside the box) or
// the system is singular; -1 without convergence in 10 steps.
int nu_pt_nrm_srf_it3(nu_surface* srf, const double* P, const double* start, const double* lower,
                      const double* upper, double* uv, double* S, double* N, double* e);

// The same over the whole domain from (*u, *v), written back; S required.
int nu_pt_nrm_srf_it2(nu_surface* srf, const double* P, double* u, double* v, double* S);

// The same goal on the surface's current bi-span through the generic
// iteration driver (20 steps, 2 more once converged; the measure compares
// the tangential components of P - S with |P - S|, scaled by
// 1 / NU_tol_machsqrt). The driver's answer (0 converged, 1 not, -1 a
// singular system or vanishing partials); (u, v) written back and S
// evaluated there unless the driver failed.
int nu_pt_nrm_srf_it(nu_surface* srf, const double* P, double* u, double* v, double* S);
