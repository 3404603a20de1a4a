#pragma once
// The (u, v) curve on a surface of a 3-D curve lying on it: a 2-D cubic
// spline c with S(c(t)) within a tolerance of the curve, fitted by the
// general fitter over the point and tangent pullback. Ends on a seam are
// put on the side the curve comes from or goes to, a curve running along a
// seam is put on one side as a whole, and an end at a pole gets its free
// coordinate by extrapolation of the nearby (u, v) curve. Plain calls on
// the caller's thread; nothing goes to the error hook. The surface's forms
// are changed during evaluations and restored; the surface must not be
// used elsewhere during a call.

struct nu_ob;
struct nu_spline;
struct nu_surface;
struct jxw_pullback_rec;

// object: a surface, a face (its surface) or a shell of exactly one face;
// curve: a 3-D curve on it; [t0, t1] the range (clamped into the curve's
// domain); uv0, duv0, uv1, duv1 (2 doubles each, any may be null) given
// start and end (u, v) and unit directions; tol the 3-D tolerance (at
// least NU_tol_dist); max_depth the fitter's depth. *result (cleared
// first) receives the 2-D spline on [t0, t1], owned by the caller.
// jxw_pullback_guts's result; -1 also for another object, a null surface
// or curve. Cost: the fitter's, with a pullback per tested point.
int jxw_pullback(nu_ob* object, nu_ob* curve, double t0, const double* uv0, const double* duv0, double t1,
                 const double* uv1, const double* duv1, double tol, int max_depth, nu_spline** result);

// The same over a record with surface, curve and tol set. Returns -1 (no
// spline) for a null result, a surface or curve whose dimension is not 3,
// unreadable domains, failed evaluations or pullbacks of the end and
// middle points, or a curve along a seam when fail_along_seam is set;
// else the fitter's result (0, or positive with the spline built), the
// spline tidied (knots removed, straight images made lines within
// 2 NU_tol_knot). status (may be null) receives the seam resolution: 0;
// 1 a given end was moved across a seam (the spline is then reversed);
// 2 the curve runs along a seam.
int jxw_pullback_guts(jxw_pullback_rec* record, double t0, const double* uv0, const double* duv0, double t1,
                      const double* uv1, const double* duv1, int max_depth, nu_spline** result, int fail_along_seam,
                      int* status);

// An end point of the record's curve pulled back with seam and pole
// resolution (at_end 0 the start ta, 1 the end tb): uv snapped onto domain
// edges and knots and put on the seam side where the curve continues; at
// a pole its free coordinate extrapolated from a probe of the curve
// nearby. iterations < 0: uv is given (and not written); otherwise uv
// receives the answer. duv the unit direction. Returns the final
// jxw_pullback_P_and_T_guts result (0..5), a pole code when the direction
// could not be recomputed after a short extrapolation, or -1 / -2 / -3 as
// that function.
int qbo_pullback_P_and_T(jxw_pullback_rec* record, const double* point, const double* tangent, double ta, double tb,
                         int at_end, int iterations, double* uv, double* duv);

// An end uv on a seam moved to the side where the curve continues (probes
// of the curve at 1% and then 10% of [ta, tb] from the end, from_start 1
// the start); 1 when uv changed, else 0.
int qbo_ensure_uv_on_proper_seam(jxw_pullback_rec* record, int from_start, double ta, double tb, double* uv);

// A coordinate of uv put exactly on a domain edge when it lies within 1e-8
// of it, or when the 3-D point is within tol of the surface point there
// and much nearer that edge than the opposite one (tol doubled in a
// closed direction unless exact_tol is set, and at most a tenth of the
// edge points' distance in an open direction). do_u, do_v pick the
// directions; when both move, a coordinate on a pole edge is written
// alone. pole_code (may be null) receives the pole code of the edge
// reached (jxw_pole_code; 0 none). 1 when uv changed.
int qbo_snap_uv_to_edge(double* uv, int* pole_code, nu_surface* surface, double tol, int exact_tol,
                        const double* point, int do_u, int do_v);
