#pragma once
// Local edits of splines for refitting and splitting edges: forcing a
// spline, or a curve of splines, through a point at a parameter with given
// incoming and outgoing tangent directions (a knot of full multiplicity
// there, the neighbouring control points moved onto the direction lines),
// and inserting knots where a spline's component along a vector has a
// vanishing second derivative, so that no span of it inflects. Changes the
// splines in place; nothing goes to the error hook.

#include "nurbs/core/curve.h"
#include "nurbs/core/spline.h"

// Through P at *t, arriving along D1 and leaving along D2 (dim doubles
// each, any length). 0 done, also for a null argument or a zero direction
// (nothing changed); 1 t on no spline of the curve; 2 a periodic curve or
// one whose splines do not join (nothing changed). *t snaps to a spline
// end within NU_tol_knot; at a junction both splines change (the first at
// its end, the second at its start). The curve's box is dropped.
int nu_crv_mod_ptdir(nu_curve* crv, double* t, const double* P, const double* D1, const double* D2);
// The spline's part of it: kind 0 an interior parameter, 1 the domain
// start, 2 its end (*t snaps to a knot within NU_tol_knot, the kind
// following). The knot at *t gets multiplicity m, its control point
// becomes P, and for degree above 1 the control points after it (unless
// kind 2) move onto the ray from P along D2 and those before it (unless
// kind 1) onto the ray along -D1, keeping the ratio of the legs next to
// them where that keeps the polygon no longer (degree 2 intersects the
// ray with the next leg first); the neighbouring knots get multiplicity 2
// so the change stays in the spans next to t. D1 and D2 must be unit; the
// arguments are trusted (a parameter inside the domain; the ends clamped
// for kinds 1 and 2).
void nu_bs_mod_ptdir(nu_spline* bs, int kind, double* t, const double* P, const double* D1, const double* D2);
// Inserts a knot (multiplicity 1) at every parameter inside a span where
// the second derivative of the spline's component V·X (the real, divided
// coordinates for rational splines) vanishes; returns how many were
// inserted (0 for null arguments). Rational splines of any degree up to 50
// (the span polynomials are sized by the degree; spans of a higher degree
// are left alone). O(spans · m² · dim) plus root finding.
int nu_bs_dV_inflec(nu_spline* bs, const double* V);
