#pragma once
// Refining curves at given parameters and giving several curves the same
// junction parameters. Nothing goes to the error hook.

#include "nurbs/core/curve.h"

// Divides the curve's splines at the values (ascending) that lie inside a
// spline by more than tol (a negative tol: NU_tol_knot, times the domain
// length when that exceeds 1): 0, or ~i for the value at which a division
// failed (the divisions before it stay).
int nu_crv_refine(nu_curve* crv, double tol, int n, const double* values);
// Gives every curve the merged set of junction parameters (curves whose
// domains differ are re-parametrised to [0, 1] first): 0; ~i for a missing
// curve i (~0 for a missing array) or a refinement failing on curve i.
int nu_crv_compat_nbs(int count, nu_curve** curves);
// Gives the curves the same junctions (nu_crv_compat_nbs, whose non-zero
// result is returned), then makes corresponding pieces compatible (one
// degree, rational form, domain and knot vector: nu_bs_compat_eps with
// 0.5 NU_tol_knot max(1, length of the first curve)): the last curve's
// piece gathers the knots of every other piece, then a second sweep hands
// the union to each. Boxes and forms are marked stale. 0 done; 1 when some
// pair failed (the pieces before it stay changed).
int nu_crv_compat(int count, nu_curve** curves);
