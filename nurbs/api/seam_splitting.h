#pragma once
// Splitting multi-spline curves in the convenience interface: at a
// parameter, at the curve's self-intersections, and where a curve in a
// surface's parameter space (2-D) crosses the seam lines of a closed
// direction, each piece then moved by whole periods into the surface's
// domain. The kernel's knot tolerance NU_tol_knot is the margin of every
// domain test. A split keeps the curve's shape, direction and parameters
// and keeps the caller's curve record. Nothing goes to the
// error hook. Cost: a division per split; the seam and self-intersection
// searches descend the curve's span tree.
struct nu_curve;
struct nu_spline;
struct nu_surface;

// Splits the curve at t into one more spline. 0; -1 a null holder, curve
// or spline; -2 t within margin of an end (or outside); -3 a spline after
// the first already starts at t, or the division failed.
int NUI_splitCurveTol(nu_curve** holder, double t, double margin);
// NUI_splitCurveTol with the margin 0.001.
int NUI_splitCurve(nu_curve** holder, double t);
// Splits the curve at both parameters of each of its self-intersections,
// then drops degenerate splines; the form becomes the single spline's or
// -1 (not joined). 1 when the curve meets itself, else 0 (nothing
// changed, also for a missing curve or a failed search).
int NUI_splitSelfIntersectingCurve(nu_curve** holder);
// For a 2-D spline on a surface closed or periodic in u or v whose box
// leaves the surface's domain: a new curve (*out) holding a copy of the
// spline split at the seam lines (u = U0 and U1 first, then v) where it
// crosses them, every piece moved by whole periods until the middle of
// its parameter domain lies inside the domain. The number of splits; 0
// with no curve when the surface is open in both directions or the spline
// lies inside the domain; -1 a failed search or split (nothing made); -2
// the spline is not 2-D; -3 a null argument.
int NUI_adjustPCurveToSeam(nu_surface* srf, nu_spline* bs, nu_curve** out);
// In place on a 2-D curve whose box leaves the domain of a surface closed
// in u or v: splits at every seam line u = U0 - kP and U1 + kP (and the
// same in v) across the box, then moves each spline whose box leaves the
// domain by whole periods into it. The number of splits (0 when nothing
// is needed); -1 a failed search, split or move, or a box spanning more
// than 1000 periods (refused before anything changes).
int NUI_splitPCurveAcrossSeam(nu_surface* srf, nu_curve* crv);
