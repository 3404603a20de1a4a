#pragma once
// Surfaces through families of compatible splines (same degree, spans,
// knots and rational flag, linked by next from first; not checked). The
// splines become the u iso-lines; column l of the result interpolates the
// l-th control points of the family in list order. A periodic family (first
// spline of form 2 without multiple end knots) interpolates its first n
// columns and repeats the first m at the end. The first or last column
// whose data polygon is not longer than NU_tol_dist is a pole: constant.
// Rational families give every control point of column l the weight of the
// first spline's l-th control point (columns interpolate coordinates only).
// Results are new surfaces owned by the caller, pole and form flags set.
// Single-threaded; inputs are trusted kernel records.

struct nu_spline;
struct nu_surface;

// End codes c0 (first data point of each column) and c1 (last): 2 makes the
// column splines periodic (c0 only); 3 natural end (zero second derivative);
// another non-zero code takes the end tangent from four data points, 0 from
// three (circle tangent, falling back to the chord). dbs0, dbs1 (may be
// null): splines whose l-th control point becomes the second (second-to-
// last) control point of column l.
//
// Cubic-in-v skinning with one v knot vector shared by every column: the
// averaged chord-length knots of the columns (0 .. count - 1 with uniform
// set), refined by halving spans until every column stays within tol of its
// own interpolant at three samples per span (no refinement for tol <= 0; a
// column stops refining at a span not longer than 2 NU_tol_knot, so a
// column without tangent cannot refine forever). With c0 = 2 the columns
// are periodic only from four splines on (open below).
// *err 0; 1 a column's own interpolation failed (the surface is still
// built); 2 a shared-knot column failed. Null for count < 2, a null first
// or a null err. Cost grows with columns × data points × refinements.
nu_surface* nu_srf_cub_cmp_bs_knots(int count, nu_spline* first, double tol, nu_spline* dbs0,
                                    nu_spline* dbs1, int c0, int c1, int uniform, int* err);
// The columns' own interpolants (as above, chord-length or uniform knots)
// replaced by compatible splines on one simpler knot vector, fitted by least
// squares within tol. *err 1 a column interpolation failed, 2 the fitting
// failed; null then (and for count < 2, a null first or a null err).
nu_surface* nu_srf_cub_cmp_bs_lsq(int count, nu_spline* first, double tol, nu_spline* dbs0, nu_spline* dbs1,
                                  int c0, int c1, int uniform, int* err);
// nu_srf_cub_cmp_bs_knots with chord-length knots (uniform 0).
nu_surface* nu_srf_cub_cmp_bs(int count, nu_spline* first, double tol, nu_spline* dbs0,
                              nu_spline* dbs1, int c0, int c1, int* err);

// The family joined by straight rulings: degree 1 in v with count - 1 spans,
// knots from the mean control-point distances of successive splines; row i
// holds the i-th spline's control points and weights; type NU_SRF_RULED.
// Null for count < 2 or a null first.
nu_surface* nu_srf_lin_cmp_bs(int count, nu_spline* first);
