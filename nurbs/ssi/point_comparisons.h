#pragma once
// Comparisons of two intersection data points: the cosines between their
// directions and their chord, whether they lie on one constant-parameter
// line of each surface with a common orientation, and the nearest point of
// a ring that can continue a point's curve piece.

#include "nurbs/core/intersection_headers.h"

struct nu_surface;

// Normalises x0's direction dV in place (returns 1 when shorter than
// NU_tol_mach10), then x1's (2), and the chord T = x1.V - x0.V (3 when
// shorter than NU_tol_mach10); then *c0 = x0.dV . T, *c1 = x1.dV . T,
// *c01 = x0.dV . x1.dV and returns 0. On failure the cosines are unset.
// Neither point may be null; the outputs must not be null.
int nu_xssd2_cos(nu_xssd* x0, nu_xssd* x1, double* c0, double* c1, double* c01);

// The common orientation of x0 and x1 along constant-parameter lines of
// both surfaces. On each surface the code is ±1 when the points share u
// (|du| < 0.001 |dv|), the line's middle point lies on the other surface
// (closest point within NU_tol_dist) and the orientation is +1 when both
// parameter directions run along the line from x0 to x1 (within 0.001),
// else -1; otherwise the same for a shared v reported as ±2; else 0. The
// result: 1 (the curve runs from x0 to x1), -1 (from x1 to x0) or 0 (none
// or conflicting). *codeA and *codeB receive the codes (may be null). A
// failed projection sets *status (may be null) and returns 0. Cost: up to
// four closest-point searches.
int nu_xssd_const_pc(nu_surface* srfA, nu_surface* srfB, const nu_xssd* x0, const nu_xssd* x1, int* codeA,
                     int* codeB, int* status);

// The nearest point of ring (squared 3-D distance, the first on ties) that
// can continue x's curve piece: its start/end sense is opposite to x's, the
// start s and end e of the two have both chord cosines positive
// (nu_xssd2_cos, which normalises their directions) and (e.V - s.V) . x.dV
// > 0. Null for a null x or ring, for x with sense 0, or when none fits.
// Linear in the ring.
nu_xssd* nu_find_xssd_mate(nu_xssd* x, nu_xssd* ring);
