#pragma once
// Where an axis-parallel line of a surface's parameter plane crosses one
// two-dimensional spline (a pcurve). A constant-u line ("rayu") meets the
// spline at a v value, a constant-v line ("rayv") at a u value.
//
// Every routine here takes the spline as monotone in the line's coordinate
// (its control polygon never turns back), so the line crosses it at most
// once and the crossing span can be found from the control points; that is
// the callers' precondition and is not checked. Degree 1 and 2 are solved
// in closed form, higher degrees by a span search and the power-basis roots
// of one Bezier span (homogeneous, so rational splines of any degree are
// exact). Nothing is allocated above degree 10 except a scratch block; the
// spline's search hint (its current node) is restored. Failures go through
// the error hook (routine 7770, category 904; a wrong root count in the
// above/below question 6004, category 910; severity 2).

struct nu_spline;

// The spline's first and last control points S and E (real coordinates,
// the first two of them).
void nu_bs_end_pts(const nu_spline* bs, double* S, double* E);
// The lower and upper corner of the box of the spline's first and last
// control points (real coordinates, the first two of them).
void nu_bs_end_box(const nu_spline* bs, double* lo, double* hi);

// The crossing of the line u = const with the spline: 1 with the crossing's
// v and spline parameter t; 0 when the line misses the spline, or on a
// failure with *status set (1 a quadratic span before the first node, 2 a
// degenerate linear piece or a wrong root count, 3 the span search turns
// back more than twice). *status is cleared on entry. Tolerance
// NU_tol_mach10 * max(1, |u|).
int nu_x_bs_rayu_v(double u, nu_spline* bs, double* v, double* t, int* status);
// The twin for the line v = const (crossing u).
int nu_x_bs_rayv_u(double v, nu_spline* bs, double* u, double* t, int* status);

// The same crossing with its span [*ta, *tb] (the Bezier span or linear
// piece it was found in) and tolerance tol in place of the default one;
// axis 0 is the line u = x (value v), axis 1 the line v = x (value u).
int nu_x_bs_ray_span(int axis, double x, nu_spline* bs, double tol, double* value, double* t, double* ta,
                     double* tb, int* status);

// Whether the line u = const crosses the spline above the point (u, v):
// 1 when the crossing lies above v by at least NU_tol_knot, -1 when within
// NU_tol_knot of v, 0 when below it or when there is no crossing (also on
// a failure, with *status set as above). Tolerance NU_tol_knot throughout.
// The spline must be monotone in v as well: a span is answered from its end
// points whenever v lies clear of both.
int nu_q_bs_rayu_v(double u, double v, nu_spline* bs, int* status);
// The twin for the line v = const (1 when the crossing lies right of u).
int nu_q_bs_rayv_u(double v, double u, nu_spline* bs, int* status);

// The position of x against a span whose ends have line coordinates a and b
// (the spline increasing when increasing is non-zero): -2 before a by more
// than tol, -1 within tol of a, 2 beyond b by more than tol, 1 within tol
// of b, else 0 (strictly inside).
int nu_q_sp_ray_pos(double x, double a, double b, int increasing, double tol);
