#pragma once
// Quadratics and the real roots of polynomials in an interval. Polynomials
// are coefficient arrays in ascending powers (degree + 1 values). Roots are
// written in ascending order; the caller's array holds at least degree
// values.

// Unit root directions (x, y), x >= 0, of a x² + b x y + c y² = 0: -1 all
// coefficients negligible, 0 no real root, 1 one (double) direction, 2 two.
int nu_slv_quad_hom_tol(double a, double b, double c, double tol, double* r1, double* r2);
int nu_slv_quad_hom(double a, double b, double c, double* r1, double* r2);
// Real roots of a x² + b x + c, ascending: -1 identically zero, else 0..2.
int nu_quad_zero(double a, double b, double c, double* roots);
double nu_horner1(const double* p, int degree, double x);
// 1 when v > tol, -1 when v < -tol, else 0.
int nu_sign_tol(double v, double tol);
// Roots in [a, b] (each end counted only when its flag is set), by
// recursion on the derivative: the count, or -1 for a zero polynomial.
int nu_ply_zero(const double* p, int degree, double a, int include_a, double b, int include_b,
                double* roots);
// The same by the full derivative sequence: the count, or -1 for a zero
// polynomial or a failed allocation.
int nu_ply_zero_x(const double* p, int degree, double a, int include_a, double b, int include_b,
                  double* roots);
// 1 when the polynomial has a root within NU_tol_knot of x. Degrees above 33
// are refused (0).
int nu_q_ply_zero(const double* p, int degree, double x);
