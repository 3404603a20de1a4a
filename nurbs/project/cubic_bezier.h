#pragma once
// Small tools on one cubic Bezier segment of any dimension, given by its
// four control points P0, P1, P2, P3 on [0, 1]: evaluation, inner control
// points from end points and unit end tangents, a fit of those handles
// through a middle point, and a closest point restricted to an interval.
// Nothing goes to the error hook; scratch beyond 16 coordinates comes from
// the memory hook and is given back on every path. Plain calls on the
// caller's thread.

// B(t) into point and B'(t) into deriv (either may be null). t = 0, 0.5
// and 1 take exact short cuts: P0 and 3 (P1 - P0); (P0 + 3 P1 + 3 P2 +
// P3) / 8 and 0.75 (P3 + P2 - P1 - P0); P3 and 3 (P3 - P2). O(dim).
void jxw_ev_bez3(int dim, const double* P0, const double* P1, const double* P2, const double* P3, double t,
                 double* point, double* deriv);

// P1 = P0 + h0 T0, P2 = P3 - h3 T3 with the handle length (2 - c²) L / 3
// for a tangent at cosine c to the chord of length L (2 L / 3 when it
// points backwards): L / 3 along the chord, 2 L / 3 across it. 0; 1 with
// P1 = P0 and P2 = P3 when P0 and P3 coincide; -1 for dim < 1.
int jxw_cr_bez3_from_end_cond(int dim, const double* P0, const double* T0, const double* P3, const double* T3,
                              double* P1, double* P2);

// As jxw_cr_bez3_from_end_cond, then both handles scaled by the one
// least-squares factor k that brings the segment nearest to Q at Q's
// closest parameter (clamped to [0.1, 0.9]); k outside [0.25, 1.5] keeps
// the handles as built. 0; -1 when the end points coincide or the closest
// point search fails; -2 for dim < 1.
int jxw_cr_bez3_fit(int dim, const double* P0, const double* T0, const double* P3, const double* T3,
                    const double* Q, double* P1, double* P2);

// The closest parameter of Q on the segment restricted to [a, b], from the
// start *t (in/out): Newton steps that keep a shrinking bracket, then a
// Brent search with derivatives. dist_tol < 0 switches the distance test
// off; par_tol is the parameter tolerance; at least 5 steps per phase.
// -1 bad arguments (a < 0, b > 1, b < a, dim < 1, *t outside [a, b]; *t
// untouched); 0 converged (also: the start at an end with Q behind it);
// 1 a point within dist_tol, or the Newton steps ran out; 2 the Brent
// steps ran out; -2 a vanishing derivative whose bracket middle was no
// better (*t the middle).
int jxw_clspt_bez3_it(int dim, const double* P0, const double* P1, const double* P2, const double* P3, double a,
                      double b, const double* Q, double dist_tol, double par_tol, int iterations, double* t);
