#pragma once
// Small queries of the convenience interface on splines and surfaces:
// knot and control-point multiplicity at a parameter, spans of non-zero
// length, uniform knots, whether weights really differ from 1, whether
// two rational splines carry the same weights and whether a spline is
// really closed. The functions that take an object accept a spline, a
// surface or a face (its surface); direction 0 is u, 1 is v, ignored for
// splines. Knots compare within the interface's knot tolerance, control
// points within its object tolerance (tolerances.h). Nothing allocates
// and nothing goes to the error hook. Cost: linear in the nodes of one
// row or column (all control points for the rationality test).

#include "nurbs/core/object.h"

struct nu_spline;

// The multiplicity of the knot at t (the run of nodes sharing its double);
// 0 when no knot lies within the knot tolerance of t, t lies outside the
// domain widened by it, or the object is of another class.
int NUI_knotMultiplicity(nu_ob* ob, double t, int dir);
// The number of coincident consecutive control points from the first node
// whose knot is not below t - knot tolerance; 0 when that node's point
// coincides with the one before (the run starts earlier) or the object is
// of another class; -1 when t lies outside the widened domain.
int NUI_cvMultiplicity(nu_ob* ob, double t, int dir);
// The spans of the domain longer than the knot tolerance (along u or v for
// a surface); 0 for another class.
int NUI_numNonZeroSpans(nu_ob* ob, int dir);
// 1 when every span from node0 to noden has the first span's length within
// the knot tolerance (a multiple interior knot is non-uniform); 0
// otherwise, with fewer than two non-zero spans or for another class.
int NUI_areKnotsUniform(nu_ob* ob, int dir);
// 1 when the object is flagged rational and some weight differs from 1 by
// more than 0.0001; else 0.
int NUI_isReallyRational(nu_ob* ob);
// 1 when both splines have the same span count, degree and dimension and,
// unless both are polynomial, their weights (1 for a polynomial one) agree
// within 0.0001 node by node from node0; else 0 (also for null).
int NUI_areRationalTheSame(nu_spline* a, nu_spline* b);
// 1 when the spline's form is closed or periodic or its end point lies
// within the interface's distance tolerance (1e-6) of its start in each of
// the first three coordinates; else 0 (also for null or a failed
// evaluation).
int NUI_isCurveReallyClosed(nu_spline* bs);
