#pragma once
// The 3-D curve that a parameter-space (u, v) curve traces on a surface:
// straight iso-parametric segments exactly as trimmed iso-curves of the
// surface, everything else by the span-by-span image fit; a closed (u, v)
// curve gives a closed 3-D curve when the fitted ends meet. Plain calls on
// the caller's thread; the image fit sets the fitters' process-wide
// backward flag, so no other fit may run meanwhile.

struct nu_curve;
struct nu_surface;

// srf: a 3-D surface; uv: a curve of dimension 2 (the surface's u and v);
// tol: the fitting tolerance. Each spline of uv in turn: a degree-1 spline
// of one span whose two control points share u (within NU_tol_knot) gives
// the iso-curve at that u trimmed to the v range, reversed when v falls,
// over the spline's own domain (likewise for a shared v); a failed
// extraction gives nothing. Any other spline goes to nu_crv_fit_bs_uv.
// When uv is closed (form 1, computed when not yet known) and the result
// open, ends within the closing tolerance (squared distance at most 1e-4
// times the squared box diagonal when that is below 1, else 1e-4) are
// clamped and moved to their midpoint, and the result is closed. Returns
// a new 3-D curve (possibly without splines); null only for a null
// surface or curve. *status (may be null): 0; 1 when an image fit
// reported; 2 when the result is not closed (form below 1), whether or
// not uv was. Cost: one iso-curve extraction or one image fit per spline.
nu_curve* nu_crv_srf_xyz_uv(nu_surface* srf, nu_curve* uv, double tol, int* status);
