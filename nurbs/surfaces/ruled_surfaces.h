#pragma once
// Surfaces swept from splines: ruled surfaces between two splines,
// translational sums of two splines, extrusions along a vector and Hermite
// surfaces between two boundary splines. Every result is a new surface
// owned by the caller (nu_delete); inputs are only read. No error goes
// through the error hook: bad input gives null. Pooled Bezier splines used
// on the way always go back to their pool. Not thread-safe beyond the
// kernel's lock hooks; inputs are trusted kernel records.

#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"

// The surface linear between spline A and spline B. direction 1: u takes
// A's degree and knots and v runs from A (v = a, the node0 row) to B;
// direction 0: the same with u and v exchanged. The ruling domain is
// [a, b]; when a equals b it is [0, L], L the mean chord length of four
// rulings (when the splines coincide, L is 0 and the domain stays [0, 1]).
// A and B share degree and knots (A's are used); the net is rational when
// either spline is (in A's rational form when A is). Null when a spline is missing or
// not 3-D, when their control point counts differ, when a > b, or when the
// direction is neither 0 nor 1. O(control points).
nu_surface* nu_srf_rule(nu_spline* A, nu_spline* B, double a, double b, int direction);

// out = P + Q - base (3 doubles each); 0.
int nu_fn_srf_sum(const double* base, const double* P, const double* Q, double* out);

// The surface S(u, v) = A(u) + B(v) - B(first control point): A's degree,
// knots and rational form in u, B's in v; a rational point's weight is the
// product of both weights. Null when a spline is missing or the dimensions
// differ. O(control points of A × control points of B).
nu_surface* nu_srf_sum(nu_spline* A, nu_spline* B);
// nu_srf_sum; null when either spline is null.
nu_surface* nu_tab_cyl(nu_spline* A, nu_spline* B);

// The extrusion S(u, v) = K(u) + (v - vmin)/(vmax - vmin)·distance·dir
// of the spline K (dir need not be unit), linear in v over
// [min(a, b), max(a, b)]. Null unless K is 3-D, or when a equals b (an
// empty v domain). O(control points).
nu_surface* nu_srf_extr_bs(nu_spline* K, const double* dir, double distance, double a, double b);

// The surface cubic in v over [a, b] with boundary rows A (v = a) and B
// (v = b); the cross splines enter as points: the inner rows are
// (1 - e)·A + e·DA and (1 + e)·B - e·DB with e = (b - a)/3. flag 0
// transposes the result so that the cubic direction is u. Null when a
// spline is missing, when the four differ in span count, degree or
// dimension, when any is rational, or unless a < b. The box and the
// singular edges are set. O(control points).
nu_surface* nu_srf_2bs_2dbs(nu_spline* A, nu_spline* DA, nu_spline* B, nu_spline* DB, double a, double b,
                            int flag);
