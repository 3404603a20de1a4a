#pragma once
// Knot insertion without changing a spline's shape (Boehm's single-knot
// step repeated up to the wanted multiplicity), knot-only insertion for
// callers that fill the control points themselves, and the periodic form
// that keeps the wrap-around nodes consistent.
//
// mult is the multiplicity the knot is to have in the end (copies already
// present count). A knot within eps of an existing knot snaps to it and
// shares its stored double; a new value gets one new double for all its
// copies. Nothing is inserted within eps of the domain ends or outside the
// domain. Each inserted copy costs O(m) control-point combinations; nodes,
// points and knots come from the memory hooks. No error hook is called.

#include "nurbs/core/spline.h"

// Open insertion: the number of copies inserted (0 when none). The current
// node is left on the last node before the knot's run; the box is dropped.
int nu_bs_add_kn_eps(double u, int mult, nu_spline* bs, double eps);
// Periodic insertion: inserts at u (and its periodic images that the
// wrap-around nodes need); the number inserted at u.
int nu_bsp_add_kn_eps(double u, int mult, nu_spline* bs, double eps);
// Dispatch: periodic splines (nu_q_bsp 2) take the periodic insertion.
// When something was inserted and u lies in the domain, the current node
// becomes the last node whose knot is <= u, and a Bezier type (103, 104)
// becomes 0. 0 for a null spline.
int nu_bs_add_knot(double u, int mult, nu_spline* bs, double eps);
// The same dispatch with eps NU_tol_knot, leaving the current node and the
// type as the insertion leaves them.
int nu_bs_add_kn(double u, int mult, nu_spline* bs);
// Inserts knot-only nodes (control points zeroed, for the caller to fill)
// right after the last node before the knot's run: the number inserted.
int nu_bs_ins_kn(double u, int mult, nu_spline* bs);
