#pragma once
// The parts of an intersection spline that lie on both surface patches of
// a surface/surface intersection: the closed-form pair solvers build the
// whole curve of the infinite surfaces with knots where it crosses the
// knot lines of either patch, so each span lies wholly on a patch or
// wholly off it, and its middle point decides.

#include "nurbs/core/intersection_headers.h"

struct nu_spline;

// Walks the spans of bs (3-D; zero-length spans skipped). A span whose
// middle lies on header->srfA and on header->srfB (nu_pt_on_srf_uv,
// NU_tol_dist) is kept as a Bezier copy; runs of kept spans that meet end
// to start (also across the end of a closed spline) become one merged
// curve each, appended to header->x_crvs (built when absent). A span end
// on both patches between two dropped spans (for an open spline also its
// first start and last end next to a dropped span) is a touching point,
// appended to header->x_pts (built when absent, dimension 3). bs is
// borrowed: its current span moves, nothing else changes. *err 0, or the
// status of a failed point-on test, after which nothing is added. Neither
// header, its surfaces nor bs may be null. Cost: two point-on tests per
// span and per dropped span end, plus the copies.
void nu_xss_bs_trim(nu_xss_3d_header* header, nu_spline* bs, int* err);
