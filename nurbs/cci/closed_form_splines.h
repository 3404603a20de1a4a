#pragma once
// Closed-form curve/curve dispatch for splines that are lines, circles or
// single conic Bezier pieces.

#include "nurbs/core/ring_records.h"

struct nu_spline;

// Resets both splines' current span to their first, classifies them (a
// line: degree 1, one span, no weights, or type LINE; a circle: type
// CIRCLE; a conic piece: one non-collinear rational quadratic span) and
// hands the pair to its closed-form solver, which appends its points to
// header's plain list with s on A and t on B. Returns the solver's answer
// (non-zero: handled), 0 for a pair without a closed form. *err 0; 2 when
// the collinearity test or the solver reported an error.
int nu_x_bs_bs_spec(nu_spline* A, nu_spline* B, nu_ccxh* header, int* err);
