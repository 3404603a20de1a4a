#pragma once
// Form flags and types of splines. The form (-2 not computed, 0 open, 1
// closed, 2 closed with periodic control data) is computed on demand: every
// operation that changes geometry sets it back to -2.

#include "nurbs/core/spline.h"

// The form, computed first when it is -2. bs must not be null.
int nu_get_form_bs(nu_spline* bs);
// Computes and stores the form; single Bezier spans of degree 1 or 2 are
// always open. Nothing for null.
void nu_set_form_bs(nu_spline* bs);
nu_spline* nu_set_form_bs_invalid(nu_spline* bs);
int nu_set_form_bs_value(nu_spline* bs, int value);
// Classifies and stores ctype: one span of degree 1 LINE; one quadratic span
// PARABOLA, or by its weights ELLIPSE / HYPERBOLA; else 0. Returns it.
int nu_set_type_bs(nu_spline* bs);
// The start (end 0) or end (end 1) point: the end control point when that
// knot is clamped, else evaluated. 0, or -1 on failure.
int nu_set_pt_soe_bs(nu_spline* bs, int end, double* point);
// 1 when the spline carries procedural data (sub-structure kind 23).
int nu_q_bs_prc(const nu_spline* bs);

struct nu_curve;

// The curve's form, computed first when it is -2. crv must not be null.
int nu_get_form_crv(nu_curve* crv);
// Computes the form: -1 (stored whatever the old value) when two
// consecutive splines do not join in position (squared distance beyond
// NU_tol_dist2, scaled by a box diagonal below 1) or knot (NU_tol_knot2,
// scaled by a domain below 1); otherwise one spline's own form, or 1 when
// the last spline ends at the first's start, else 0 — stored only over -2.
// Nothing for null.
void nu_set_form_crv(nu_curve* crv);
nu_curve* nu_set_form_crv_invalid(nu_curve* crv);
int nu_set_form_crv_value(nu_curve* crv, int value);
// The curve's start (end 0: bs0's) or end (end 1: the last spline's) point;
// 0, or -1 for a curve without splines.
int nu_set_pt_soe_crv(nu_curve* crv, int end, double* point);
