#pragma once
// Trims of the high-level interface: a curve cut at a point, the piece of
// a curve between two parameters (across the closing point of a closed
// curve), and the pieces of a curve that lie inside a face.
//
// Status convention of high_level_frame.h: -1 null result address (tested
// first, then *result is cleared), -2 a null input, the codes listed per
// function, -99 a result that fails its check. Inputs are only read: the
// work is done on a curve copy, and every copy and part made on the way is
// released on every failure (the result then stays null).

#include "nurbs/core/object.h"

struct nu_face;

// The spline or curve cut at *t, or (t null) at the point of the curve
// closest to P: a new list owning the part before the cut, then the part
// after it. A parameter within NU_tol_knot outside the domain is clamped
// into it. -2 curve null, or both P and t null; -3 not a spline or curve;
// -4 no conversion; -5 no closest point; -6 the parameter lies more than
// NU_tol_knot outside the domain; -7 the cut is at the start; -8 at the
// end; -99 either part fails its check (both deleted). Cost: a copy, one
// closest-point search when t is null.
int Nu_trim_crv_pt(nu_ob* curve, const double* P, const double* t, nu_ob** result);

// The piece of the curve from t1 to t2, a new curve. When t1 equals t2
// the parameters of the curve's points closest to P1 and P2 are used. An
// open curve takes the parameters in increasing order; on a closed curve
// t2 < t1 gives the piece from t1 across the closing point to t2. -2 curve
// null; -3 no conversion to a curve; -4 t1 equals t2 and P1 or P2 is null;
// -5 the two points give one parameter (or no closest point); -6 a
// parameter outside the domain (no tolerance); -7 no piece; -99. Cost: a
// copy, two divisions, two closest-point searches when t1 equals t2.
int Nu_trim_crv_2pt(nu_ob* curve, const double* P1, const double* P2, double t1, double t2, nu_ob** result);

// The pieces of the curve that lie inside the face or along its boundary,
// the curve being broken where it crosses a boundary edge (each edge with
// its own tolerance plus the object tolerance): one new curve, or a new
// list owning several in the curve's order. A piece whose interval leaves
// the curve's domain is replaced by a copy of the whole curve. -2 curve or
// face null; -3 no conversion to a curve; -4 the breaks at the boundaries
// could not be found or a piece not classified; -5 no piece inside; -99.
// Cost: the copy, the boundary breaks, one trim per piece.
int Nu_trim_crv_face_bnd(nu_ob* curve, nu_face* face, nu_ob** result);
