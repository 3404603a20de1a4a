#pragma once
// The cross-boundary derivative of a surface along one side of its
// parameter domain, as a spline over the side's varying parameter.

struct nu_spline;
struct nu_surface;

// A new polynomial spline of the surface's dimension, with the surface's
// knot structure along the side (u for sides 0 and 2, v for 1 and 3; side
// 0 v-min, 1 u-max, 2 v-max, 3 u-min), whose values point along the
// surface's derivative across that side into the surface (Sv on side 0,
// -Su on side 1, -Sv on side 2, Su on side 3; unnormalised). Its control points are
// the (weighted) differences of the row next to the side minus the side's
// row; when a rational surface's weights differ between the two rows the
// result is the numerator w dP - dw P of the rational derivative (degree
// doubled, Bezier-span form). Null for a null surface, a side above 3 or a
// failed build; the caller owns the result. The surface is left as it was
// (its rational flags are cleared only while the result is built).
// O(control points of the side).
nu_spline* nu_bs_srf_side_tan(nu_surface* srf, unsigned side);
