#pragma once
// A spline, or its current span, against a plane: a guarded Newton
// iteration on f(t) = (P - X(t)).N with a bracketed fallback. Splines of
// any dimension up to 3 and any rational form; nothing is allocated.

struct nu_cpoint;
struct nu_spline;

// The whole spline against the plane through P with normal N, starting at
// *t: the number of iterations used (1 to 17) with *t moved onto the plane
// (|f| < tol) and point (the spline's dimension) the spline point there;
// 0 with *t unchanged and point the spline point at the start *t when the
// tangent runs parallel to the plane (|X'.N| below NU_tol_machsqrt), an
// evaluation fails, or 17 iterations do not converge. Steps leaving the
// domain are halved at its ends; iterations 15 and 16 restart from the
// domain's upper and lower end; from iteration 6 on, a sign change of f
// between two iterations is settled by nu_x_bs_pln_z.
int nu_x_ebs_pln_it(nu_spline* bs, double* t, const double* P, const double* N, double* point, double tol);
// The same on the spline's current span extended beyond its knots (in
// power basis for POWER and POWER01 splines); the current node is restored.
int nu_x_esp_pln_it(nu_spline* bs, double* t, const double* P, const double* N, double* point, double tol);
// The current span, taking the evaluated parameter as soon as |f| < tol
// (before any step): on success the point and first derivative at *t are
// left in the caller's evaluation chain (two records, see nu_set_cp1); on
// failure nothing is written. The current node is restored.
int nu_x_sp_pln(nu_spline* bs, double* t, double tol, const double* P, const double* N, nu_cpoint* chain);

// The root of f between ta and tb, where fa and fb are f at the ends and of
// opposite signs, by nu_zeroin2 (power-basis evaluation for POWER and
// POWER01 splines, the whole spline otherwise).
double nu_x_bs_pln_z(nu_spline* bs, double ta, double tb, double fa, double fb, const double* P, const double* N,
                     double tol);
