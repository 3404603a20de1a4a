#pragma once
// Subdivision of a span pair along both spans' cap trees until each pair of
// parts is clearly apart, clearly crossing or clearly near-parallel, and
// the damped Gauss-Newton iteration for the closest point pair that
// finishes crossing and near-parallel parts. Where the tangents are nearly
// parallel the iteration steps to the least separation of both curves
// written as local graphs over their common direction.

#include "nurbs/cci/polynomial_span_pairs.h"

struct nu_cpoint;

// Descends both spans' trees from their roots; every converged iteration
// becomes an entry of plyd's ring (nu_plyd_ins). *err: 0; 1 a tree could
// not be built; 2 the descent reported a code (nu_plyd_sub_tr; entries
// found stay). Nodes split on the way go with the trees.
void nu_plyd_sub(nu_plyd* plyd, int* err);

// The pair descent from nodes p (of A) and q (of B). Returns the last
// descent code met, 0 when all went well: 1 a crossing iteration failed, 2
// a tangential one, 3 a pair still needed splitting with both intervals
// shorter than NU_tol_dist (or a split failed), 4 the abort hook asked to
// stop (polled every 5000th pair over all calls; the descent ends at once).
// *code receives the same.
int nu_plyd_sub_tr(nu_plyd* plyd, nu_ss_tr* p, nu_ss_tr* q, int* code);

// Class of a cap pair within eps: 0 apart (or an axis shorter than
// 0.01 NU_tol_dist), 1 split, 2 crossing and touching, 3 near-parallel or
// thin.
int nu_cap_pair_cls(int dim, const nu_cap* c1, const nu_cap* c2, double eps);

// One iteration from the middle of both nodes' intervals, widened by
// NU_tol_dist along the caps and clamped to the spans: a converged result
// becomes an entry. *err 1 when an axis is degenerate, 2 when the entry
// could not be made.
void nu_plyd_x_cross(nu_plyd* plyd, nu_ss_tr* q, nu_ss_tr* p, int* err);

// Three iterations (the middle, then the two corners along the caps'
// common direction); a converged result strictly inside both widened
// intervals and both spans, apart from the first accepted one by the merge
// tolerances, becomes an entry. Errors as nu_plyd_x_cross.
void nu_plyd_x_tan(nu_ss_tr* q, nu_plyd* plyd, nu_ss_tr* p, int* err);

// Damped Gauss-Newton for the closest points of power forms A and B (one
// dimension, 3 at most): at most steps steps from (s0, t0), s kept in
// ia[0..1] and t in ib[0..1]; damping 0.1, 0.3, 0.7, then 1. Nearly
// parallel tangents take the least-separation step (nu_md_inc_cxc). *s, *t
// the final parameters; *within 1 when their points lie within eps; *ks,
// *kt merge tolerances (3 (|last step| + NU_tol_knot)). Returns 1 when
// both connections are perpendicular within NU_tol_dist, else 0. *err 1
// when the least-separation step failed.
int nu_ply_ply_it(double* s, nu_spline* A, nu_spline* B, int steps, const double* ia, const double* ib,
                  double s0, double t0, double* t, double eps, int* within, double* ks, double* kt, int* err);

// Increments moving two nearly parallel curves (derivative chains D1 and D2
// at their current points, point and order derivatives each, order 1 to
// 3) towards their least separation: both written as graphs over the
// frame at their mid point, the least separation sought in [lo, hi] along
// the common direction (in the second curve's parameter offsets). *inc1,
// *inc2 the parameter changes. *err 1 when no frame can be made.
void nu_md_inc_cxc(nu_cpoint* D1, nu_cpoint* D2, int dim, int order, double lo, double hi, double* inc1,
                   double* inc2, int* err);
