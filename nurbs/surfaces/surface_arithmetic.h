#pragma once
// Control-net arithmetic of two surfaces of one structure (same degrees,
// spans and knot sharing, the caller's precondition, not tested): linear
// combinations, sums and differences. Results are new surfaces owned by the
// caller, of type 0 (general) until the pole, form and plane tests have run,
// with no attached data.

#include "nurbs/core/surface.h"

// A copy of A whose control points' dim coordinates are a·PA + b·PB
// (weights stay A's); pole and form flags recomputed, box stale. Null when
// either surface is null or the copy fails. O(control points).
nu_surface* nu_srf_linear_comb(double a, nu_surface* A, double b, nu_surface* B);

// A + B (add non-zero) or A − B on the stored coordinates. The result is a
// copy of A, or of B when only B is rational; when both are rational the
// weights multiply, otherwise the copied surface's weights stay. ratu
// (ratv) is 1 when either input's is non-zero. Pole and form flags are
// recomputed. Null when either is null.
nu_surface* nu_srf_merge(nu_surface* A, nu_surface* B, int add);
