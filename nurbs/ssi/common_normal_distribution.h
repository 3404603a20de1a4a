#pragma once
// Distribution of the common-normal points of a surface/surface
// intersection: each span pair the bispan trees paired gets its points
// searched (general or analytic search), and each new point is copied into
// every span pair that contains it (up to four spans per surface at a
// corner, across seams too), all copies sharing the point's V_id. A point
// where the surfaces touch (|dist| <= NU_tol_dist) also becomes a reference
// point of the segment header; where they cross through each other there,
// four tangential branch points seed the curves leaving the contact (the
// bispan header's xssd0 ring, until they are given to span pairs).
//
// Records come from the memory hooks and belong to the headers they are put
// in. Nothing goes to the error hook from here. Not thread-safe: the
// surfaces' current nodes move.

#include "nurbs/cci/working_records.h"

// Searches every span pair of H's trees (each leaf of A with each candidate
// leaf of B, in leaf order) for common-normal points and distributes them
// with nu_xss_dstrb_cnl, duplicate tolerance max(NU_tol_dist, H->eps). The
// general search runs when H's common-normal header (made here when
// missing) has status -1, the analytic one otherwise. unused is ignored;
// *id is the identifier counter the searches advance. The abort hook is
// asked once per leaf of A: a nonzero answer sets *err -1. A search or
// distribution error ends the walk with its status in *err; else *err 0.
// A common-normal header that cannot be made: *err 2. Everything
// distributed so far stays in place. Returns 0.
int nu_xss_dstrb_cnorm(nu_Hspsp* H, nu_xss_header* seg, double unused, int* id, int* err);

// Distributes the points of ring (the caller's; left as it is apart from
// parameter boxes made) found for pair; a null ring, pair, H or seg does
// nothing. A point that duplicates one of the
// pair's cnorm0 points (nu_q_cnorm_dup, tol) is skipped. A point with
// |dist| <= NU_tol_dist gets a reference point in seg's refpt0 ring (made
// the ring when empty; ptype 1 when samedir, else -1) when the surfaces
// touch without crossing, or when they cross and |dist| < 0.1 NU_tol_dist;
// in the latter case also four branch points (directions +d1, -d1 with
// s_e_i 2, +d2, -d2 with -2; ss_tan 1, V the mid-point of the surface
// points, each surface's span and unit parameter direction) appended to
// H->xssd0. Every kept point is then copied, with its parameters and point
// boxes set to each representation, into the span pairs of every
// representation of pVa on A with every one of pVb on B
// (nu_equiv_uv_nodes; pairs made when missing). An evaluation, direction
// or allocation failure stops the loop with *err nonzero (2 for an
// evaluation or allocation failure, the direction status otherwise); else
// *err 0. Cost per point: the pair's cnorm0 ring plus at most 16 copies.
void nu_xss_dstrb_cnl(nu_cnormd* ring, nu_spAspB* pair, nu_Hspsp* H, nu_xss_header* seg, double tol,
                      int* err);
