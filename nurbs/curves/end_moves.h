#pragma once
// Moving a spline's ends: extrapolating or cutting an end span to a new end
// parameter (Boehm's insertion of the new end m times), clamping the ends,
// extending an end to reach a point, and making two splines meet. The
// splines change in place; their forms are marked not computed and their
// boxes dropped. Nothing goes to the error hook.

#include "nurbs/core/spline.h"

// The end move on one span: P holds m + 1 control points (indices -1 ..
// m - 1, homogeneous, ncoords doubles each), K the 2m knots (indices -m ..
// m - 1, index 0 the end being moved), both passed at index 0 of the
// arrays. Afterwards the span ends at x, clamped. Returns m.
int nu_xtd_bs_comp(double* const* P, double* K, double x, int m, int ncoords);
// Moves the end (start) to x: 1 done; 0 and nothing changed unless x lies
// beyond the start (end) of the last (first) span by more than NU_tol_knot.
// Beyond the old end the end span's polynomial is extrapolated; inside it
// the span is cut. The moved end is clamped.
int nu_bs_xtd_right(nu_spline* bs, double x);
int nu_bs_xtd_left(nu_spline* bs, double x);
// nu_bs_xtd_left to a, then nu_bs_xtd_right to b; the latter's result.
int nu_bs_end_trim(double a, double b, nu_spline* bs);
// Gives the start (side -1), the end (1) or both (0) full multiplicity
// without changing the curve: 0 done; 1 bad argument; 2 the start, 3 the
// end cannot be clamped (too short a span or a multiplicity above m). A
// periodic form becomes closed.
int nu_bs_mek(nu_spline* bs, int side);
// Extends the end (end non-zero) or the start along the curve's direction
// by the distance to P and moves the new end control point onto P, keeping
// the old part's shape: 1 done; 0 for a null spline or a first derivative
// that vanishes there (the spline then unchanged).
int nu_bs_xtd_to_pt(nu_spline* bs, const double* P, int end);
// Sets p's last and q's first control point to their mean (dim
// coordinates; weights kept).
int nu_bs_align(nu_spline* p, nu_spline* q);
// Makes the end of p meet the start of q: 0 both end spans extended to the
// joint and the ends meeting there; 1 a tangent too short, 2 an end too far
// (the end control points simply moved to the midpoint); -1 different
// dimensions or a missing spline.
int nu_bs_join_ends(nu_spline* p, nu_spline* q);
