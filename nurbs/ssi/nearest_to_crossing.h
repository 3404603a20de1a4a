#pragma once
// The record of a span pair's ring nearest to an edge crossing: an
// inactive point, a touching common-normal point or an intersection data
// point. The crossing stands for the mid-point of its two points C and S;
// an inactive or common-normal point for the mid-point of Va and Vb, a data
// point for V. The first record with the smallest distance wins (a later
// one must be strictly nearer).
//
// Each returns the record (a member of the ring, not copied) and its
// distance in *dist, or null with *dist HUGE_VAL when the ring is empty or
// no record qualifies. The ring may be null; the crossing (descriptor) and
// dist must not be. Nothing is allocated or reported; linear in the ring.

#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/ring_records.h"

struct nu_cnormd;
struct nu_exbidat;
struct nu_inactd;

// Only inactive points whose type lies in 1..limit count. The crossing is
// the descriptor's.
nu_inactd* nu_find_near_inact_to_exbi(nu_inactd* ring, int limit, const nu_exbidat* d, double* dist);

// Only common-normal points where the surfaces touch (|dist| < NU_tol_dist)
// count.
nu_cnormd* nu_find_near_cnorm_to_csxd(nu_cnormd* ring, const nu_csxd_eps* crossing, double* dist);

// Every data point counts.
nu_xssd* nu_find_near_xssd_to_csxd(nu_xssd* ring, const nu_csxd_eps* crossing, double* dist);
