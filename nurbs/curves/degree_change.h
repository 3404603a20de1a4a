#pragma once
// Raising a spline's degree without changing it, adding or removing a
// coordinate, and setting type and weight sign after a rebuild. Null
// splines do nothing; nothing goes to the error hook.

#include "nurbs/core/spline.h"

// A new spline (a ring of one) of degree m + 1 tracing the same curve:
// every knot's multiplicity grows by one, each control point is the mean
// of the m + 1 blossom values of its knot window with one knot left out.
// dim, rat and form are kept, ctype is 0. Null for a null spline, one not
// clamped at both ends, degree above 32 or more than 24 stored coordinates
// (the input is never changed). O(n m³ width).
nu_spline* nu_bs_deg_up(const nu_spline* bs);
// In place on a spline in Bezier-span form (clamped, every interior knot
// of multiplicity m, as nu_bs_Bez_spans leaves it): each segment raised by
// one degree. A spline not in that form is left alone.
void nu_bs_Bez_up_deg(nu_spline* bs);
// Raises the degree in place until it is target: 0 done (also when already
// there; nothing else then changes); -1 target below the degree; 1 the ends
// cannot be clamped; 2 null spline; 3 a target above 33 or more than 24
// stored coordinates (refused before anything changes). Ends with
// nu_set_flags_bs.
int nu_set_deg_bs(nu_spline* bs, int target);
// Appends a coordinate holding value (as stored) before the weight of every
// control point; a valid box gets [value, value] in it, a stale one is
// dropped; sub-structures go.
void nu_bs_dim_up(nu_spline* bs, double value);
// Removes coordinate index (0 .. dim - 1; the weight stays last) from
// every control point and the box; sub-structures go. An index outside
// that range, or a one-dimensional spline, is left alone.
void nu_bs_dim_down(nu_spline* bs, int index);
// ctype <- LINE (one polynomial span of degree 1), BEZIER (one Bezier
// span) or 0; a rational spline whose start weight is negative has its
// weights (its whole homogeneous points for rat -1) negated; the current
// node becomes node0.
void nu_set_flags_bs(nu_spline* bs);
