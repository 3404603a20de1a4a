#pragma once
// Chordal subdivision: parameters along a spline, or along a straight
// segment of a surface's parameter space, such that the polyline through
// their points stays close to the curve. An interval is halved until its
// chord is short (both ends and the midpoint within NU_tol_dist) or the
// midpoint lies off the chord by less than rel times the chord length and
// less than abs, with both quarter points within abs of the chord line.
// Splines are also broken at their tangent corners (unit tangents from
// both sides at an interior knot with a dot product below 0.998), so every
// corner knot in (a, b) is one of the parameters.
//
// out has room for capacity doubles and receives count + 1 ascending
// parameters (both ends included) for the count returned. A failure
// returns 0 with *status 1 (capacity too small) or 2 (more than 100
// pending halvings); *status is 0 otherwise. The pending intervals live in
// scratch storage; nothing else is allocated and nothing goes to the error
// hook. Each probe costs one evaluation.

struct nu_spline;
struct nu_surface;

// [a, b] of the spline in its own space. 0 (status 0) for a null spline or
// b - a below NU_tol_knot. The spline's current node moves.
int nu_nchd_bs(nu_spline* bs, double a, double b, double rel, double abs, double* out, int capacity,
               int* status);
// The segment uv0 + s (uv1 - uv0), s in [0, 1], mapped onto the surface;
// out receives values of s. 0 (status 0) for missing arguments.
int nu_nchd_srf(nu_surface* srf, double* uv0, double* uv1, double rel, double abs, double* out,
                int capacity, int* status);
