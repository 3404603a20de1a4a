#pragma once
// Raising the degree of a surface in one direction without changing its
// shape: every distinct knot of that direction (the ends included) gains
// one multiplicity and each new control point is the mean of the old
// blossom over its knot window with one knot left out (rational points in
// homogeneous form). The direction must be clamped at both ends. Nothing
// goes to the error hook.

#include "nurbs/core/surface.h"

// A new surface of degree mu + 1 (mv + 1) with the source's shape, forms,
// pole flags and procedural data, type 0, box stale; the source is not
// changed. Null for a null surface, a degree of 32 or more, a control point
// of more than four doubles, or a direction not clamped at both ends (or
// without a span of non-zero length). O(points × degree³ × width).
nu_surface* nu_srf_deg_up_u(const nu_surface* srf);
nu_surface* nu_srf_deg_up_v(const nu_surface* srf);
// Both degrees raised (u first); null as above.
nu_surface* nu_srf_deg_up_uv(const nu_surface* srf);

// In place, direction 0 (u) or 1 (v): the surface's grid is replaced by the
// raised one (the record stays), attached data are destroyed, the box is
// stale. Meant for single-span clamped directions (ruled and bilinear
// patches, Bezier patches) but right for any clamped one; a direction that
// cannot be raised, or a null surface, is left alone.
void nu_srf_deg_up(nu_surface* srf, int direction);
// Raises the degrees by nu_srf_deg_up until they reach mu and mv; lower
// targets leave a direction alone.
void nu_srf_up_mu_mv(nu_surface* srf, int mu, int mv);
