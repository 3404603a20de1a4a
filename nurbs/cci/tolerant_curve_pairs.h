#pragma once
// Curve/curve intersection within a distance tolerance: every place where
// two curves come within eps of each other, as an ordered list of
// tolerant entries (points on both curves, their distance and flags) in a
// curve/curve header. Coincident stretches are runs of entries joined by
// to = 0 on one entry and from = 0 on the next.
//
// Two one-spline straight lines are solved in closed form; otherwise both
// curves' span trees are descended down to pairs of single spans;
// each span pair goes to nu_x_ply_ply_eps (polynomial_span_pairs.h):
// shared ends, the same curve, ends lying on the other span, line and arc
// spans in closed form, and otherwise a cap-tree subdivision finished by a
// damped Gauss-Newton iteration for the closest point pair.

#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/ring_records.h"

#include <vector>

struct nu_scv_tr;

// Fills hdr->ccxd0 with the places where hdr->crvA (parameter s) and
// hdr->crvB (t), both nu_curve, come within hdr->eps; an eps below
// NU_tol_dist is raised to it and written back. A list present before the
// call is kept and merged with. Nothing for a null header, the same curve
// twice, or boxes apart by more than eps (no tree is built then).
// *status: 0 success (also when nothing is found); 1 a curve's form cannot
// be determined; 2 the closed-form solver of a one-spline pair failed; 3 a
// span pair failed or the abort hook asked to stop (the
// entries found so far are kept); 4 the curves' dimensions differ (nothing
// computed). A one-spline curve is left with bs at that spline. Not
// thread-safe for shared curves (their current spline and span change).
// Cost: the span pairs whose boxes come within eps.
void nu_x_crv_crv_eps(nu_xcc_header* hdr, int* status);

// The entries of nu_x_crv_crv_eps on A and B within eps, copied into out
// in their order along A (the header made for it is freed); returns its
// status. out is empty on any status but 0.
int nu_x_crv_crv_eps_entries(nu_ob* A, nu_ob* B, double eps, std::vector<nu_ccxd_eps>& out);

// The span tree descent of nu_x_crv_crv_eps (without its final flag
// passes). *err: 0, 2 when a span pair failed, 4 when the abort hook asked
// to stop (the descent ends at once).
void nu_ccx_tree_eps(nu_xcc_header* hdr, int* err);

// One pair of leaves (single spans) of the two curves' span trees: entries
// merged into hdr's list. *err as nu_ccx_tree_eps. dim is the curves'.
void nu_ccx_xspsp_eps(nu_scv_tr* nodeA, nu_scv_tr* nodeB, nu_xcc_header* hdr, int dim, int* err);

// Sets at_s_knot, at_t_knot (on a knot or an end of the spline holding the
// parameter, within NU_tol_knot), md_A_to_B, md_B_to_A and parallel of
// every entry of hdr's list from the curves' points and tangents (the
// second derivative standing in for a vanishing first). *err 1 when some
// entry had no usable tangent (its flags are left alone), else 0. Null
// header or empty list: nothing.
void nu_ccxd_prop(nu_xcc_header* hdr, int* err);

// Reconciles neighbouring entries at the same s (within NU_tol_knot), and
// the last and first entries at the seam of a closed crvA: a knot flag set
// on one is set on the other, and each of from and to becomes 0 when
// either is 0, else 1 when either is 1. Repeats until nothing changes.
void nu_Hcc_sync_eq_s(nu_xcc_header* hdr);
