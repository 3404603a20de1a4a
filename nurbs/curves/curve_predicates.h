#pragma once
// Predicates on multi-spline curves (NU_CURVE): closedness, end points and
// the periodic/closed test. A missing curve gives 0 unless a
// code is listed.

struct nu_curve;

// 1 when the start of the first spline and the end of the last one lie
// within NU_tol_dist2 (squared); 0 also for none.
int nu_q_crv_clsd(nu_curve* crv);
// Writes the start (end 0) or end (end 1) point into P: 0, or -1 for a
// curve without splines.
int nu_q_crv_soe(nu_curve* crv, int end, double* P);
// -1 with *t the start parameter when P lies within tol of the start point;
// 1 with *t the end parameter when within tol of the end point; else 0.
int nu_q_pt_on_crv_soe(const double* P, nu_curve* crv, double tol, double* t);
// 1 when the curve's end points agree (exactly, nu_q_V_equal, for tol <= 0,
// else within tol), evaluated with the curve and its end splines taken as
// open meanwhile; 0 otherwise, for a failed evaluation or no domain. The
// structural periodic test (2) is the spline's (nu_q_bsp of a spline); the
// knot tolerance is not used for curves.
int nu_q_bsp(nu_curve* crv, double ktol, double tol);
