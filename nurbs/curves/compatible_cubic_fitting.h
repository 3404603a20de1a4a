#pragma once
// Compatible cubic fitting and interpolation of point sets: cubic splines
// of several point lists (or grid rows) that share one knot vector, so that
// a bicubic surface can be built across them.
//
// Both operations start from a common knot vector, fit the first set,
// halve every span that misses its set (inserting the knot into every
// spline built so far, and a point into every set), move on to the next
// set with the knots reached, and finally re-solve the earlier splines on
// the final knots. Each result is a non-rational cubic of its set's
// dimension, open (form 0) or periodic (form 2 when the start type is 2).
// The splines are linked in a circular next/prev ring in input order and
// the first is returned; the caller destroys them (nu_db_bs_loop).
//
// Direction lists are chains of point records (linked by next) whose
// coordinate array is a direction vector, or null for none; entry i
// belongs to set i (row i, or column i for the cross directions). A null
// chain gives no directions.
//
// End types are those of the cubic interpolation (cubic_interpolation.h):
// 2 periodic (the whole operation is then periodic, the sets closed: the
// last point repeats the first), 3 a natural end, others as given there.
//
// Refinement is bounded: it stops with status 8 and null when a span that
// keeps missing can no longer be halved (its middle lies within
// NU_tol_knot of a knot) or a spline would get more than 4 N + 16 spans (N
// the largest set size); an abort of the host ends with status 9 and null.
// Other failures give null with the status of the interpolation routine
// that reported it. The abort hook is asked once per pass. Cost per pass
// O(total points) span tests. Data are trusted.

#include "nurbs/core/spline.h"

struct nu_cpl_list;
struct nu_sp_array;
struct nu_cpoint;

// Fits every list of the list of lists within tol (absolute distance of
// each list's data points to its spline, along the interpolant's normal
// planes). A list with a start (end) direction is interpolated with that
// tangent (type -2); otherwise with type a (b). The knots run from 0 to the
// mean length of the lists' interpolants. Start spans by the largest list
// size N: 1 for N < 2, 2 for N < 10, 4 for N < 100, 8 for N < 1000, else
// 16; at least 4 when a is 2.
nu_spline* nu_bs_cmp_cub_fit_pts(const nu_cpl_list* lists, double tol, const nu_cpoint* start_dirs,
                                 const nu_cpoint* end_dirs, int a, int b, int* status);

// Interpolates the rows of the grid with common knots (the mean knot steps
// of the rows' own interpolants). With x > 0 a span is halved, and a point
// added to every row in the middle of the corresponding data interval,
// while the common knots take the span farther than x times its data
// interval's parameter length from the row's own interpolant (tested at
// three samples). With last-row (first-row) cross directions, one per
// column (null entries estimated from the last (first) two to four rows),
// a spline of tangent handles P -+ (|P - Q| / 3) direction is built with
// the rows and returned through *last_handles (*first_handles); null
// there otherwise. Status 5 and null when a handle direction cannot be
// estimated (coinciding rows).
nu_spline* nu_bs_cmp_cub_rintp(const nu_sp_array* grid, double x, const nu_cpoint* start_dirs,
                               const nu_cpoint* end_dirs, int a, int b, const nu_cpoint* first_row_dirs,
                               const nu_cpoint* last_row_dirs, nu_spline** first_handles,
                               nu_spline** last_handles, int* status);
