#pragma once
// Where one polynomial curve span meets one bi-polynomial surface patch
// within a tolerance: the span's crossings of the patch's four boundary
// curves, its end points lying on the patch, and the points inside found
// by a recursive subdivision of both (caps of the span against cakes of
// the patch) settled by Newton iterations; then provisional side codes
// (span_patch_nodes.h) and the clean-up of redundant points. The nodes
// gather in the work record's ring. One record per thread; the count of
// subdivision calls that paces the host's abort test is shared and
// unlocked. Cost: the cells of the subdivision (depth 16 at most), each
// one cap/cake test and at most a few short Newton iterations.

#include "nurbs/cci/span_patch_nodes.h"
#include "nurbs/project/point_on_patches.h"

struct nu_ss_tr;
struct nu_sub_pat;

// The whole pair: boundary curves (v = vmin, u = umax, v = vmax, u =
// umin), end points on the patch, the interior, side codes, clean-up.
// *err 0; otherwise the first error met (of a span/span intersection, the
// patch's tree, a point-on-patch test, a closest-point search, 5836 when
// the host asked to abort); the ring keeps the nodes found before it.
void nu_x_ply_biply_eps(nu_ply_biply_x* x, int* err);

// The pair once its boundary crossings (rings of span/edge points: s on
// the span, t on the boundary curve; any may be null) and its end points
// on the patch (null: not on it) are known. closed_form non-zero takes the
// interior points from the closed-form intersection of the patch's
// analytic type (plane or planar quad, cylinder, cone, sphere, torus; any
// other type adds none) instead of the subdivision; *err is then that
// route's status. *err as above otherwise.
void nu_x_ply_biply_eps_ge(nu_ply_biply_x* x, const nu_srf_hit* start, const nu_srf_hit* end,
                           nu_ccxd_eps* const edges[4], int closed_form, int* err);

// The crossings of the span with boundary curve k (0 v = vmin, 1 u = umax,
// 2 v = vmax, 3 u = umin) into *ring (null when none; the caller frees it
// with nu_db_ccxdl_eps). Skipped when the boxes stay apart, the edge is
// collapsed, or a straight span's line misses the edge.
void nu_x_ply_biply_edge(nu_ply_biply_x* x, int k, nu_ccxd_eps** ring, int* err);

// 1 when the whole line through a straight (non-rational, degree 1,
// non-procedural) Bezier span may meet the patch (its control points lie
// within max(NU_tol_dist, tol) of the line in both directions across
// it); 0 when it certainly does not. Any other span, or a procedural
// patch: 1. O(control points).
int nu_q_line_x_biply(nu_spline* bez, nu_surface* patch, double tol);
// The same test against the control points of a 3-D spline (1 unless both
// are 3-D).
int nu_q_line_x_bs(nu_spline* bez, nu_spline* bs, double tol);

// Nodes from the crossings of boundary k; from an end point found on the
// patch at the span's parameter t.
void nu_csxd_from_edge(nu_ply_biply_x* x, int k, nu_ccxd_eps* ring);
void nu_csxd_from_end(const nu_srf_hit* hit, nu_ply_biply_x* x, double t);

// The interior: the subdivision from the roots when the root cap and cake
// come within eps, or the tangential iteration when the span lies on the
// patch. *err as above.
void nu_x_ply_biply_gen(int* err, nu_ply_biply_x* x);
// 1 when the span lies on the patch within 2 eps at two inner samples
// between every two consecutive nodes of the ring (at least two nodes).
int nu_q_ply_on_biply(nu_ply_biply_x* x, int* err);
// The subdivision of a span node against a patch node at depth d: 1 when
// the depth limit (16) was met (the whole subdivision then stops), else
// 0; *err 5836 when the host asked to abort (asked every 500th call), or
// a split's error.
int nu_x_ply_biply_tr(nu_ply_biply_x* x, nu_ss_tr* span, nu_sub_pat* patch, int d, int* err);
// 0 apart (or a degenerate cap or cake), 1 split further, 2 a transversal
// crossing, 3 nearly straight and flat (a possible tangency).
int nu_cap_cake_class(const nu_cake* cake, const nu_cap* cap, double tol);
// The transversal and the tangential point iterations of a cell; a
// converged point inside the cell becomes a node of the ring.
void nu_x_ply_biply_it(nu_ply_biply_x* x, nu_ss_tr* span, nu_sub_pat* patch);
void nu_ext_ply_biply_it(nu_ply_biply_x* x, nu_ss_tr* span, nu_sub_pat* patch);
