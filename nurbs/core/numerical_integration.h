#pragma once
// Romberg integration: trapezoid sums on grids that halve at every level,
// improved by Richardson extrapolation. The integrand gets the caller's
// data pointer, which the integrators never look into; the point handed to
// an n-dimensional integrand is the integrator's own array, valid during
// the call only. Each call keeps its own working state (reentrant).
// Nothing goes to the error hook.

using nu_integrand_fn = double (*)(double t, void* data);
using nu_integrand_n_fn = double (*)(const double* x, void* data);
using nu_vintegrand_n_fn = int (*)(const double* x, void* data, double* out);

// The integral of f over [a, b] to the absolute tolerance tol (raised to
// NU_tol_mach): 0 converged (from level 2 on, two extrapolations agree
// within tol); 1 not converged after 20 levels (2^19 intervals), *out then
// holds the last estimate. Level k costs 2^(k-1) new evaluations.
int nu_integ_fn(nu_integrand_fn f, void* data, double a, double b, double tol, double* out);
// The integral over the box [lo, hi] of n <= 5 dimensions: converged when
// the error estimate is within abstol or reltol (raised to NU_tol_mach10)
// times the value; from level 5 a stagnant error also counts. 0 converged,
// 1 the maximum level (2 .. 20; smaller is taken as 2) reached. *out and
// *err hold the last estimate and its error either way. Each level costs
// 2^n times the previous one.
int nu_integ_fn3(nu_integrand_n_fn f, void* data, const double* lo, const double* hi, int n,
                 double abstol, double reltol, int maxlevel, double* out, double* err);
// The same for m <= 15 components with a tolerance pair per component: 0
// when every component converged; 1 at the maximum level or when every
// component stagnated.
int nu_vsum_Romberg3(nu_vintegrand_n_fn f, void* data, const double* lo, const double* hi, int n, int m,
                     const double* abstol, const double* reltol, int maxlevel, double* out, double* err);
