#pragma once
// Distribution of the edge crossings of the bispan trees: the crossings
// each leaf's edges make with its candidates' patches (filled by
// edge_patch_crossings.h) become the evidence the resolution links.
//
// - A special crossing (at a corner of the crossed span, at a corner or on
//   an edge of the patch, or where the edge runs along the patch) becomes
//   an inactive point in every span pair that touches the place, each
//   coincidence recorded once under its most special kind. At a pole the
//   inactive points go to every span along the collapsed edge.
// - An ordinary crossing becomes a data point in the span pair on each
//   side of the crossed edge, sharing one V_id, with the indicator -1
//   where the curve enters the pair's span and 1 where it leaves (-2 and 2
//   on an edge of the surface's domain).
// - A crossing at an inactive point is handled there once: one start/end
//   pair at the common point found near it, or the branch points of a
//   pole, go to the header's undistributed ring (xssd0).
//
// The common-normal points must already be distributed: a crossing near a
// touching common normal of its pair adds nothing. Records come from the
// memory hooks and belong to the header. One thread per header; the
// surfaces' current nodes move.

#include "nurbs/cci/working_records.h"

// Runs the four passes: special crossings of A's edges, then of B's
// (kinds 1 to 5, crossings within NU_tol_dist), then the ordinary
// crossings of A's edges and of B's (those with all three foot-point flags
// and within 0.1 NU_tol_dist). *id is the identifier counter shared with
// the common-normal distribution: every recorded coincidence and every
// ordinary crossing takes the next value. *err: 0; -1 when the abort hook
// (asked before each pass) says stop; else the status of the data point
// that could not be built (2 for a failed evaluation or allocation, or a
// parameter direction's status), which ends the walk. What was recorded
// stays with the header. A null header does nothing. Cost: the crossings
// times the span pairs' rings, plus up to one point iteration per
// crossing at an inactive point.
void nu_xss_dstrb_exbi(nu_Hspsp* H, int* id, int* err);
