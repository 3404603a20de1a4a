#pragma once
// A tangent-continuous blend surface between two surfaces along a curve on
// each: every cross-section is a two-span cubic that leaves A in A's
// tangent plane and arrives at B in B's, and the cross-sections are
// interpolated along the curves by cubic splines (periodic ones when both
// curves are smoothly closed).

struct nu_spline;
struct nu_surface;

// The blend of A and B along the 3-D spline cA on A (its distinct knots
// are the sample parameters) with the pcurves pA on A and pB on B, all on
// cA's parametrisation; cB serves only for the closure test (both curves
// closed with matching end tangents: periodic in v, formv 2). The result:
// dimension 3, degree 3 by 3, two spans in u running from A (u = 0) to B
// (u = the mean chord length across the blend), one v span per span of cA.
// The inputs are trusted (evaluable on their surfaces); null for a missing
// argument or a failed evaluation or interpolation. New surface owned by
// the caller. O(spans of cA).
nu_surface* nu_srf_blend(nu_surface* A, nu_surface* B, nu_spline* cA, nu_spline* cB, nu_spline* pA, nu_spline* pB);
