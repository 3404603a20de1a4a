#pragma once
// Scalar root finding on an interval: Brent's method in the form of the
// published zeroin routine (bisection safeguarding secant and inverse
// quadratic interpolation steps).
//
// The result lies within tol1 = 2 NU_tol_mach |b| + tol/2 of a root of f
// between a and b (either order). f must change sign over [a, b] (or vanish
// at an end); without a bracket the result carries no guarantee. A
// non-finite function value ends the search with NaN; the search also ends
// after 1000 evaluations with its best estimate. No allocation.

using nu_zeroin_fn = double (*)(double x, void* data);

// Evaluates both ends first and returns an end whose |f| is below
// NU_tol_mach (a before b).
double nu_zeroin(double a, double b, double tol, nu_zeroin_fn f, void* data);
// The same with f(a) = fa and f(b) = fb given by the caller.
double nu_zeroin2(double a, double b, double fa, double fb, double tol, nu_zeroin_fn f, void* data);
