#pragma once
// Preparation of a face's trimming loops before they are tessellated, cut
// by iso-lines or reparametrised: every parameter-space curve (the pedge of
// a tedge, a 2-D nu_curve) is made of clamped splines that are each
// monotone in u and in v, and consecutive pedges of a run meet exactly in
// parameter space.
//
// A spline is cut where its u or v coordinate turns back: at knots where a
// control-polygon leg changes direction, at the extremum of a quadratic
// span, and for higher degrees at the first root of the coordinate's
// derivative (inserted as a knot of full multiplicity first). Spans whose
// curve is monotone but whose B-spline polygon is not get midpoint knots
// until the polygon is monotone too, at most 32 refinement passes per run
// of such spans.
//
// Everything changes the tedges in place: control points snapped, knots
// inserted, splines split and linked into the pedge's ring, spline counts,
// forms and boxes updated. Failures go to the error hook nu_error with
// category 904, severity 2: routine 6156 (sub-code 1 a gap that cannot be
// closed or a split that failed, 2 a failed monotone search), 6077 (a
// failed refinement) and 6085 (the pass limit, sub-code 2 when reported
// for a nested run). After a failure the changes made so far stay. Not for
// concurrent use on the same tedges.

struct nu_tedge;
struct nu_spline;
struct nu_surface;
struct nu_cnode;

// Prepares the tedges from first along next up to and including last
// (first == last: that tedge alone) on the face surface srf (used for its
// collapsed edges; may be null). First closes the parameter-space gaps
// inside the run (nu_tes_pe_g0 with type 0); a negative answer (a null
// tedge, a run that does not reach last, a missing pedge, or a gap larger
// than the pedges' tolerance) reports 6156 sub-code 1 and stops. Then each
// spline the tedge's pedge had on entry is clamped, its end legs snapped
// axis-parallel when within NU_tol_mach10, and split at every turning
// point farther than NU_tol_knot from the previous cut. A tedge without
// pedge gets mono 1, and so does a tedge all of whose splines came out
// monotone; otherwise mono is left as it was. The pedge's spline count is
// updated, and its form marked not computed and its box dropped when
// anything was cut. A pedge that is not a 2-D curve reports 6156 sub-code
// 1. Failures are reported through nu_error, which sets *status (status
// may be null; it is never cleared here): callers test the status. Returns
// the spline count of the last tedge's pedge (0 without one), or the
// status after a failure. Cost: per spline O(turns · spans · m²)
// plus the refinement.
int nu_tes_pre_bnd(nu_tedge* first, nu_tedge* last, nu_surface* srf, int* status);

// Makes consecutive pedges meet (G0) in parameter space. type 0 (and any
// value other than 1 to 3) handles the pairs inside the run (each tedge
// from first up to the one before last with its next); 1 also the pair
// (first->prev, first); 2 also (last, last->next); 3 both. A pair whose
// ends lie more than NU_tol_dist apart on a common collapsed edge of srf
// is bridged by a new tedge (owned by the earlier tedge's boundary, no 3-D
// edge, a straight pedge along the edge parametrised by the edge's own
// coordinate, mono 1, gcon -1). Otherwise each coordinate's gap is closed
// by moving the end that meets a leg flat in that coordinate, else both
// ends to the midpoint, when it is no larger than the larger pe_tol of the
// pair or NU_tol_dist; a larger gap is left open. Returns -1 for a null
// first or last tedge or a run that does not reach last; -2 when a pair
// inside the run lacks a pedge (2-D curve) (a missing pedge at the extra
// pair of type 1 to 3 is skipped); -3 when some gap was too large to close
// (the others are closed); else the largest gap category: 0 none, 1 below
// NU_tol_mach10, 2 below NU_tol_knot, 3 below NU_tol_dist, 10 larger but
// within tolerance, 20 a bridging tedge was inserted. Nothing goes to the
// error hook. O(run length).
int nu_tes_pe_g0(nu_tedge* first, nu_tedge* last, nu_surface* srf, int type);

// Whether the control polygon of a 2-D spline keeps its direction in u and
// in v across the interior knot of node when that knot has full
// multiplicity (the degree): 0 when the m legs on either side of the knot
// are not monotone in u or v, or run in opposite directions; 1 otherwise,
// and for a null argument, degree 1, a node that is node0 or noden or not
// strictly between them, or a knot of lower multiplicity. O(m).
int nu_mono_poly_multi_internal_knot(nu_spline* bs, nu_cnode* node);
