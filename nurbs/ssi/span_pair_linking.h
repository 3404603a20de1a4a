#pragma once
// Linking the intersection points of one span pair into point segments
// without splitting it. The pair's ring holds its start and end points; the
// missing partners (points of a touching common normal's branches, points
// of an inactive point) are brought in from the undistributed ring of the
// bispan header, and starts are linked to ends by fixed geometric rules:
// coincidence, a shared constant-parameter line, and chord cosines.
//
// Records come from and go back to the rings they were in: a partner that
// ends up in no segment returns to the undistributed ring (exactly the
// partners this call brought in, those already carrying a span pair
// included; points of the ring without a span pair that it did not bring
// in stay, so nu_transfer_orphan_xssds is not used here); linked chains
// leave the ring for the segment ring (nu_new_seg). Failures of the services
// (closest points, placement) are left in *status. Plain calls on the
// caller's thread; the surfaces' current nodes move.

#include "nurbs/cci/working_records.h"
#include "nurbs/ssi/span_halves.h"

// Links the points of the span pair (its spans recA and recB, whose patches
// give the span boxes; its point ring *ring) into point segments appended to
// *segs. depth is the pair's depth (1 for a leaf pair of the trees, one more
// per split) and limit the resolution's depth limit: below the limit a pair
// of one start and one end is linked only when its chord leaves both
// directions at less than about 75.5 degrees. Returns non-zero when the pair
// needs no split (its points are linked, it holds nothing to link, or an
// edge run of inactive points is already covered: -1), 0 when it must be
// split: five or more points, a common-normal point deep inside the pair,
// evidence that cannot be matched unambiguously, or a set *status (*status
// is set to 0 on entry). Cost: at most four starts and four ends are
// matched; each rule costs a few closest-point searches.
int nu_find_segs(int depth, int limit, nu_Hspsp* H, nu_xss_spwork* recA, nu_xss_spwork* recB, nu_xssd** ring,
                 double eps, nu_spAspB* pair, nu_xss_ptseg** segs, int* status);

// Counts the inactive points of the pair's ring (all of them) per edge of
// the span on surface (0 A, 1 B) from their corner, edge and singular
// fields: a corner lies on the two edges that meet there, a point singular
// on an edge on the edge's two neighbours, any other edge point on its edge.
// counts[e] receives the count of edge e, lo[e] and hi[e] the points with
// the smallest and the largest running parameter along e (u along edges 0
// and 2, v along 1 and 3). An edge whose only point is a corner or a
// singular point counts 0. Null pair: all zero. Linear in the ring.
void nu_inact_edge_counts(nu_spAspB* pair, int surface, int counts[4], nu_inactd* lo[4], nu_inactd* hi[4]);
