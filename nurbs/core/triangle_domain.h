#pragma once
// Where a parameter pair lies on the triangle u >= 0, v >= 0, u + v <= 1,
// the domain of triangular Bezier patches.
//
// The class record's active slot takes one parameter, the way the generic
// layer calls it for one-parameter objects only; a two-parameter function
// stored there could only be reached through a wrong signature. So the
// patch's two-parameter activity is its own entry point below and its
// active slot stays empty (nu_active1 answers -1 for a patch, as for every
// two-parameter object).

#include "nurbs/core/object.h"

// With w = 1 - u - v and e = NU_tol_knot: 1 when u, v and w all exceed e
// (inside); 0 when any of them is below -e or above 1 + e (outside); 3 when
// any of them is below 0 (just outside, within e); 2 otherwise (on an edge
// or corner, within e inside). Pure; NaN counts as outside (0).
int nu_triangle_active(double u, double v);
// nu_triangle_active for a NU_TRIBEZIER object; -1 for a null object or one
// of another class.
int nu_tribezier_active(const nu_ob* tri, double u, double v);
