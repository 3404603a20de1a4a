#pragma once
// Seams of closed surfaces: whether a curve meets the domain edge where a
// closed direction's parameter starts and ends, and turning a cylinder,
// cone or sphere about its own axis so that its seam lies across the axis
// from the curve. Plain calls on the caller's thread; nothing goes to the
// error hook.

struct nu_curve;
struct nu_surface;

// 1 when the curve (3-D) meets the seam edge of the surface within tol
// (raised to NU_tol_dist) at a pair of points closest on both: which 0 the
// seam u = umin, 1 the seam v = vmin. 0 otherwise, also for null input or
// a collapsed side. Cost: one curve/curve intersection.
int nu_srf_check_seam(nu_surface* srf, int which, nu_curve* curve, double tol);

// Turns the surface so that the seam the curve meets moves to the side of
// the axis opposite the mean of 20 curve points: 0 when the surface is not
// closed, the curve meets no seam, or the surface is a plane; 1 when the
// seam was turned and the curve no longer meets it; -1 when it still
// meets it (the turn stays), when the curve's mean lies on the axis, for a
// torus or when an evaluation fails (nothing turned); -2 for any other
// surface type.
int nu_srf_shift_seam(nu_surface* srf, nu_curve* curve, double tol);
