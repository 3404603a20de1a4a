#pragma once
// Orientation of a closed planar three-dimensional spline or curve about a
// given normal: the signed area swept by its control polygon (start point,
// the inner control points, end point) in the plane's frame. Homogeneous
// control points are divided by their weight; a weight not above 0 leaves
// the spline undecided. The current nodes are kept. No allocation.

struct nu_spline;
struct nu_curve;

// 1 counter-clockwise about N, -1 clockwise, 0 undecided, no area or not
// three-dimensional (also for null arguments).
int nu_get_3D_planar_bs_dir(nu_spline* bs, const double* N);
// The same for all splines of the curve's ring together: 0 also when a
// spline is undecided or the ring does not close.
int nu_get_3D_planar_crv_dir(nu_curve* crv, const double* N);
