#pragma once
// Point segments of a surface/surface intersection (nu_xss_ptseg rings):
// cutting chains of points out of a ring into segments, joining a chain to
// the segments it continues, moving single segments between rings, and
// finding the segment that runs from one identified point to another.
//
// A ring is named by a pointer to one of its elements (null: empty). A
// chain's first point is the ring's first element, its last point the
// element before it. Start/end indicators: s_e_i -3..-1 a start, 1..3 an
// end. Nothing here reports to the error hook; callers own the rings and
// serialise access to them. Linear in the number of segments and points.

#include "nurbs/core/intersection_headers.h"

// Adds the chain (a ring of points; its first and last point f and l) to
// the segments held by *segs, taking the chain over. The chain joins a
// segment it continues: at its front, a segment whose last point has
// s_e_i 1 and f s_e_i -1; at its back, a segment whose first point has
// s_e_i -1 and l s_e_i 1 (no tangent point on either side; the same
// identifier, else the nearest coincident point with a parallel direction).
// A chain continuing one segment at its front and another at its back merges
// the three into the front segment and frees the back record (*segs moves to
// the front segment when it named the freed one). Otherwise, and always for
// a closed loop (f and l share an identifier) or when f has s_e_i <= -2 and
// l s_e_i >= 2, the chain becomes a new segment with the side flags of its
// first point that is not tangent or has s_e_i 0, and *segs names it. A null
// segs or chain does nothing.
void nu_xssdl_add_to_xss_segs(nu_xss_ptseg** segs, nu_xssd* chain);

// Cuts first..last (following next) out of the point ring *ring (see
// nu_xssd_extract) and adds it to the segments *segs with
// nu_xssdl_add_to_xss_segs. Returns 1; null arguments do nothing.
int nu_new_seg(nu_xssd** ring, nu_xssd* first, nu_xssd* last, nu_xss_ptseg** segs);

// Unlinks seg from the ring *ring (which moves on to the next segment when
// it named seg, and becomes null when seg was its only member); seg becomes
// a ring of one. Returns seg; null arguments or an empty ring return seg
// unchanged.
nu_xss_ptseg* nu_pseg_extract(nu_xss_ptseg* seg, nu_xss_ptseg** ring);

// Appends the single segment seg at the end of the ring *ring; an empty ring
// becomes seg. Returns the ring's previous first element: null for an empty
// ring and for null arguments.
nu_xss_ptseg* nu_pseg_insert(nu_xss_ptseg* seg, nu_xss_ptseg** ring);

// Searches the segments in ring order for one holding a start point (sense
// -1) with identifier id0 followed later in its point ring by an end point
// (sense 1) with identifier id1. Returns that segment with the two points in
// *x0 and *x1; null (both points null) when none does. Any output may be
// null.
nu_xss_ptseg* nu_xss_pseg_f_xd0_xd1(nu_xss_ptseg* segs, int id0, int id1, nu_xssd** x0, nu_xssd** x1);
