#pragma once
// The 3-D image S(c(t)) of a curve c in a surface's (u, v) space as a
// cubic spline within a tolerance, fitted by the general fitter, knots
// removed where the shape allows and straight images made lines; and the
// test whether a spline is a straight segment. Plain calls on the
// caller's thread; nothing goes to the error hook.

struct nu_ob;
struct nu_spline;
struct nu_surface;

// pcurve: a 2-D one-parameter object in the surface's (u, v); surface: a
// 3-D surface; [ta, tb] a range inside the pcurve's domain with ta < tb.
// Pa, Ta, Pb, Tb (3 doubles each, any may be null) replace the computed
// end point and end tangent (tangents are made unit). tol: the 3-D
// tolerance (at least NU_tol_dist); max_depth: the fitter's splitting
// depth. The surface is evaluated with one-sided derivatives on the side
// into which the pcurve moves. *result (cleared first) receives a new
// spline on [ta, tb], owned by the caller. Returns 0; -1 for null
// arguments, wrong dimensions, a range outside the domain or empty, a
// failed evaluation at ta, the middle or tb, or the fitter's -1 (no
// spline then); or the fitter's positive result unchanged (the spline
// exists, its knots not reduced). Cost: the fitter's, three surface and
// pcurve evaluations per tested point.
int jxw_pushforward(nu_ob* pcurve, nu_surface* surface, double ta, const double* Pa, const double* Ta, double tb,
                    const double* Pb, const double* Tb, double tol, int max_depth, nu_spline** result);

// 1 when the spline is a straight segment within tol: every inner control
// point (real coordinates) lies within tol of the line through its end
// points (the allowance grows by sqrt(NU_tol_mach) per unit of distance
// from the middle) and no farther from the middle than half the length
// plus tol; 0 when not, or when the ends coincide; -1 for a null spline or
// a dimension outside 1..16. Cost: one pass over the control points.
int jxw_is_line_segment(nu_spline* spline, double tol);

// The tidying after a fit: knots removed within tol (jxw_improve_bs), then
// a spline of degree above 1 that is straight within tol replaced (the old
// one deleted) by the degree-1 line between its first and last control
// points on the same domain. A null *spline is left alone.
void jxw_tidy_fitted_bs(nu_spline** spline, double tol);
