#pragma once
// Curve/surface intersection nodes of one Bezier span: building a node at
// given parameters with its knot, nearness and tangency flags, giving the
// nodes of a span their side codes against an analytic surface, and
// cleaning a ring of nodes of points that add nothing (the middle of a
// monotone run along an overlap, the worse of two close points). The
// Bezier span is a one-span spline (a pooled Bezier copy or any one-span
// spline of dimension 3); the surface is a three-dimensional kernel
// surface or a one-span patch of one. Nodes come from the memory hooks
// (nu_bld_csxd_eps) and are freed with nu_db_csxd_eps. Plain calls on the
// caller's thread; the surface's and the span's current nodes may move.

#include "nurbs/core/ring_records.h"

struct nu_spline;
struct nu_surface;

// 1 when a, b, c are monotone (non-decreasing or non-increasing) and do
// not change sign (none below 0 while another is above it), else 0.
int nu_q_mono3(double a, double b, double c);

// 1 when every flag set in a (at_t_knot, at_u_knot, at_v_knot,
// md_S_to_C, md_C_to_su, md_C_to_sv, parallel) is set in b too.
int nu_csxd_flags_le(const nu_csxd_eps* a, const nu_csxd_eps* b);

// One node of span Z against surface srf at curve parameter t and surface
// parameters (u, v), as a ring of one with from and to -2, or null when
// (u, v) lies outside the surface's domain or t outside Z's interval
// (both after snapping to the ends within NU_tol_knot). t, u and v within
// NU_tol_knot of a knot of Z's interval or of the current bi-span take its
// value and set at_t_knot, at_u_knot, at_v_knot. parallel: the span's
// derivative is perpendicular to the surface normal; md_S_to_C: C - S is
// perpendicular to the span's derivative; md_C_to_su and md_C_to_sv: both
// 1 when S is as near to C as the analytic surface allows (its signed
// distance), else each from the perpendicularity of C - S to Su (Sv).
// When that signed distance cannot be had (no analytic description),
// *status becomes 1 and both stay 0; the node is still given. *status is
// otherwise left alone. O(degrees²).
nu_csxd_eps* nu_bld_csxd_srf(nu_spline* Z, nu_surface* srf, double t, double u, double v, int* status);

// Side codes of every node of ring (ascending t, nodes of span Z against
// the analytic surface srf) from the signed distance of the span at a
// sample beside each node: the nearest of the span's end, the roots
// (nroots crossings, ascending) and extrema (nextrema, ascending) and
// the other nodes of the ring that lie farther than NU_tol_dist along the
// span. from/to: -2 at the span's start/end, -1 below, 1 above the surface
// beyond eps, 0 within it (overlap), 2 where a tangential node on the
// domain's edge has the curve coming from (going out of) the domain.
// roots and extrema may be null when their counts are not positive. A
// failed signed distance sets *status 1 and code 0 for that side. O(nodes²
// + nodes × degree).
void nu_csxd_sides_spec(const double* roots, nu_surface* srf, nu_csxd_eps* ring, double eps, nu_spline* Z,
                        int nroots, const double* extrema, int nextrema, int* status);

// Cleans a ring of nodes of span Z against srf (a surface or a patch) in
// place, eps the intersection's tolerance: along an overlap (to 0) the
// middle node of three with monotone distances goes unless it carries a
// flag the others lack; of two close nodes (parameters within 9 % of the
// ranges, points within eps plus 5 % of the smaller box's L1 diagonal)
// whose middle lies on the surface within eps + NU_tol_dist, the one of
// larger distance goes when it carries no flag the other lacks, its outer
// side code passing to the one kept. *ring is written back (its first
// node may change); null or a ring of one is left alone. O(nodes ×
// degrees²).
void nu_ply_biply_clean(nu_spline* Z, nu_surface* srf, nu_csxd_eps** ring, double eps);
