#pragma once
// The three curves of a face/face intersection piece known only as a chain
// of intersection data points (surface/surface intersection points: 3-D
// point and unit tangent, then (u, v) and (du, dv) on each surface): the
// 3-D curve and the curves in the parameter planes of surface A and B,
// fitted stretch by stretch between consecutive points with the pullback
// fitter (jxw_xff_fit_piece) and joined end to end.
//
// The chain is read through the points' start/end codes: a stretch runs
// from a point with a negative code to the next point, whose code must be 0
// or more; when that point is not the last, its code must be positive
// (the curve leaves there) and the point after it must have a negative code
// (the curve re-enters). Plain calls on the caller's thread; nothing goes
// to the error hook.

struct nu_curve;
struct nu_srfdat;
struct nu_surface;
struct nu_xssd;

// Fits the chain from `first` to `last` (members of one point ring, last
// reached from first through next). srfA and srfB may be null: the span
// data's own surfaces are then used. A span data record whose extra slot
// names a parameter box (two (u, v) pairs, lower then upper) narrows the
// domain the fitter's first guesses are kept in, per direction, when its
// range lies strictly inside the surface's. Returns 1 on success with the
// three curves (the caller's) and the largest achieved tolerance of each;
// 1 with null curves and zero errors when first is null. Returns 0 with
// the three outputs null when a span data record is missing, a surface has
// no domain, a code breaks the rules above, the chain runs past `last`, or
// a stretch cannot be fitted (fitter result -1 or a missing curve). A
// stretch the fitter could only join by straight lines (its result 2)
// counts as fitted; its huge achieved tolerances tell the caller. Cost: one
// fitter run per stretch.
int nu_xff_fit_piece(nu_srfdat* A, nu_srfdat* B, nu_surface* srfA, nu_surface* srfB, double tol, nu_xssd* first,
                     nu_xssd* last, nu_curve** crv, nu_curve** pcrvA, nu_curve** pcrvB, double* err3d,
                     double* errA, double* errB);
