#pragma once
// What the line of a span split brings to the two half pairs: the points
// where the split line (an iso-curve of the split span's patch) crosses the
// other span's patch become start/end points of both halves with one
// identifier, and common-normal points are searched anew from those
// crossings and from the start values of each half paired with the other
// span, then distributed to the span pairs that hold them.
//
// Records come from the memory hooks: new points go into the halves'
// rings, new common-normal points through the distribution into the span
// pairs of the bispan header (and touching ones into the segment header).
// Plain calls on the caller's thread; the surfaces' current nodes move.

#include "nurbs/cci/working_records.h"
#include "nurbs/ssi/span_halves.h"

// The split of surface (0 A, 1 B) in direction (0 u, 1 v) at value made
// lower and upper out of that surface's record (recA or recB); the other
// record is the unsplit span. Crossings of the split line with the other
// patch are accepted when they are exact (|dist| < 0.1 NU_tol_dist), clear
// of the touching common-normal points of cnorm (10 NU_tol_dist) and of the
// points already in *lowerRing and *upperRing (NU_tol_dist), and strictly
// inside the split line and the other span (NU_tol_knot). An accepted
// crossing that is a singular point of neither patch becomes one point in
// each half's ring (the half's edge along the split line, identifier
// *vid + 1, both span nodes the records' span nodes, the start/end
// indicator's sign set by the curve's parameter direction across the split
// line); *vid then grows by one. A crossing where the surfaces' normals are
// parallel (no intersection direction) gives no points. Every accepted crossing seeds a common-normal search on the two
// unsplit patches, and the start values of each half against the other
// span seed more; what is found goes to nu_xss_dstrb_cnl (pair, H, Hsegs,
// eps). *status: 0, or the first failure of the curve/patch intersection,
// the point construction, the start values or the distribution (the points
// made before stay). Cost: one curve/patch intersection and one Newton run
// per accepted crossing and per start value.
void nu_xss_split_line_pts(nu_Hspsp* H, nu_xss_header* Hsegs, int surface, int direction, double value,
                           nu_xss_spwork* recA, nu_xss_spwork* recB, nu_xss_spwork* lower, nu_xss_spwork* upper,
                           nu_xssd** lowerRing, nu_xssd** upperRing, nu_cnormd* cnorm, nu_spAspB* pair, int* vid,
                           double eps, int* status);
