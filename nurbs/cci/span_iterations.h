#pragma once
// Newton iterations on pairs of power-basis spans: to a point where they
// meet, and to a point where they touch with parallel tangents.

struct nu_spline;

// Intersection of F and G (power-basis spans of one dimension, 2 or 3):
// at most n least-squares Newton steps from (u, v), u kept in [f0, f1] and v
// in [g0, g1]; stops early once both points move by less than
// NU_tol_dist / 2 while the steps stop shrinking. 1 when the last points lie
// within NU_tol_dist, else 0 (at once for parallel tangents: a singular
// system). *uo, *vo receive the final parameters. No allocation.
int nu_x_ply_it(nu_spline* F, nu_spline* G, int n, double f0, double f1, double g0, double g1, double u,
                double v, double* uo, double* vo);

// Tangential contact of F and G: the same loop on the conditions that F(u)
// has its foot on G at v and that the tangents are parallel (in 3-D their
// cross product measured along the normal of the spans' common plane). A
// singular system ends the loop early. 1 when the final points lie within
// NU_tol_dist, else 0.
int nu_ext_ply_it(nu_spline* F, nu_spline* G, int n, double f0, double f1, double g0, double g1, double u,
                  double v, double* uo, double* vo);

// Common tangent of two splines (dimension 2, or 3 seen along the direction
// N, which may be null in 2-D): u on S1 and v on S2 such that the line
// through P1 = S1(u) and P2 = S2(v) touches both. Newton steps on
// T1.(D x N) = 0 and T2.(D x N) = 0 (D = P2 - P1) through the generic
// two-parameter driver, at most 20 steps; u and v receive the accepted
// parameters, P1 and P2 the last evaluated points. The driver's answer: 0
// converged, 1 not, -1 a step could not be solved (coincident points or a
// vanishing tangent).
int nu_tan_bs2_it(nu_spline* S1, double* u, nu_spline* S2, double* v, const double* N, double* P1, double* P2);
