#pragma once
// The 3-D image of a parameter-space spline on a surface (or on its offset
// surface), fitted span by span with the rational cubic fitter; without a
// surface the spline itself re-fitted as a chain of conics. Plain calls on
// the caller's thread; they set the fitters' process-wide backward flag,
// so no other fit may run meanwhile.

struct nu_curve;
struct nu_spline;
struct nu_surface;

// bs: a (u, v) spline (dimension 2, or 3 with the third coordinate
// ignored by the surface). Knots are first inserted into bs (its shape
// unchanged) where it turns in u or in v, so each span is monotone; then
// each span of non-zero length [e, f] (knot steps shorter than NU_tol_knot
// absorbed by the span that follows) becomes one piece over [e, f]: on a
// planar surface (type 1) a linear span maps to the straight line between
// its end points' images, any other span is fitted within tol to
// S(u(t), v(t)) (+ offset N(u, v) for a non-zero offset; (u, v) clamped
// into the domain in open directions); a span whose image is a single
// point gives nothing. Without a surface each span is fitted by conics in
// the plane (in 3-D the plane z = const). Pieces joining with tangent
// continuity are merged; the curve's form is left to be computed.
// Returns the new curve, or null (and *status 2) when nothing was fitted,
// or null for a null spline or one whose form cannot be computed.
// *status 0; 1 a turning-point search or insertion failed (the spans are
// then fitted as they are); 2 a span's fit reported.
nu_curve* nu_crv_fit_bs_uv(nu_spline* bs, nu_surface* srf, double tol, double offset, int* status);
