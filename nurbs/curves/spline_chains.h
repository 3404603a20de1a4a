#pragma once
// Spline-level operations of multi-spline curves: shifting and reversing a
// spline's parameter, merging a spline onto the end of another, and
// splicing and copying rings of splines. Nothing goes to the error hook.

#include "nurbs/core/spline.h"

// Shifts every knot so that the domain starts at t0; sub-structures go.
void nu_bs_re_par(double t0, nu_spline* bs);
// Reverses the direction: knots reversed and negated ([a, b] becomes
// [-b, -a]), control points reversed, the current node node0. 0; -1 null;
// -2 for n < 1.
int nu_bs_rev_dir(nu_spline* bs);
// nu_bs_rev_dir, then shifted back to start at the old start.
int nu_bs_dir_rev(nu_spline* bs);
// Appends *B to A: B's start moved onto A's end parameter and its weights
// scaled to A's end weight; both joint ends are clamped first (the curves
// unchanged); A's last control point stays, B's first goes. B is destroyed
// and *B cleared; A's type becomes 0, its sub-structures go and its form is
// marked not computed. Degree, rat and dimension must agree and the ends
// meet (callers establish it); otherwise nothing happens.
void nu_bs_merge_no_form(nu_spline* A, nu_spline** B);
// nu_bs_merge_no_form, then A's form; 0 for a missing argument.
int nu_bs_merge(nu_spline* A, nu_spline** B);
// Merges when A's end meets B's start (NU_tol_dist2) and both are open
// with the same degree and rat: the merged form; -1 the ends meet but
// degree or rat differ; -2 missing arguments, different dimensions, ends
// apart, or a closed or periodic spline. Refusals change nothing.
int nu_bs_tmerge(nu_spline* A, nu_spline** B);
// Splices B's ring after A's ring (no counting, no re-parametrisation).
void nu_bs_app_bsl(nu_spline* A, nu_spline* B);
// A copy of the whole ring starting at bs (nu_bs_copy each, in order): the
// copy of bs; null for null.
nu_spline* nu_bsl_copy(const nu_spline* bs);
