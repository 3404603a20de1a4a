#pragma once
// Resolution of the intersection evidence of two surfaces into point
// segments: every span pair of the bispan trees gets its points linked
// (span_pair_linking.h); a pair whose points cannot be linked unambiguously
// is split, one of its spans in u or in v (split_choice.h, span_halves.h),
// and each half pair is resolved again, down to a depth limit. Afterwards
// left-over starts are joined to their mates across span pairs
// (orphan_join.h) and segments along the seam of a closed surface are moved
// to one side and merged (seam_merge.h).
//
// The depth limit is twice the largest degree of the two surfaces (5 for a
// procedural surface), one more when either is rational, one more per split
// through an interior common-normal point, and never beyond 16.
//
// Records come from the memory hooks and move between the span pairs'
// rings, the undistributed ring of the bispan header and the segment ring;
// split patches come from the bi-Bezier pool. Failures of the services are
// left in *status. The abort hook is asked once per leaf of A with
// candidates and once every 50 span pairs. Plain calls on the caller's
// thread; the surfaces' current nodes move.

#include "nurbs/cci/working_records.h"
#include "nurbs/ssi/span_halves.h"

// The depth limit of a resolution of A and B (see above, without the 16
// cap, which the recursion applies). Null surfaces count degree 0.
int nu_xss_resolve_limit(const nu_surface* A, const nu_surface* B);

// Resolves every span pair of H's trees into point segments appended to
// Hsegs->pseg0; eps is the intersection tolerance, *vid the last identifier
// handed out (points of split lines and new common-normal points take the
// next ones). Returns the number of data points left in no point segment:
// points of pairs that could neither be linked nor split (or reached the
// depth limit) and were not joined afterwards; they stay in the span pairs
// and the undistributed ring and go with the bispan header. *status (0 on
// entry): -1 when the abort hook asks at a leaf, 5875 when it asks in the
// recursion, or the first failure of a service; the resolution then stops
// at once, the segments made so far stay in the header (the caller frees
// it) and the result is 0. Null H or Hsegs: 0 with nothing done.
int nu_xss_resolve(nu_Hspsp* H, nu_xss_header* Hsegs, double eps, int* vid, int* status);

// Resolves one span pair (spans recA and recB, point ring *ring, the pair's
// common-normal ring cnorm) recursively; depth is the caller's depth (0 for
// a leaf pair). *outcome: 0 resolved, 2 no split could be chosen, 6 the
// depth limit was reached (the pair is left as it is), 1 a half below stayed
// unresolved (its points were moved to H's undistributed ring). Halves and
// their rings are released on every path; *status as nu_xss_resolve
// (5875 on abort).
void nu_xss_resolve_spsp(int depth, int limit, nu_Hspsp* H, nu_xss_header* Hsegs, nu_xss_spwork* recA,
                         nu_xss_spwork* recB, nu_xssd** ring, double eps, nu_cnormd* cnorm, nu_xss_ptseg** segs,
                         nu_spAspB* pair, int* vid, int* outcome, int* status);
