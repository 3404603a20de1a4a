#pragma once
// Whether a point lies on a curve within a distance tolerance, and its
// parameter there.
//
// The plain tests answer yes/no with one parameter; the tolerance tests
// fill a hit record that keeps the nearer span end apart from the nearest
// interior point. Box tests with the squared tolerance come before any
// root finding. Spans are turned into pooled Beziers and given back; the
// span cursor of a spline is restored. Nothing goes to the error hook.
// Inputs must be finite; P has the curve's dimension.

#include "nurbs/core/curve.h"
#include "nurbs/core/spline.h"

// The hit record of the tolerance tests: the nearer span end and the
// nearest interior candidate with their parameters, points and distances.
struct nu_pt_on_hit {
  int end_hit;  // the end distance is below the tolerance
  int in_hit;   // an interior candidate exists
  double end_t;
  double end_pt[3];
  double end_dist;
  double in_t;
  double in_pt[3];
  double in_dist;
};

// Degree-1 span (Bezier) from P0 to P1: the parameter from the distance
// ratio |P - P0| / |P1 - P0| (weighted for a rational span), clamped to
// the span; 1 with *t when the span's point there lies within tol of P.
int nu_pt_on_line(nu_spline* span, const double* P, double* t, double tol);

// Bezier span of any degree: the open-span roots of (P - X(t)).(end -
// start), in ascending order; 1 with *t at the first whose point lies
// within sqrt(tol2) of P. The span ends are the callers' to test.
int nu_pt_on_Bez(nu_spline* span, const double* P, double* t, double tol2);

// One spline: 1 with *t when P lies within tol of it. The start point
// gives the first knot without any root finding, a span's end point its
// end knot; other points go to the span tests by degree (1 line, 2 conic,
// else Bezier). *status 1 when a degree-2 span was refused by the conic
// test, else 0. bs must not be null.
int nu_pt_on_bs(nu_spline* bs, const double* P, double* t, double tol, int* status);

// The splines of the curve from its first, around the ring, with
// nu_pt_on_bs: 1 at the first hit, *t on that spline. crv must not be null.
int nu_pt_on_crv(nu_curve* crv, const double* P, double* t, double tol, int* status);

// Tolerance tests: tol is raised to NU_tol_dist at least. Splines of more
// than three dimensions find nothing (0).
// One Bezier span: the nearer end (the start on a tie) and the nearest
// interior candidate (the span's exact hits, else the parameters where the
// distance to P is stationary; feet from the spline's own procedure for a
// procedural span). 1 when the end or the interior candidate lies within
// tol.
int nu_pt_on_Bez_eps(const double* P, nu_spline* span, double tol, nu_pt_on_hit* hit);
// Every span of the spline: the record holds the nearest end and interior
// hits over all spans; 1 when any span answered 1.
int nu_pt_on_bs_eps(const double* P, nu_spline* bs, double tol, nu_pt_on_hit* hit);
// The curve: with hint (may be null) the spline holding that parameter is
// tried first; then every spline from the first. 1 at the first hit.
int nu_pt_on_crv_eps(const double* P, nu_curve* crv, const double* hint, double tol, nu_pt_on_hit* hit);

struct nu_sp_pro;

// Conic records of an analytic surface's circles (the span descriptions its
// analytic data keeps, surfaces/analytic_descriptions.h): 1 at the first
// record of records[0 .. count) on which P lies within tol, with *t its
// parameter (snapped to the record's knots within NU_tol_knot); else 0.
// P has the records' dimension; in 3-D a point farther than tol from a
// record's plane is not on it. Points within 1% of a record's end take an
// end-local solution of the parameter (the general one loses digits
// there); the end itself answers its knot exactly. A record with a zero
// Gram determinant is skipped. O(count); nothing is allocated; records may
// be null only with count 0.
int nu_pt_on_bs_con(const nu_sp_pro* records, int count, const double* P, double* t, double tol);
// 1 when P lies within tol of the curve, its parameter in *t: the end
// points first, then the nearest-point search with the squared distance
// limit tol^2 (far spans are never converted). *status 0.
int nu_q_pt_on_crv(const double* P, nu_curve* crv, double tol, double* t, int* status);
