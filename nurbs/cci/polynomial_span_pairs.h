#pragma once
// Two polynomial spans (typically one knot span of each of two curves)
// intersected within a distance tolerance. The easy configurations are
// settled first: spans that only share an end point, spans that are the
// same curve; then the end points of each span lying on the other are
// collected, line and arc spans are solved in closed form, and the rest is
// decided from the end places (a coincident stretch, a single contact at a
// shared end) or subdivided along both spans' cap trees
// (span_pair_subdivision.h). A last pass sets from/to and drops redundant
// entries.

#include "nurbs/core/ring_records.h"
#include "nurbs/project/polynomial_spans.h"

// The work record of one span pair. The spans are the caller's; the ring
// belongs to the caller after the call (free it with nu_db_ccxdl_eps).
struct nu_plyd {
  double eps;          // distance tolerance
  nu_ply* plyA;        // span A, parameter s
  nu_ply* plyB;        // span B, parameter t
  nu_ccxd_eps* head;   // the result, ascending in (s, t), or null
  int sub_code;        // the last code of a subdivision (4: the abort hook stopped it)
};

// Point and first two derivatives (either may be null) of a span's power
// form at t in the span's parameter; 3 doubles each, unused coordinates 0.
void nu_ply_eval2(nu_spline* pow, double t, double* P, double* D1, double* D2);

// The parameter interval of a span (that of its Bezier form).
void nu_ply_interval(nu_ply* ply, double* a, double* b);

// Intersects plyd's spans within eps into plyd->head (entries in the
// spans' own parameters; A and B the points on each). Returns 1 when the
// shared-end or same-curve test settled the pair, else 0. *err: 0; 1 the
// shared-end test failed (a degenerate end direction); 2 the same-curve
// test failed; 3 the general case failed (entries found so far are kept;
// 3 also when the abort hook stopped a subdivision). Both spans must have
// a Bezier form of one dimension (3 at most). Cost: constant for the
// settled cases, else the span pairs of the cap-tree descent.
int nu_x_ply_ply_eps(nu_plyd* plyd, int* err);

// Spans whose end points coincide within 0.01 NU_tol_dist: 1 when they
// meet only there (their control points lie strictly on opposite sides of
// a plane through the shared point), the ring is then that one entry,
// flagged -1 towards the outside; -1 when a shared end leaves the question
// open; 0 when no end points coincide. *err 1 when an end's direction
// cannot be taken (all control points coincide; answer 0).
int nu_x_ply_ply_end_on(nu_plyd* plyd, int* err);

// Non-zero when the spans have the same control polygon (forwards or
// backwards) within a tolerance scaled by A's size: the ring is then the
// two end entries joined by to = 0 / from = 0. 0 otherwise. *err stays 0.
int nu_x_ply_ply_q_same(nu_plyd* plyd, int* err);

// The candidate parameters on the other span of one end point: the
// interior place and the nearer end, each when within eps.
struct nu_ply_end_rec {
  int found1;
  double t1;
  int found2;
  double t2;
};

// The general case, with the four end-point records (A start, A end, B
// start, B end; a null record: that end lies on nothing). *err: 0; 1 the
// line/arc path failed; 2 an end entry failed; 3 the subdivision failed;
// 4 the single-contact iteration failed; 5 an entry failed.
void nu_x_ply_ply_ge(nu_plyd* plyd, const nu_ply_end_rec* recs[4], int* err);

// A new entry (a ring of one) for (s, t): parameters within NU_tol_knot of
// a span end snap to it and set the knot flag; the points, their distance,
// parallel (tangents within 0.01 NU_tol_machsqrt of (anti-)parallel) and
// md_A_to_B / md_B_to_A (the connection perpendicular to the other
// tangent; both 1 when nothing snapped); from = to = 0. *err is left.
nu_ccxd_eps* nu_st_to_ply_plyd(double s, double t, nu_plyd* plyd, int* err);

// Inserts entry (a ring of one) into plyd's ring in ascending (s, t)
// order, or merges it into an entry within ks in s and kt in t (knot and
// md flags are or-ed in; from/to overwrite unless -1): 1 inserted, 0
// merged (the caller frees entry).
int nu_plyd_ins(nu_ccxd_eps* entry, nu_plyd* plyd, double ks, double kt);

// Unlinks and frees entry, handing a to = 1 on to its predecessor and a
// from = 1 to its successor (not across the head).
void nu_plyd_del(nu_plyd* plyd, nu_ccxd_eps* entry);

// 1 when either span is a line (*type 1: degree 1, no weights, not
// procedural) or an arc (*type 3: curve type CIRCLE); types 0 otherwise.
int nu_q_Bez_Bez_spec(nu_spline* A, nu_spline* B, int* typeA, int* typeB);

// The line or arc pair in closed form into plyd's ring (the end points are
// the caller's): 1 handled, 0 not (an arc without a circle). *err 1 when
// an entry could not be made.
int nu_x_Bez_Bez_spec_eps_noend(nu_plyd* plyd, int typeA, int typeB, int* err);

// The interior places of span Z (swap 0: Z is A) against line span L:
// every candidate of Z with an interior foot on L becomes an entry,
// whatever its distance. 0; 1 when the dimensions differ.
int nu_x_Bez_line_eps_noend(nu_spline* Z, nu_spline* L, nu_plyd* plyd, int swap);

// The same against arc span K: 0; 1 dimensions differ; 2 K is no circle.
int nu_x_Bez_carc_eps_noend(nu_spline* Z, nu_spline* K, nu_plyd* plyd, int swap);

// Sample class of A(s) against B(t) on their power forms: 0 close (within
// eps) and not crossing, 1 close and crossing, 2 apart and not crossing, 3
// apart and crossing.
int nu_ply_pair_cls(nu_spline* powA, nu_spline* powB, double s, double t, double eps, int dim);
