#pragma once
// Work on a filled tolerant curve/curve list (dropping the inside of
// coincident runs, moving entries to closer places) and the same-curve
// tests built on the tolerant intersection: whether two splines coincide
// within a tolerance over all of the first, and in which direction.
// Plain calls on the caller's thread.

#include "nurbs/core/intersection_headers.h"

struct nu_spline;

// Removes every interior entry of a coincident run: an entry with from =
// to = 0 whose neighbours are joined to it (predecessor to = 0, successor
// from = 0, both with both foot flags set) and whose s and t lie more than
// NU_tol_knot from the ends of their curves. The first and last entries
// always stay; lists of fewer than three entries are left alone. Null
// header accepted.
void nu_clean_Hcc_eps1(nu_xcc_header* hdr);

// For each entry farther apart than NU_tol_dist: its point on A is
// projected onto B's first spline and that foot back onto A's first
// spline; the new pair is kept when it is closer, and the step repeated
// while it gains more than a quarter. Entries within NU_tol_dist are not
// touched. Null header accepted.
void nu_improve_Hcc(nu_xcc_header* hdr);

// Sorts the list along A (whole entries), folds neighbours whose points on
// both curves agree within 1e-10 (the later one keeps the set knot and
// foot flags), decides from and to of each entry by the distances of the
// entries at the same and at the neighbouring parameter (wrapping around a
// closed or periodic A), removes entries farther apart than eps, marks the
// ends of an open A undetermined and recomputes the entry flags. *err is
// that of nu_ccxd_prop; untouched for fewer than two entries. Null header
// accepted.
void nu_clean_Hcc_eps2(nu_xcc_header* hdr, int* err);

// 1 when spline Q coincides with spline P within eps over all of P and
// runs the same way, -1 when it runs the other way, 0 otherwise (also on
// any failure). *err receives the status of the inner tolerant
// intersection. Both splines are taken out of their rings for the call and
// put back, with their current span nodes, before it returns; they must
// not be used elsewhere meanwhile.
int nu_bs_eq_dir_eps(nu_spline* P, nu_spline* Q, double eps, int* err);

// As nu_bs_eq_dir_eps; *maxd receives the largest distance met (between
// P's middle and its foot on Q, the matched ends and the entries of the
// inner intersection).
int nu_bs_bs_max_d(nu_spline* P, nu_spline* Q, double eps, double* maxd, int* err);
