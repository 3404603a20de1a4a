#pragma once
// Intersection data points made where an intersection curve crosses a span
// edge: the point with its direction and parameter directions on both
// surfaces, and its start/end indicator, which says whether the curve
// enters or leaves the crossed span there.
//
// Spans are named by their lower-left grid node; edges 0 (v = v0), 1
// (u = u1), 2 (v = v1), 3 (u = u0). side 1: the crossed edge belongs to a
// span of A (the crossing's uv lie on B); side 0: it belongs to a span of
// B; -1: no edge. Start/end indicators: -1 the curve enters the crossed
// span, 1 it leaves, 3 at a corner of the edge or on a collapsed edge, 4
// tangential or unknown; on an edge that lies on its surface's boundary
// -1 and 1 become -2 and 2.
//
// Each surface is evaluated from the quadrant of the given span nearest
// its parameters, so values on knot lines are those of that span. The
// surfaces' current nodes move; nothing else is shared, so one call at a
// time per surface. Constant cost (a few evaluations of each surface).

#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/ring_records.h"

struct nu_snode;
struct nu_spAspB;
struct nu_surface;

// A new data point (a ring of one, from the memory hooks) at the crossing:
// spAspB = pair (may be null), V_id, ss_tan 0, m_seg 0, V the mid-point of
// A at uvA and B at uvB, dV the unit vector of NB x NA; on each surface
// node = its span, pV = its parameters, dpV = the unit parameter direction
// of dV (nu_set_ssx_pdir); sing and the other point-data fields 0. A first
// partial shorter than NU_tol_dist (sum of absolute components) is
// replaced by the matching second one (Su by Suu, Sv by Svv) for the
// parameter direction. s_e_i: 4 when side is -1 or crossing is null, else
// nu_xss_set_sei_exbi (not yet raised on a boundary edge).
// Returns null with *err 0 when a partial stays too short, a unit normal
// cannot be had, or the normals are parallel (NB x NA no longer than
// NU_tol_machsqrt, sum of absolute components): no direction there. Returns null with *err nonzero when an
// evaluation fails or the record cannot be allocated (2), or with the
// status of the parameter direction service (routine 5241 reported to the
// error hook there). Surfaces, nodes, uvA, uvB and err must not be null.
nu_xssd* nu_bld_xssd_exbi(nu_surface* A, nu_surface* B, nu_snode* nodeA, nu_snode* nodeB, int side, int edge,
                          const nu_csxd_eps* crossing, const double* uvA, const double* uvB, nu_spAspB* pair,
                          int V_id, int* err);

// The start/end indicator of a crossing of edge (0 to 3) of the span of
// the edge surface (A with nodeA when side is 1, else B with nodeB) with
// the other surface's span: 3 when the crossing lies at an end of the edge
// (at_t_knot) or the edge's tangent is shorter than NU_tol_dist; else with
// T the edge tangent in the span's counter-clockwise sense and N the other
// surface's unit normal at the crossing's uv, s = N . T (negated for an
// edge of A): 1 (leaves) when s < -NU_tol_machsqrt |T|, -1 (enters) when
// s > NU_tol_machsqrt |T|, else 4. 4 as well for a null crossing, an edge
// outside 0..3 or a failed evaluation.
int nu_xss_set_sei_exbi(nu_surface* A, nu_surface* B, nu_snode* nodeA, nu_snode* nodeB, int side, int edge,
                        const nu_csxd_eps* crossing);

// The indicator raised for a boundary edge: when edge of the edge
// surface's span (nodeA of A for side 1, nodeB of B for side 0) lies on
// that surface's boundary (nu_q_span_edge_on_bound), -1 becomes -2 and 1
// becomes 2. Every other indicator (4 included), another side or an
// inner edge gives the indicator unchanged.
int nu_xss_upd_sei_exbi_bnd(nu_surface* A, nu_surface* B, nu_snode* nodeA, nu_snode* nodeB, int side, int edge,
                            int indicator);

// 1 when edge (0 to 3) of the span at node lies on the boundary of srf's
// domain, comparing knot references: edge 0 when the span's v knot is the
// first v knot, 1 when the next node's u knot is the last u knot, 2 when
// the next node's v knot is the last v knot, 3 when the span's u knot is
// the first u knot. The seam of a closed surface counts as boundary. 0
// for another edge or a null argument.
int nu_q_span_edge_on_bound(const nu_surface* srf, const nu_snode* node, int edge);
