#pragma once
// The form of curves and the end points of splines and curves, worked out by
// evaluating the splines (the stored flags and their setters are in
// core/form_flags.h).

#include "nurbs/core/form_flags.h"

// The start (end 0) or end (end 1) point: the end control point when that
// knot is clamped, else evaluated. 0, or -1 on failure.
int nu_set_pt_soe_bs(nu_spline* bs, int end, double* point);

// The curve's form, computed first when it is -2. crv must not be null.
int nu_get_form_crv(nu_curve* crv);
// Computes the form: -1 (stored whatever the old value) when two
// consecutive splines do not join in position (squared distance beyond
// NU_tol_dist2, scaled by a box diagonal below 1) or knot (NU_tol_knot2,
// scaled by a domain below 1); otherwise one spline's own form, or 1 when
// the last spline ends at the first's start, else 0 — stored only over -2.
// Nothing for null.
void nu_set_form_crv(nu_curve* crv);
// The curve's start (end 0: bs0's) or end (end 1: the last spline's) point;
// 0, or -1 for a curve without splines.
int nu_set_pt_soe_crv(nu_curve* crv, int end, double* point);
