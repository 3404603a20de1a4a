#pragma once
// 3-D curves lying on a surface, made from a 3-D curve near it or from a
// list of points: the curve is sampled by arc length, the samples are moved
// to their closest surface points, given points are put in at their
// parameters, and a cubic spline is fitted through them by least squares.
// Plain calls on the caller's thread; nothing goes to the error hook.

#include <vector>

struct nu_curve;
struct nu_cp_list;
struct nu_spline;
struct nu_surface;

// The sample counts of crv_on_srf_from_crv, one per distinct span of bs in
// order: the span's arc length (to 0.1; 1.0 when the length fails) times
// density, truncated, at least max(degree, 2). bs's current span is kept.
std::vector<int> nu_cos_span_samples(nu_spline* bs, double density);

// A curve on srf following crv (a 3-D curve of one spline): samples at
// 1/sqrt(tol) per unit of arc length (at least max(degree, 2) per span),
// each projected onto srf (a sample that does not project is dropped, or
// kept as it is at a span's end), and the k given points pts (at the
// increasing parameters params of crv, with their tangent directions dirs;
// dirs may be null, as may each entry) taking the place of the samples at
// their parameters. The fit is a non-rational cubic of one span per span of
// crv (periodic when crv's spline is), parametrised by chord length,
// through the given points exactly and within tol of the other points,
// refined where it misses; weight smooths it (below 0: 1.0). tol below
// NU_tol_dist is replaced by 1000 NU_tol_dist. kinds is accepted for the
// given points and not read: the fit takes each given point with its
// direction. A negative k counts as 0.
// Returns 0 with *out a new curve of one spline and crv's form; 1 for a
// null srf, crv or out, a crv that is not one 3-D spline, k >= 1 without
// params or pts, or a given parameter beyond crv's end; 2 a given point
// that is needed is null; 3 the fit failed. *out is null unless 0 is
// returned. Cost: samples × one closest point, then the fit's passes.
int crv_on_srf_from_crv(nu_surface* srf, nu_curve* crv, int k, double** pts, double** dirs, int* kinds,
                        double* params, double tol, double weight, nu_curve** out);

// A curve on srf through the points of cpl: the points are interpolated by
// a cubic (periodic when closed is set and the list's ends lie within
// NU_tol_dist, else open, chord-length knots), the k given points take the
// interpolation parameters of the list points they coincide with (within
// NU_tol_dist, in order), and crv_on_srf_from_crv makes the curve.
// *out is set to null first. 0 success; 1 a null srf, cpl or out, k > 0
// without pts, a null given point, or a given point that is none of the
// list's points; 2 the periodic interpolation failed; 3 the open one
// failed; 4 crv_on_srf_from_crv failed. The interpolant is deleted.
int crv_on_srf_from_pts(nu_surface* srf, nu_cp_list* cpl, int closed, int k, double** pts, double** dirs,
                        int* kinds, double tol, double weight, nu_curve** out);
