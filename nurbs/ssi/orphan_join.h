#pragma once
// Joining the points left over after every span pair was resolved: the
// undistributed ring of the bispan header holds points of pairs that could
// not be split or reached the depth limit, and partners nobody claimed.
// Each start is joined to its mate when the two share a constant-parameter
// line of both surfaces, or when their chord leaves both directions at less
// than 60 degrees; the two then become a point segment of their own.
//
// Records move between the undistributed ring and the segment ring; nothing
// is allocated apart from span pairs the lookup makes. Failures of the
// services are left in *status. Plain calls on the caller's thread; the
// surfaces' current nodes move.

#include "nurbs/core/intersection_headers.h"

struct nu_Hspsp;
struct nu_surface;

// 1 when the start x on surface (0 A, 1 B) lies on an edge of that
// surface's domain (within NU_tol_knot) and its parameter direction leaves
// the domain there by more than 0.08725 across the edge; else 0 (also for
// null arguments).
int nu_q_xssd_out_start(const nu_xssd* x, const nu_surface* srf, int surface);

// Places the start b and the end d, about to become one point segment, into
// the span pair at the middle of the piece between them (estimated from
// their tangent rays, projected onto both surfaces): both take that pair and
// their parameters move into its spans, b first. Nothing changes when the
// middle cannot be projected or its spans have no leaves with Bezier data.
// A failed projection or placement sets *status.
void nu_xssd_pair_adj(nu_Hspsp* H, nu_xssd* b, nu_xssd* d, int* status);

// Joins the starts of H's undistributed ring (when it holds two points or
// more) that do not leave a surface's domain to their mates
// (nu_find_xssd_mate); each joined pair becomes a point segment appended to
// *segs. Starts left over stay in the ring. *status (0 on entry): the first
// failure of a constant-parameter test or of a placement, which ends the
// join with every point back in a ring. Cost: per start a scan of the ring
// and up to four closest-point searches.
void nu_xss_join_orphans(nu_Hspsp* H, nu_xss_ptseg** segs, int* status);
