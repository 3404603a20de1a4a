#pragma once
// Making surfaces laid out as a rectangular array compatible, so that
// neighbours can be merged, fitted together or blended: clamped ends,
// common degrees and rational state, consecutive parameter intervals,
// common knots along each column and row, matching weights and identical
// shared edges, and equal parameter speeds across the seams. Also the knot
// transfer between two surfaces and the pairwise compatibility of two
// surfaces. Surfaces are changed in place; a surface that is replaced (by
// degree raising) has its record's contents exchanged, so the caller's
// pointers stay valid. Nothing goes to the error hook.

#include "nurbs/core/surface.h"

// S[i][j]: n rows of count surfaces; S[i][j + 1] follows S[i][j] in u,
// S[i + 1][j] follows it in v. step 1 .. 11 runs that step; -k runs steps 1
// .. min(k, 11) in order and stops after the first that sets a status; any
// other value does nothing. *status (may be null) is 0 at the start of each
// step and else one of:
//   201 a degree above 31 is needed   202 / 203 u / v degree raising failed
//   801 a polynomial surface in a rational array (step 8)
//   1001 / 1101 u / v speeds cannot be matched (a zero derivative at a seam
//   or a ratio o t / (o² + t²) below NU_tol_dist).
// Steps: 1 clamp to the domain; 2 raise to the largest degrees; 3 all
// rational (real form) when the states differ; 4 / 5 consecutive u (v)
// intervals per column (row) from the means of starts and lengths; 6 / 7
// common u (v) knots per column (row), every surface visited; 8 weights
// scaled to match the left (lower) neighbour along the shared edge (a
// negative first weight of the first surface flips its signs); 9 shared
// edge points set to their midpoints; 10 / 11 the columns (rows) after the
// middle row's (column's) seams re-parametrised so that the u (v)
// derivative lengths agree there. Surfaces already changed by a failing
// step keep their changes. A null array or n, count below 1 do nothing.
void nu_srf_ary_compat(nu_surface*** S, int count, int n, int step, int* status);

// Inserts into dst every interior u (v) knot of src with src's multiplicity
// (nu_srf_add_knu / knv with tol: knots already in dst within tol stay);
// the number of knots inserted (0 for a null surface).
int nu_refine_srf_u(const nu_surface* src, nu_surface* dst, double tol);
int nu_refine_srf_v(const nu_surface* src, nu_surface* dst, double tol);

// Makes two surfaces compatible (steps 1 to 7 as a column of two, then as a
// row of two), discards both boxes and maps B onto A's domain. *which is 0,
// or 1 (2) when the first (second) pass failed; the pointers receive the
// surfaces either way. 0 on success, -1 on a failure; 0 with nothing
// changed for a null argument.
int nu_srf_compat(nu_surface** a, nu_surface** b, int* which);
