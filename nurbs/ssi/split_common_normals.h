#pragma once
// The common-normal point deep inside a span pair that forces a split
// before its points are linked: a point where the two patches are closest
// or farthest apart and whose relative curvature lets a closed intersection
// loop hide inside the pair. Such a loop crosses no span edge, so it has no
// start or end point; splitting through the common-normal point makes it
// cross the split line.
//
// Patches are the real bi-Bezier patches of the pair's spans (or of halves
// of them); their node0 and noden give the span boxes. Nothing is
// allocated apart from missing parameter boxes of common-normal records;
// nothing goes to the error hook. Plain calls on the caller's thread (the
// patches' current nodes move).

#include "nurbs/cci/working_records.h"

struct nu_surface;

// Chooses the common-normal point of pair->cnorm0 that best splits the
// pair: every point is scored (nu_cnorm_split_score); one with a positive
// score is a candidate when nu_q_cnorm_loop_pos answers 1 (a point it
// cannot test, as at a pole of either patch, is none). The highest score
// wins (the first on ties); *surface (0 A, 1 B), *direction (0 u, 1 v) and
// *score (in (0, 1]) describe its split. Null when there is no candidate
// (outputs untouched); *status is always 0.
// Cost: per common-normal point the pair's rings and two second-order
// evaluations.
nu_cnormd* nu_get_cnorm_spsp_interior(nu_spAspB* pair, nu_xssd* ring, nu_surface* patchA, nu_surface* patchB,
                                      int* surface, int* direction, double* score, int* status);

// The split score of common-normal point c in the pair of patches A and B:
// 0 for a tangent point (|dist| < NU_tol_dist), a point outside either
// span box (slack NU_tol_knot) or at a corner of A's span; otherwise the
// centrality (1 in the middle, 0 at the span's ends) of the parameter
// chosen among uA, vA, uB, vB, a parameter whose other coordinate lies on
// the span's boundary being preferred, a planar patch paired with a curved
// one never split, and a value failing nu_q_uv_split_ok never chosen.
// *surface and *direction name the chosen parameter (set only for a
// positive score). Linear in the pair's rings.
double nu_cnorm_split_score(nu_cnormd* c, nu_spAspB* pair, nu_xssd* ring, nu_surface* patchA,
                            nu_surface* patchB, int* surface, int* direction);

// 1 when a split of surface (0 A, 1 B) in direction (0 u, 1 v) at value
// keeps its clearance, max(10 NU_tol_knot, 0.0001 of the span's length in
// that direction), from the same parameter of every point of ring, of every
// common-normal point of the pair with |dist| < NU_tol_dist and of every
// inactive point of the pair; else 0. pair and ring may be null.
int nu_q_uv_split_ok(int surface, int direction, double value, nu_spAspB* pair, nu_xssd* ring,
                     nu_surface* patchA, nu_surface* patchB);

// 1 when the relative curvature of the patches at common-normal point c
// allows a closed intersection loop around it inside the pair: the
// difference of their second-order height forms over A's tangent frame is
// definite, curved towards the other surface, and strong enough against
// the points' separation at the scale of the patches' boxes; else 0.
// *status 1 when a patch cannot be evaluated there or A's normal vanishes
// (0 returned). Constant cost.
int nu_q_cnorm_loop_pos(const nu_cnormd* c, nu_surface* patchA, nu_surface* patchB, int* status);
