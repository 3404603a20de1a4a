#pragma once
// The last step of the resolution: point segments that run along the seam of
// a closed surface are moved to the seam's lower side (u = umin, v = vmin)
// so that pieces found on either side of it lie together, and segments that
// run along the same domain edges and join end to start become one.
//
// Records are relinked, never copied; absorbed segment records are freed.
// Plain calls on the caller's thread.

#include "nurbs/core/intersection_headers.h"

struct nu_Hspsp;

// 1 when s's last point and t's first point are one place (same
// identifier, neither tangent, 3-D points within NU_tol_dist, directions
// within NU_tol_ortho, parameters on both surfaces within 10 NU_tol_knot);
// 2 when t's last point and s's first point are; else 0 (also for null).
int nu_q_pseg_join(const nu_xss_ptseg* s, const nu_xss_ptseg* t);

// Rebuilds the header's point-segment ring: a segment along edge 3 (u =
// umin, which also names a run along u = umax) of a surface closed in u is
// put exactly on u = umin, one along edge 0 of a surface closed in v on v =
// vmin; the segments are grouped by the domain edges they follow on A and
// on B (those on no edge first, in their order), and within a group each
// segment absorbs every other that continues it (nu_q_pseg_join). *status
// (0 on entry): a failed edge test, which frees every point segment of the
// header. Cost: one edge test per segment and quadratic in a group's size.
void nu_psegs_to_edge(nu_Hspsp* H, nu_xss_header* Hsegs, int* status);
