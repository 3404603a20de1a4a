#pragma once
// The parameter-plane curve of a straight 3-D segment on a planar
// quadrilateral (a bilinear patch whose four corners lie in one plane).
// The patch's points on the segment's line satisfy, in normalised
// parameters (a, b) on the unit square, cU a + cV b + cW a b = cT, so one
// parameter is a rational linear function of the other: the curve is a
// rational quadratic whose u (or v) coordinate runs linearly with the
// curve parameter. On a parallelogram (cW = 0) it is a straight line.

struct nu_curve;
struct nu_surface;

// The curve in srf's parameter plane, on [t0, t1], from uvs to uve, whose
// image is the segment from Ps to Pe (uvs and uve the parameters of Ps and
// Pe). The form in u or in v is chosen by the larger smallest denominator;
// the curve is re-parametrised so that the segment's 3-D midpoint sits at
// (t0 + t1) / 2. Returns a new one-spline curve of dimension 2 (the
// caller's), or null when srf is not a PLNQUAD, the segment crosses the
// line where both forms' denominators vanish (outside the straight-line
// exception) or the segment's midpoint is not on the surface within
// NU_tol_dist. Constant cost plus one point location on the patch.
nu_curve* nu_pcrv_lin_plnq(nu_surface* srf, const double* Ps, const double* Pe, double t0, double t1,
                           const double* uvs, const double* uve);
