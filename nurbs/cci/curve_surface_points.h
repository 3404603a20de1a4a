#pragma once
// The ring of a curve/surface intersection result: points merged one by
// one into a ring kept in ascending curve parameter, near-duplicates
// folded together with their flags and side codes reconciled; the final
// side codes at the curve's ends and where a tangential contact leaves
// the surface's domain; and thinning to one point per contact.
//
// Side codes (from: the curve just before the point, to: just after):
// -1 below the surface, 0 within it, 1 above it, -2 the curve's start
// (from) or end (to), 2 outside the surface's parameter domain. While the
// general path runs, nodes also carry provisional codes 3/-3 (above or
// below, from a sample), 4 (undecided) and -4 (a knot of the curve);
// nu_csxd_fix_sides maps them to final codes.
//
// The header's curve is an NU_CURVE (any one-parameter object for the
// end parameters) and its surface a two-parameter object; both must be
// set. Nothing here reports an error: a failed evaluation leaves the node
// as it was. Plain calls on the caller's thread, one header at a time.

#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/ring_records.h"

// Merges the lone node N into the header's ring. N's uv is first moved off
// a collapsed (pole) edge of the surface to the middle of the free
// parameter's range. Side codes of every node at the same place (t within
// NU_tol_knot, or one at the start and the other at the end of a closed
// curve; uv within 0.01 of the domain's ranges) are reconciled with N's.
// A node at the same place (t within NU_tol_knot, or within NU_tol_dist
// over the curve's speed when one distance is under 0.01 of the other)
// takes N's point when N is nearer, and N's knot, perpendicularity and
// tangency flags: then 0, and N is the caller's to free. Otherwise N is
// linked in ascending t (nodes entering the domain after those at the same
// t) and 1 is returned. Cost: linear in the ring's length.
int nu_csxd_add_data(nu_csxd_eps* node, nu_xcs_header* header);

// Detaches the nodes of *ring one by one from its head, merges each into
// the header with nu_csxd_add_data and frees the folded ones; *ring ends
// null. A null ring does nothing.
void nu_csxd_mrg_eps(nu_xcs_header* header, nu_csxd_eps** ring);

// Gives from -2 to every node whose t lies within NU_tol_knot of the
// curve's start (the first knot of its first spline) and to -2 to every
// node within NU_tol_knot of its end (the last knot of its last spline).
void nu_csxd_set_lr(nu_xcs_header* header);

// Finishes the codes of the general path: -3 becomes -1, 3 becomes 1, 4
// becomes 0 and -4 becomes -2; a tangential node (parallel 1) on an edge
// of the surface's domain gets 2 on the side where the curve's tangent
// leaves the domain, unless that side is already 1 or -1.
void nu_csxd_fix_sides(nu_xcs_header* header);

// Thins the ring in place, for callers that want one point per contact:
// of nodes at the same point (within NU_tol_dist, and t, u, v within 0.01
// of their ranges) the one with an end or domain code, else the nearer,
// stays; the inner nodes of an overlap go; on a closed or periodic
// surface, domain codes of a run of nodes at one t (one of them tangential)
// take the run's above/below codes. Rings of fewer than two nodes are left
// alone. Cost: quadratic at worst in the nodes at one point.
void nu_thin_Hcs(nu_xcs_header* header);
