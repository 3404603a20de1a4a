#pragma once
// Least-squares surface fitting by rows and columns: a target (a surface,
// or a constant or variable offset of one) is sampled on a grid, every
// sample row is fitted by a spline least-squares fit on the knots of a
// non-rational bicubic approximant, then every control-point column; the
// error is measured against the target and the knots refined until it is
// small enough.
//
// The approximant starts as a bicubic Bezier patch (taking the target's
// interior knots) or as a copy of the caller's starting surface (which
// stays the caller's; it must be 3-D and non-rational). Results are new
// surfaces owned by the caller (nu_db_srf). Nothing goes to the error hook.
// Cost per round: one spline fit per sample row and per control column,
// one normal-line projection per error sample (at most about 1000).

struct nu_surface;

// The target of a fit. kind 1: the base surface's points; 2: its offset by
// d along the unit normal; 3: its offset by d times the value of the
// one-dimensional distance surface dsrf (over the same domain).
struct nu_lsq_target {
  int kind;
  nu_surface* srf;
  nu_surface* dsrf;
  double d;
};

// A target sample at (u, v), derivatives taken from inside the domain; N
// (may be null) the base surface's unit normal. 0 a valid sample; 1 none
// here (an offset where the normal cannot be evaluated, or a distance
// surface that cannot).
using nu_lsq_target_fn = int (*)(double u, double v, const nu_lsq_target* target, double* P, double* N);
int nu_lsq_target_eval(double u, double v, const nu_lsq_target* target, double* P, double* N);

// The approximant for target T with its control points zeroed, T's forms
// (closed, not periodic), pole flags and domain: R itself when given, else
// a new bicubic Bezier patch that takes T's distinct interior knots (where
// nu, nv is 0) with multiplicity max(1, k + 2 - degree). Then every
// non-empty span is split into nu (nv) equal spans when nu (nv) > 0, else
// into cu + 1 (cv + 1), cu <= 0 meaning T's degree - 3. Null without T.
nu_surface* nu_srf_lsq_knot_srf(nu_surface* R, nu_surface* T, int nu, int nv, int cu, int cv);
// Fills R's control points: rows of target samples at R's u sample
// parameters (each span's start and degree interior values, two more in
// the end spans) fitted for each v sample parameter, ends held where R's
// end knots have full multiplicity; then every column of the rows' control
// points. A failed row is dropped; a failed column (or no row left) sets
// *fail 1. Pole and form flags recomputed, the box dropped.
void nu_srf_lsq_rows_cols(nu_lsq_target_fn fn, const nu_lsq_target* target, nu_surface* R, int* fail);
// The target against R on a grid of about (spans x degree + 1) per
// direction, at most about 1000 points: largest and average distance from
// each sample to its foot on R, the smallest |cosine| between target and R
// normals on the domain boundary (when minc is not null), the grid point
// that last worsened either, the number of samples.
void nu_srf_lsq_target_error(double* maxd, double* minc, nu_surface* R, const nu_lsq_target* target, double* avg,
                             double* wu, double* wv, int* count);
// The most spans (u spans times v spans) the approximants of one fit loop
// make together, its first fit and every refinement round counted. Each
// round builds on the target's own knots and costs about the square of its
// spans: the offset of a 14 x 14 bicubic patch makes 17,000 spans in all
// (a second; half a minute under the sanitizers), an offset of that offset
// 540 x 540 spans in its last round (minutes). The bound keeps one fit
// within about 0.1 s (a few seconds under the sanitizers); an offset of a
// 5 x 5 span patch makes 3,500.
constexpr long long NU_LSQ_MAX_REFIT_SPANS = 4096;

// The fit loop: one fit, then up to 4 (with normals: 6) rounds of measure
// and refinement while tol > 0 and the error is not small enough (largest
// distance below tol or average below tol / 10; with normals: largest
// below tol and smallest cosine at least ctol) and each round still gains.
// Nearly collapsed edges are collapsed at the end. *err 1 when a fit
// failed, 2 when a fit or round would have taken the spans made past
// NU_LSQ_MAX_REFIT_SPANS (it is not made); the surface fitted last is
// still returned (null when the first fit was not made). With spans, a
// caller's budget shared by several fits: on entry the most spans this
// loop may make (more than NU_LSQ_MAX_REFIT_SPANS counts as that), on
// return the spans it made.
nu_surface* nu_srf_lsq_refine_fit(const nu_lsq_target* target, nu_surface* start, int nu, int nv, double tol,
                                  double ctol, double* maxd, double* minc, double* avg, int* count, int* err,
                                  long long* spans = nullptr);

// Fits T (kind 1); normals are measured when minc is given. Outputs as
// nu_srf_lsq_refine_fit (all may be null but err); null without T.
nu_surface* nu_srf_fit_pts_norm_lsq(nu_surface* T, nu_surface* start, int nu, int nv, double tol, double ctol,
                                    double* maxd, double* minc, double* avg, int* count, int* err);
// Fits the offset of S by d (d = 0: S itself; with D: d times D's value),
// normals measured against 0.99 unless D is given; spans as for
// nu_srf_lsq_refine_fit.
nu_surface* nu_srf_off_lsq(nu_surface* S, nu_surface* start, nu_surface* D, double d, int nu, int nv, double tol,
                           double* maxd, double* avg, int* count, int* err, long long* spans = nullptr);
