#pragma once
// The midpoint iteration of a span pair without any point: whether the two
// patches come together inside both spans although no intersection curve
// enters or leaves them. Newton's method on the four parameters (uA, vA,
// uB, vB) runs from the middle of both span boxes in three stages, each
// starting from the pair closest in space found so far:
//   stage 0: PA - PB orthogonal to Au, Av, Bu and Bv (an extremal-distance
//            pair; second derivatives in the Jacobian);
//   stage 1: PA - PB orthogonal to Bu and Bv, A's normal Au x Av
//            orthogonal to Bu and Bv;
//   stage 2: PA = PB with the step orthogonal to the intersection
//            direction T = unit(nA x nB) (an intersection point).
// Steps are limited to 0.15, 0.25, 0.5 and from then on 1.0 times the span
// lengths, parameters clamped to the span boxes; a stage runs at most 20
// iterations and ends singular, clamped twice in a row, converged (after
// more than three iterations: both points moved by at most NU_tol_dist and
// both parameter steps at most 1e-7, each at most half the one before) or
// unconverged.
//
// Patches are real bi-Bezier patches whose node0 and noden give the span
// boxes. Nothing is allocated, nothing goes to the error hook; the
// patches' current nodes move. Cost: at most 60 second-order evaluations
// of each patch and 60 4 x 4 solves.

struct nu_surface;

// Result: 1 stage 2 converged (an intersection point inside both spans),
// 2 stage 1 converged, 3 stage 0 converged or no stage converged though not
// every stage ended clamped (then the closest pair found), 0 when every
// stage ended clamped or the pair lies less than 1e-5 inside a span box in
// some parameter. uvA and uvB receive the pair for a non-zero result (the
// converged pair, or the closest one) and are left alone for 0.
int nu_xss_mid_it(nu_surface* patchA, nu_surface* patchB, double* uvA, double* uvB);
