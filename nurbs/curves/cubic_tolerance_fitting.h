#pragma once
// Cubic fitting within a distance tolerance: a cubic spline with few spans
// through the ends of a point list (open or closed) or of a sampled spline,
// refined by a knot in the middle of every span that strays from the data.
//
// The reference is the cubic interpolant Q of the data (cubic_interpolation.h);
// the result R is a non-rational cubic (ctype 0) on Q's domain whose knots
// are a uniform start refined by halving. R interpolates its guide points
// (the data's end points and Q at R's interior knots) with the end
// directions of Q's control polygon. A span of R passes when, at every
// knot of Q inside it, the plane through Q's point normal to Q's tangent
// cuts the span within tol of that point. Passes repeat until none adds a
// knot; when R reaches Q's span count Q itself is returned (not an error).
//
// Start: N data points give k interior spans (N <= 10: 1, or 2 closed;
// <= 100: 3; <= 1000: 7; else 15), so R starts with k + 1 spans. Cost per
// pass O(Q's spans) span tests; at most Q's span count passes. The host's
// abort hook is asked once per pass: an abort ends with null. Records
// belong to the caller; nothing goes to the error hook. Data are trusted.

#include "nurbs/core/spline.h"

struct nu_curve;
struct nu_cp_list;

// 1 when the one-span power-form P (ctype 101, its knots [s, e] in Q's
// parameter) stays within tol of Q at each of Q's knots strictly inside
// (s, e), tested coarse to fine; 0 at the first miss (also for a zero
// tangent of Q). With no knot of Q inside, 1 without evaluating. Moves
// Q's current node.
int nu_bsP_fits_bsQ(nu_spline* P, nu_spline* Q, double tol);

// The open fit of the list (end codes a, b with tangents T0, T1 and the
// knot type as for nu_bs_cub_intp_cpl). Null for a null list or fewer than
// two points, a failing interpolant (null), a zero end direction (status
// 3) or an abort. *status 0; 1 the interpolant reported a degenerate set-up
// (the fit goes on); 2 a solve reported a pivot problem (the fit goes on).
nu_spline* nu_bs_cub_fit_cpl(const nu_cp_list* list, double tol, const double* T0, int a,
                             const double* T1, int b, unsigned knot_type, int* status);
// The same with chord-length knots.
nu_spline* nu_bs_cub_fit_pts(const nu_cp_list* list, double tol, const double* T0, int a,
                             const double* T1, int b, int* status);
// The open fit held by a new one-spline curve.
nu_curve* nu_crv_cub_fit_cpl(const nu_cp_list* list, double tol, const double* T0, int a,
                             const double* T1, int b, unsigned knot_type, int* status);
// The periodic fit (form 2) of a closed list (its last point repeats the
// first); null for a null list of 3 points or fewer, a failing interpolant
// or an abort. *status as for the open fit.
nu_spline* nu_bsp_cub_fit_cpl(const nu_cp_list* list, double tol, unsigned knot_type, int* status);

// A cubic fit of any spline: N samples at equal parameter steps over its
// domain (N = 17 for tol > 0.1, 1025 for tol < 1e-4, else the integer part
// of 0.5 / tol), consecutive duplicates dropped, then the open fit (form
// <= 0) or the periodic fit (closed forms). Two distinct samples give a
// straight line. Null for a null spline, tol <= 0, or with *status 1 fewer
// than two distinct samples; *status 2 when the fit reported a status.
nu_spline* nu_cub_bs_fit(nu_spline* bs, double tol, int* status);

// A cubic within tol of count points (dim values each, caller's arrays)
// by least squares on a fixed knot vector, refined as above: R of n spans
// on Q's domain (uniform knots, or spaced as the n + 1 increasing values v
// when v is not null), fitted through the first and last points along T0
// and T1 when given (may be null) with smoothing weight smooth / 2. Null
// with *status 1 (dim <= 0, count <= 1, no points, n <= 0), 2 (no
// interpolant) or 3 (no spline); R unfitted with 4 (v's ends within
// NU_tol_knot); R as last fitted with 5 (the least-squares set-up failed)
// or 6 (a span could not be converted); Q with 7 once R has more than Q's
// span count plus one. Null on an abort.
nu_spline* nu_bs_cub_fit_lsq_pts(int dim, int count, double** pts, const double* T0, const double* T1,
                                 double tol, double smooth, int n, const double* v, int* status);
