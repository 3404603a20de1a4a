#pragma once
// Integration over the parameter domain of a two-parameter object (a
// surface), knot span by knot span with the two-dimensional Romberg
// integrators, so that the integrand is smooth on each piece. The spans
// come through the generic two-parameter protocol (nu_domain,
// nu_span2_count, nu_span2_vector), so any surface class that fills those
// slots can be integrated. The host's abort hook is asked at the first
// span and then at every tenth.
//
// Results: 0 every span converged; 1 some span did not (it adds its last
// estimate and error, and the walk goes on, so the sums cover every span);
// 2 aborted (the sums hold the spans finished before); -1 when the object
// has no domain or spans. Nothing goes to the error hook.

#include "nurbs/core/numerical_integration.h"

struct nu_surface;

// Over the whole domain to the absolute tolerance tol.
int nu_intgr_srf(nu_surface* srf, nu_integrand_n_fn f, void* data, double tol, double* out);
// m components with their tolerance pairs.
int nu_vintgr_srf(nu_surface* srf, nu_vintegrand_n_fn f, void* data, const double* abstol, const double* reltol,
                  double* out, double* err, int m);
// Over the parameter box (umin, vmin, umax, vmax); each span gets the
// absolute tolerance scaled by its share of the box's area, and Romberg
// levels up to maxlevel (2 .. 20; the whole-domain forms above take 20).
int nu_intgr_srf_box(nu_surface* srf, const double* box, nu_integrand_n_fn f, void* data, double abstol,
                     double reltol, int maxlevel, double* out, double* err);
int nu_vintgr_srf_box(nu_surface* srf, const double* box, nu_vintegrand_n_fn f, void* data, const double* abstol,
                      const double* reltol, int maxlevel, double* out, double* err, int m);
