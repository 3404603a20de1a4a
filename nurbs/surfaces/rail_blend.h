#pragma once
// The rail blend: a bicubic surface between a curve on surface A and a
// curve on surface B, each given as a pcurve (a 2-D spline in its surface's
// parameters). Across the blend every section is a cubic Bezier from the
// rail point on A to the rail point on B whose inner control points leave
// the rails across them in the surfaces' tangent planes, a third of the gap
// away; along the rails the surface is piecewise cubic Hermite, with
// breakpoints found by the kernel's generic span refinement
// (surfaces/generic_span_refinement.h) until each rail's cubic piece passes
// within the tolerance of the rail at the piece's middle (at most 512
// pieces, 1 + 3 · 512 rows). Pieces meet with C0 continuity (triple knots).
//
// The span objects below are the three members of that refinement: two
// rails and the blend that collects the rows. Records come from the memory
// hooks; the refinement's destroy request frees them.

#include "nurbs/surfaces/generic_span_refinement.h"

struct nu_spline;
struct nu_surface;

// The data of one end or the middle of a rail piece.
struct nu_rail_point {
  double uv[2];   // pcurve point
  double duv[2];  // pcurve derivative
  double P[3];    // surface point
  double T[3];    // rail tangent dC/dt = du Su + dv Sv
  double X[3];    // cross vector dv Su - du Sv
};

struct nu_rail_span {
  nu_span_fn fn;
  double t0, tm, t1;
  nu_rail_point* start;  // own storage or the parent's
  nu_rail_point* end;
  nu_surface* srf;
  nu_spline* pcrv;
  double tol;
  nu_rail_point mid;     // at tm, set by the evaluate request
  nu_rail_point ends[2]; // the first object's end data
};

// Rows of four 3-D points and their knots; knot k + 2 belongs to row k.
struct nu_blend_acc {
  double* pts;
  double* kn;
  int n;
  int cap;
};

struct nu_blend_span {
  nu_span_fn fn;
  nu_blend_acc* acc;  // shared by all halves
  int ia, ib;         // indices of the two rails in the set
  int owner;          // 1 for the first object, which frees acc
  int sa, sb;         // non-zero: reverse that side's cross vector
  double real;        // carried to halves, not read
};

// The blend of the pcurve ca on A and cb on B (each a 2-D spline over its
// surface's parameters, both three-dimensional surfaces); side flags sa, sb
// reverse the cross direction on that side; real is not read. u runs
// across (0 on A, 1 on B), v along the rails over the averages of the two
// pcurves' parameters. Null for missing input or when the surface array is
// refused.
nu_surface* nu_srf_rail_blend(nu_surface* A, nu_surface* B, nu_spline* ca, nu_spline* cb, int sa, int sb,
                              double tol, double real);

// A rail span object over the pcurve's whole domain with its end data
// (in its own storage when ends is null, else in ends[0], ends[1]). Null
// for missing input or a failing evaluation.
nu_rail_span* nu_rail_span_new(nu_rail_point* ends, nu_spline* pcrv, nu_surface* srf, double tol);
// The rail callback. Evaluate sets the middle data (1); test (1 within
// tolerance, else 0) compares the rail's middle with the middle of the
// cubic piece the blend builds on it, (P0 + P1)/2 + (Δ/8)(T0 - T1), Δ being
// the parameter length the blend gives the piece (the average of the two
// rails' pieces when the set holds a blend over this rail, else its own);
// split makes the two halves sharing the parent's data; destroy frees it;
// emit does nothing. Other requests 0.
int nu_rail_span_fn(int request, nu_generic_span* set, int index, void** out1, void** out2);

// A blend object over the rails at ia and ib of the set, with a new
// accumulator whose first two knots are the average of the rails' start
// parameters. Null for missing rails.
nu_blend_span* nu_blend_span_new(int ia, int ib, nu_generic_span* set, int sa, int sb, double real);
// The blend callback: emit appends the piece's rows (the first row once);
// evaluate and test 1; split two halves sharing the accumulator; destroy
// frees the object (and the accumulator when it owns it).
int nu_blend_span_fn(int request, nu_generic_span* set, int index, void** out1, void** out2);
