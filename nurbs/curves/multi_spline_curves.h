#pragma once
// Multi-spline curves: appending, copying, combining, chaining, dividing,
// trimming, cutting out ranges, reversing and re-parametrising the ring of
// splines of a curve, and stepping over its spans. Operations that hand
// splines from one curve to another leave the giving curve empty (nbs 0,
// no splines) rather than deleting it; restructured curves get their form
// marked not computed and their box dropped. Null records give the null or
// zero result listed; nothing goes to the error hook.

#include "nurbs/core/curve.h"
#include "nurbs/core/spline.h"

// A curve of the spline's dimension holding the spline's ring; null for
// null.
nu_curve* nu_crv_bs(nu_spline* bs);
// Appends the spline's whole ring at the end of the curve (a spline outside
// a ring becomes a ring of one first); every appended spline is shifted to
// start at its predecessor's end.
void nu_crv_app_bs(nu_curve* crv, nu_spline* bs);
// A deep copy into target (its ring must be empty: a target still holding
// splines is refused with null) or into a new curve.
nu_curve* nu_crv_copy(const nu_curve* crv, nu_curve* target);
// Moves B's splines to the end of A (re-parametrised to follow A unless A's
// form is -1) and returns A; A null: a copy of B; B null: A.
nu_curve* nu_crv_combine(nu_curve* A, nu_curve* B);
// Joins two curves that meet end to start in any of the four ways (B or A
// reversed when needed): the joined curve, both *A and *B cleared (the
// emptied record destroyed); null and nothing changed when no ends meet,
// the dimensions differ or an argument is missing.
nu_curve* nu_crv_chain_up(nu_curve** A, nu_curve** B);
// The part before t as a new curve, the curve keeping the rest; null when
// t is at the start or outside the domain; the curve itself when t is at
// its end. At a junction the split falls between the splines.
nu_curve* nu_crv_div(nu_curve* crv, double t);
// A new curve for [a, b] clamped to the domain; null when nothing remains.
nu_curve* nu_crv_trim(const nu_curve* crv, double a, double b);
// A new curve of [start, a] and [b, end] keeping their parameters (form
// -1); the input is untouched.
nu_curve* nu_crv_rem(const nu_curve* crv, double a, double b);
// Reverses the direction ([s, e] becomes [-e, -s]).
void nu_crv_rev_dir(nu_curve* crv);
// nu_crv_rev_dir, then shifted back to start at the old start.
void nu_crv_dir_rev(nu_curve* crv);
// Domain [-e, -s] with the direction kept (every knot shifted by -(s + e)).
void nu_crv_rev_par(nu_curve* crv);
// bs0 shifted to start at t0, each following spline to start at its
// predecessor's end.
void nu_crv_re_par(double t0, nu_curve* crv);
// Linear change of every spline so that the curve's domain becomes [a, b];
// refused for a domain not longer than NU_tol_mach.
void nu_crv_chv_ln(nu_curve* crv, double a, double b);
// For a continuous curve of two or more splines: the spline with the
// smallest start becomes bs0. 1 when bs0 changed, else 0.
int nu_crv_set_bs0(nu_curve* crv);
// -1 with *t set to the start when below start + NU_tol_knot; 1 with *t the
// end when above end - NU_tol_knot; 0 otherwise; -2 for a null curve.
int nu_q_t_crv_e(const nu_curve* crv, double* t);
// out = [start of bs0, end of the last spline]: 0, or -1.
int nu_dom_def_crv(const nu_curve* crv, double* out);
// The non-degenerate span after (before) the current span of the current
// spline, stepping into the next (previous) spline; none past the ends of
// an open curve. 1 found, 0 none (outputs null). Cursors are not moved.
int nu_next_span_crv(nu_curve* crv, nu_spline** bs, nu_cnode** node);
int nu_prev_span_crv(nu_curve* crv, nu_spline** bs, nu_cnode** node);
// nu_bs_dim_up / nu_bs_dim_down on every spline, then the curve's
// dimension and box.
void nu_crv_dim_up(nu_curve* crv, double value);
void nu_crv_dim_down(nu_curve* crv, int index);
