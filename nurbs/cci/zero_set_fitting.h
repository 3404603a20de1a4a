#pragma once
// The fitting stage of the zero-set engine (cci/zero_sets.h): every chain
// of joined roots becomes a 3-D curve of rational cubic spans (the span
// construction of project/quad_fitting.h with the mid point searched on f = 0
// in the parameter plane), and in the two-curve variant also a curve of
// dimension 2 in the surface's parameter plane made of conic spans. A
// piece runs from a start member to the next point, an end member joined
// to it inside one span; its derived patch is found again from the start
// member's V_id.
//
// Failures of a direction that cannot be normalised go through the error
// hook (routine 7626 in the 3-D variant, 4812 in the two-curve one;
// sub-code 1, category 904, severity 2) and set *status, which ends the
// fit at the next segment. A piece whose mid point cannot be found or
// whose refinement passes its depth (160 levels in 3-D, 16 for the
// parameter curve) is left out and counted in *dropped (nullable).
// Not re-entrant: the mid-point bias is file-scope state.

struct nu_curve;
struct nu_qdata;
struct nu_spline;
struct nu_srfdat;
struct nu_surface;
struct nu_xss_header;
struct nu_xss_ptseg;
struct nu_xssd;

// Curve segments (3-D curve in crv) for every point segment, in a fresh
// ring (cseg0 cleared first; end V_ids and ss_tan of the first and last
// points, the segment's sides). Returns the number made.
int nu_zero_fit(nu_xss_header* header, int refine, int* status, int* dropped);
// The same with the parameter curve in pcrvA as well.
int nu_zero2_fit(nu_xss_header* header, int refine, int* status, int* dropped);
// The 3-D curve of one point segment (merged splines, form to be
// recomputed), or null when no piece was fitted.
nu_curve* nu_zero_fit_cvseg(nu_xss_header* header, double ftol, nu_xss_ptseg* seg, int refine, int* status,
                            int* dropped);
// Both curves of one point segment: 1 with *crv and *pcrv set, 0 with both
// null.
int nu_zero2_fit_cvseg(nu_xss_header* header, double ftol, nu_curve** crv, nu_curve** pcrv, nu_xss_ptseg* seg,
                       int refine, int* status, int* dropped);
// The mid point of the quad on f = 0 (f data in F, the surface in S): up to
// four searches along a line in the parameter plane from the point of the
// planar cubic at fraction a (0.5 first, each retry a quarter of the way to
// 1 or 0 by the alternating bias); accepted when the search converged
// within a fifth of the chord. 1 with Pm, Tm, uvm, duvm and tm set, else 0.
int nu_zero_Qm_set(nu_srfdat* F, nu_srfdat* S, nu_qdata* quad, int* status);
// The search of f = 0 along direction d from uv (at most 17 evaluations):
// the count when |f| < tol was reached, else 0; uv moved.
int nu_zero_iterate(nu_srfdat* F, double* uv, const double* d, double tol);
