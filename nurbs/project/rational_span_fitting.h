#pragma once
// A curve known only as a function (point and tangent at a parameter t)
// turned into a rational cubic spline (or a chain of conics) within a
// distance tolerance, by
// recursive halving: every span is built from its end points, end tangents
// and the curve's point in the span's middle plane, and a span is split in
// two until the curve's middle points of both halves lie within the
// tolerance of it. The halves of a split span are Bezier spans meeting at a
// triple knot (position continuity). Splines are 3-D, rational with real
// coordinates (rat 1), parametrised by accumulated chord length (a span
// runs over |P0 Pm| + |Pm P1|); they belong to the caller.
//
// The backward flag is one process-wide integer read by every evaluation
// of the function: the fitters are not reentrant and must not run on two
// threads at once. Nothing here reports to the error hook.

struct nu_spline;

// The curve function: the point and the tangent (any length; asked for as
// null when only the point is wanted) of the curve at t, 3 doubles each
// (2 for the plane conic fitter).
using nu_pcrv_fn = void (*)(double t, void* data, double* point, double* tangent);

// When set, every tangent the fitters obtain from the curve function is
// negated (the fit runs from a larger to a smaller t).
extern int nu_pcrv_backward;

// One span being fitted. Every slot points into storage of the caller;
// the halves of a span share their parent's end data and need their own
// storage only for Pm, Tm and sm.
struct nu_pcrv_span {
  int type;              // 0 general, 1 straight, 2 or more conic-like
  double *P0, *Pm, *P1;  // start, middle and end point
  double *T0, *Tm, *T1;  // unit tangents in the direction of the fit
  double *s0, *sm, *s1;  // chord-length parameters in the spline being built
};

// Sets the backward flag (for callers that drive nu_bs_pcrv_init and
// nu_pcrv_ref themselves) and returns it.
int nu_crv_rev(int flag);

// The left half [P0, Pm] and the right half [Pm, P1] of span: the left
// takes P0, T0, s0 and gets P1 = Pm, T1 = Tm, s1 = sm; the right the
// mirror. storage (14 doubles) holds each half's own Pm, Tm and sm (left
// first); their values and the halves' types are left for the caller.
void nu_pcrv_span_halves(const nu_pcrv_span* span, nu_pcrv_span* left, nu_pcrv_span* right, double* storage);

// One rational cubic Bezier span for [t0, t1] (either order). The caller
// fills span's P0, T0, P1, T1 (unit tangents, negated when fitting
// backwards) and points its other slots at storage; the call fills Pm, Tm,
// the type, s0 = 0, s1 = |P0 Pm| + |Pm P1|, sm = s1 / 2 and *tmid (the t
// of the middle point). Null with *status untouched when the chord is
// shorter than NU_tol_mach; null with *status 1 (zero chord for the
// second plane) or 2 (no middle point in either plane). O(1) curve
// evaluations plus a bracketed root search.
nu_spline* nu_bs_pcrv_init(double t0, double t1, nu_pcrv_fn fn, void* data, double tol, double* tmid,
                           nu_pcrv_span* span, int* status);

// One refinement step of the span at spline's current node (spline->node),
// made for [t0, t1] with middle parameter tmid and whole type `type`. left
// and right are its halves (nu_pcrv_span_halves, sm set by the caller); the
// step fills their middle points, tangents and types and their t's into
// *tmid_left and *tmid_right. Returns 1 when the span is accepted (made
// straight, or the spline passes within 0.8 tol of both halves' middle
// points), 0 when it was split into the halves' two spans (three nodes
// inserted at sm, the span count grows by 3, the current node unchanged).
// *status 0; 1 or 2 when the left or right half's middle point cannot be
// found (0 returned, spline unchanged); 3 when the spline does not meet a
// half's middle plane (the other half still decides).
int nu_pcrv_ref(double t0, double t1, nu_pcrv_fn fn, void* data, double tol, double tmid, double* tmid_left,
                double* tmid_right, int type, nu_pcrv_span* left, nu_pcrv_span* right, nu_spline* spline,
                int* status);

// The rational cubic spline of the curve from fn(t0) to fn(t1) within tol
// (tangents along the direction of travel also for t1 < t0); a tol below
// NU_tol_dist is replaced by 1000 NU_tol_dist, as in every fitter; a null
// fn gives null; status must not be null. Sets the backward flag. A curve
// whose ends meet within NU_tol_dist is fitted as two halves at the middle
// parameter merged into one closed spline (form 1). *status 0, or: 1 or 2
// the start or end tangent cannot be normalised (the fit goes on); 3 or 4
// the first or second half of a closed curve reported; 5 the initial span
// reported; 6 the refinement reported, or a half of a closed curve came
// out null; 7 the middle tangent of a closed curve cannot be normalised;
// 8 start, middle and end points coincide. Null for status 8, for a
// closed curve with a missing half, and when the initial span cannot be
// made; a spline with status 6 is the fit as far as it got. Cost: a
// bounded number of curve evaluations per span; spans halve until they
// meet tol or their parameter range falls below NU_tol_knot.
nu_spline* nu_bs_fit_pcrv(double t0, double t1, nu_pcrv_fn fn, void* data, double tol, int* status);

// The same curve as a chain of rational quadratic (conic) spans: in 2-D
// (normal null; fn writes 2 doubles) or in the 3-D plane of the unit
// normal. A span is accepted when it passes within 0.75 tol of both
// halves' middle points, or when it and its halves are straight within
// 0.75 tol (it then becomes two straight-leg spans); other spans are split
// at their middle point (a double knot, position continuity). Closed
// curves as in nu_bs_fit_pcrv; null for a curve whose ends and middle
// coincide within NU_tol_dist. *status 0, or: 1 an end tangent cannot be
// normalised or the first span's middle point is missing (null); 2 a half
// of a closed curve reported (null when a half is missing), the first
// span's shoulder failed (null), or a refinement step reported; 3 the
// first span could not be built (null); the spline of a reporting
// refinement is the fit as far as it got. Sets the backward flag.
nu_spline* nu_bs_fit_pcrv_conic(double t0, double t1, nu_pcrv_fn fn, void* data, const double* normal, double tol,
                                int* status);
