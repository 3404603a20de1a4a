#pragma once
// Arc-length positions: the length from the start to a parameter, and the
// parameter (and point) at a length from the start, at a fraction of the
// total length, or at a signed distance from a parameter, on splines and
// curves. Lengths come from the per-span arc-length cache; inside a span
// straight and circular spans are located in closed form, others by an
// interpolating search on Romberg lengths.
//
// tol below NU_tol_dist is raised to it. *err is set to 0, and to 1 when a
// length computation did not converge or a closed form gave up (a result
// is still returned). Locating results: 1 found inside, 2 clamped to the
// start, 3 clamped to the end, 0 null input. Nothing goes to the error
// hook.

#include "nurbs/core/curve.h"
#include "nurbs/core/spline.h"

// Lengths from the start of the current span, the spline and the curve.
double nu_crvd_fs_sp(nu_spline* bs, double t, double tol, int* err);
double nu_crvd_fs_bs(nu_spline* bs, double t, double tol, int* err);
double nu_crvd_fs_crv(nu_curve* crv, double t, double tol, int* err);
// The parameter and point (dim doubles) at length s from the start of the
// current span, whose length is L.
void nu_crvp_fs_sp(nu_spline* bs, double s, double L, double tol, double* P, double* t, int* err);
int nu_crvp_fs_bs(nu_spline* bs, double s, double tol, double* P, double* t, int* err);
int nu_crvp_fs_crv(nu_curve* crv, double s, double tol, double* P, double* t, int* err);
// At f times the total length (fractions outside [0, 1] clamp to the ends).
void nu_crvp_fract_bs(nu_spline* bs, double f, double tol, double* P, double* t, int* err);
void nu_crvp_fract_crv(nu_curve* crv, double f, double tol, double* P, double* t, int* err);
// At the signed length d from the parameter t0; the locating status.
int nu_crvp_ad_crv(nu_curve* crv, double t0, double d, double tol, double* P, double* t, int* err);
