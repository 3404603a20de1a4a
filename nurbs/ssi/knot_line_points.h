#pragma once
// The points where the knot lines of each of two surfaces cross the other
// surface: seeds for the closed-form intersections of analytic pairs.

struct nu_surface;

// Status when the point array is full: the caller falls back to the
// general surface/surface method.
enum { NU_KNT_PTS_FULL = -2 };

// Intersects every iso-curve of srfB at a distinct u knot, then at a
// distinct v knot (repeated knots visited once; a knot line that is a pole,
// at a collapsed side, skipped), with srfA within NU_tol_dist, then the
// knot lines of srfA with srfB; the curve point of each intersection that
// lies farther than NU_tol_dist from every point kept so far is appended
// to pts (three doubles each). pts holds capacity points. Returns their
// number with *err 0; 0 with *err the curve/surface intersection's status
// when one fails, or NU_KNT_PTS_FULL when a further point would overrun the
// array (nothing is written beyond it). Neither surface may be null. Cost:
// one curve/surface intersection per distinct knot.
int nu_srf_srf_knt_crvs(nu_surface* srfA, nu_surface* srfB, double* pts, int capacity, int* err);
