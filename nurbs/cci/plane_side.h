#pragma once
// Side of a plane on which a spline's control points lie.

#include "nurbs/core/spline.h"

// Plane through P0 with normal N. A procedural spline answers through its
// own test (nu_q_prc_bs_pl with side as the end flag). Otherwise the control
// points are tested (side -1 skips the first, 1 the last): 1 all strictly
// in front, -1 all strictly behind, 0 mixed or touching, -2 none tested.
// Rational points are taken in real coordinates. Cost O(n + m).
int nu_q_bs_pl(const double* P0, const double* N, nu_spline* bs, int side);
