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
// The nodes of the splines whose form nu_set_form_bs has worked out on the
// calling thread, in all since it started: what working out forms costs
// (each walks the whole spline).
long long nu__bs_form_nodes();
nu_spline* nu_set_form_bs_invalid(nu_spline* bs);
int nu_set_form_bs_value(nu_spline* bs, int value);
// Classifies and stores ctype: one span of degree 1 LINE; one quadratic span
// PARABOLA, or by its weights ELLIPSE / HYPERBOLA; else 0. Returns it.
int nu_set_type_bs(nu_spline* bs);
// 1 when the spline carries procedural data (sub-structure kind 23).
int nu_q_bs_prc(const nu_spline* bs);

struct nu_curve;

// Mark a curve's form as not computed, or store a value; the curve's form is
// worked out in curves/curve_form.h.
nu_curve* nu_set_form_crv_invalid(nu_curve* crv);
int nu_set_form_crv_value(nu_curve* crv, int value);
