#pragma once
// A tensor-product surface whose control net combines the control points
// of a u-spline and a v-spline through a caller's function (surfaces of
// revolution, translational and scaled sweeps are built this way).

#include "nurbs/core/surface.h"

// Combines the i-th control point of su with the j-th of sv.
// fn(data, Pu, Pv, out) gets both points as the splines store them (weight
// included when rational) and writes the first three coordinates of point
// (i, j); data is passed through.
using nu_srf_aff_fn = void (*)(void* data, const double* Pu, const double* Pv, double* out);

// A new 3-D surface (owned by the caller, nu_db_srf) with su's degree,
// spans, form and knots in u and sv's in v, whose point (i, j) is fn's
// output. ratu (ratv) is 1 when su (sv) is rational; the weight of (i, j)
// is Pu_i's, Pv_j's or their product as one or both are rational; a
// non-rational result has none. Pole and form flags are recomputed. Null
// when either spline or fn is null or the build fails. O(points) calls.
nu_surface* nu_srf_aff(nu_spline* su, nu_spline* sv, nu_srf_aff_fn fn, void* data);
