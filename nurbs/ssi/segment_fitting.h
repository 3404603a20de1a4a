#pragma once
// Curves fitted through the point segments of a surface/surface
// intersection (chains of intersection points in curve order). A point
// segment is walked in bispan runs: maximal stretches of consecutive
// points lying in the same span of A and the same span of B, ending at the
// segment's last point. Each run is fitted on its own, over the Bezier data
// of the two bispan tree leaves holding its spans, and the pieces are
// joined in order. Two families:
//
// - the segment family fits the 3-D curve and both parameter-plane curves
//   with the face/face piece fitter (ssi/segment_chain_fitting.h), first
//   over the two span patches and, when that misses ftol, over the whole
//   surfaces, keeping the better fit;
// - the 3-D family fits only the 3-D curve with the rational cubic quad
//   fitter (project/quad_fitting.h).
//
// A point segment that cannot be fitted gives no curve segment; the others
// are still made, and the number of pieces left out is told to the caller
// through `dropped` (nullable) so that a partial result is never mistaken
// for a complete one. Surfaces are borrowed; their form flags are changed
// during a fit and restored afterwards. Plain calls on the caller's thread.

struct nu_biply;
struct nu_curve;
struct nu_Hspsp;
struct nu_qdata;
struct nu_spline;
struct nu_surface;
struct nu_xss_header;
struct nu_xss_ptseg;
struct nu_xssd;

// Segment family over every point segment of segs (ftol from segs): one
// curve segment per fitted point segment (end identifiers and ss_tan of its
// first and last point, its four sides), appended to segs->cseg0. Both
// surfaces are treated as open during the fit. Returns the number of curve
// segments made; *dropped (when given) the number of point segments that
// gave none.
int nu_xss3_fit_segs(nu_Hspsp* H, nu_xss_header* segs, int* dropped);
// The three curves of one point segment: 1 with all three set (the
// caller's; each merged into as few splines as meet, form not computed), 0
// with all three null: fewer than two points, a first point without span
// pair, a run's leaf missing from a bispan tree, or a run that cannot be
// fitted.
int nu_xss3_fit_seg(nu_Hspsp* H, double ftol, nu_xss_ptseg* seg, nu_curve** crv, nu_curve** pcrvA,
                    nu_curve** pcrvB);
// One bispan run from first to last: the face/face piece fitter over the two
// Bezier patches and, unless that succeeds with all three achieved
// tolerances strictly below ftol, over the whole surfaces; of two successes
// the smaller sum of tolerances wins (the second on a tie). Returns the
// fitter's result (1) with the curves set, or 0 with them null.
int nu_xss3_fit_spsp(nu_surface* srfA, nu_surface* srfB, nu_biply* bezA, nu_biply* bezB, nu_xssd* first,
                     nu_xssd* last, double ftol, nu_curve** crv, nu_curve** pcrvA, nu_curve** pcrvB);

// 3-D family over every point segment of segs: curve segments with the 3-D
// curve only, in a fresh curve-segment ring (segs->cseg0 is overwritten;
// the caller keeps any earlier ring). Periodic surface directions count as
// closed during the fit. Stops at the first error status (*err), keeping
// the segments made. Returns the number made; *dropped (when given) the
// number of point segments without a curve plus the bispan runs left out
// of the curves that were made.
int nu_xss_fit_crv_segs(nu_Hspsp* H, nu_xss_header* segs, int refine, int* err, int* dropped);
// The 3-D curve of one point segment (one spline per fitted run, merged),
// or null: fewer than two points, no run fitted, or an error (*err). A run
// that fits neither on the surfaces nor on the span patches is left out and
// counted in *dropped (when given).
nu_curve* nu_xss_fit_cvseg(nu_Hspsp* H, double ftol, nu_xss_ptseg* seg, int refine, int* err, int* dropped);
// One rational cubic through the run from p0 to pn, stretch by stretch
// (nu_bs_spsp_init, then nu_bs_spsp_ext; with refine each stretch is
// refined by nu_bs_spsp_fit). The surfaces are evaluated directly, or, with
// use_patches, through the power forms of the two span patches. After a
// point whose code is positive (the curve leaves the span) the point after
// it must have a negative code (it re-enters). Null for a null p0, p0 equal
// to pn, a run whose codes break that rule or a stretch that cannot be
// fitted; *err a fitter's error status.
nu_spline* nu_xss_fit_bs_to_spsp(nu_surface* srfA, nu_surface* srfB, nu_biply* bezA, nu_biply* bezB, nu_xssd* p0,
                                 nu_xssd* pn, double ftol, int refine, int use_patches, int* err);
// Points the quad's start slots at point a and its end slots at point b
// (3-D point, direction, and the parameters and parameter directions on
// both surfaces).
void nu_qd_xss_spsp_upd(nu_xssd* a, nu_xssd* b, nu_qdata* quad);
