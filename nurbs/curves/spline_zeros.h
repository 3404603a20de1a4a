#pragma once
// Zeros of a one-dimensional spline function (polynomial or rational): the
// isolated zeros with the function's sign on each side and their order of
// contact, and the intervals on which the function stays within eps of 0.
//
// Spans are screened by the signs of their B-spline control values (of the
// homogeneous numerator), then by the box of their Bezier form; only spans
// that change sign reach the root finder on the Bezier polynomial (Newton
// steps kept inside a sign-changing bracket, Brent's method as fallback).
// Cost O(n m²) for n spans of degree m plus the root searches. Nothing goes
// to the error hook; scratch storage is released on every path.

struct nu_spline;

// One zero, or one end of a zero interval. Records are doubly linked in
// increasing t; a zero exactly at an interior knot may appear twice (as the
// end of the span before it, pos 1, and the start of the span after, pos -1).
struct nu_bspt {
  double t;       // parameter of the zero, or of an end of a zero interval
  nu_bspt* next;  // null at the ends
  nu_bspt* prev;
  int order;      // 0 simple; 1 |f'| <= NU_tol_machsqrt there; 2 f'' too,
                  // and both ends of a zero interval
  int left;       // sign just before t: 1, -1, or -99 undetermined
  int right;      // sign just after t: 1, -1, or -99
  int pos;        // -2 domain start, -1 start knot of its span, 0 inside the
                  // span, 1 its end knot, 2 domain end
  int isolated;   // 1 a zero found in a span, 0 an end of a zero interval
};

// A new record (fields 0, links null) appended after the last record of the
// chain that holds rec (a chain of its own when rec is null). The memory
// hook supplies it.
nu_bspt* nu_bld_bspt(nu_bspt* rec);
// Destroys the whole chain holding *rec (from its first record) and clears
// the pointer: 0, or 1 when *rec (or rec) is null.
int nu_db_bspt(nu_bspt** rec);

// The zeros of coordinate 0 of the spline within eps (>= 0): the first
// record of the list (the caller destroys it with nu_db_bspt), or null when
// there is none or the spline is null. A zero interval is a pair of
// consecutive records with isolated 0 and order 2; two intervals meeting at
// a knot are joined. A function within eps of 0 everywhere gives the one
// interval (t0, tn).
nu_bspt* nu_zeros_bs_tol(nu_spline* bs, double eps);
// nu_zeros_bs_tol with eps = sqrt(NU_tol_mach) max(1, hi - lo), [lo, hi]
// the spline's box.
nu_bspt* nu_zeros_bs(nu_spline* bs);
