#pragma once
// Approximating a stretch of a curve by one 3-D spline of a chosen degree:
// the curve is a 3-D spline, or a 2-D spline in the (u, v) parameters of a
// surface whose image on the surface is approximated. The stretch is cut at
// its corners; each piece is sampled until its gaps are flat, fitted by
// chord-weighted least squares whose sample parameters are moved to their
// closest points on the fit, its spans split and merged by deviation, its
// knots spread so that every span carries about the same error, and its span
// count searched between one that meets the tolerance and one that does not;
// the pieces are joined. Plain calls on the caller's thread.

struct nu_spline;
struct nu_surface;

// Fits [t0, t1] of bs (clipped to bs's domain), or of its image on srf when
// srf is given, by a non-rational 3-D spline of the given degree within tol.
// *out is set to null first. -1 when srf is null and bs is not 3-D, srf is
// given and bs is not 2-D, the degree is below 1, tol is not positive, the
// stretch misses the domain or is shorter than NU_tol_knot times its
// length, or a piece cannot be fitted; then *out stays null. Otherwise 0
// when every piece met tol, 1 when one did not (its best fit is used), and
// *out receives a new spline that starts and ends at the curve's ends and is
// tangent to it there; deviations are measured from the curve's samples to
// their closest points on the fit. A piece whose ends meet (same point and
// unit tangent) is fitted closed instead: its first and last control points
// are one point, on the plane through the curve's start across its tangent,
// and the fit is tangent to the curve there. Pieces end at the corners of the
// curve (interior knots where it, or its image, is not tangent-continuous,
// and crossings of the surface's knot lines of full multiplicity where the
// image turns) and are joined into one spline. bs is not changed. Cost per
// piece: up to 5 adaptive passes and 20 span counts of about 18
// least-squares solves each over some (3p + 7)/2 samples per span; the search
// tries at most 1000 spans.
int nu_fit_bs_to_bs_on_srf(nu_surface* srf, nu_spline* bs, double t0, double t1, double tol, int degree,
                           nu_spline** out);
