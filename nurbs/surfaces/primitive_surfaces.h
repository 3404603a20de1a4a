#pragma once
// Elementary surfaces built as NURBS surfaces and marked with their
// analytic type. New surfaces of dimension 3 owned by the caller; nothing
// goes to the error hook.

struct nu_surface;

// The plane patch with corners P0 (umin, vmin), P1 (umax, vmin),
// P1 + P2 - P0 (umax, vmax) and P2 (umin, vmax): degree 1 x 1, one span
// each way, non-rational, type 1 (plane), u over [0, |P1 - P0|] and v over
// [0, |P2 - P0|], so the parameters are edge lengths (a non-rectangular
// input gives a parallelogram). Null for a null point. O(1).
nu_surface* nu_srf_pln(const double* P0, const double* P1, const double* P2);
