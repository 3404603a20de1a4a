#pragma once
// Reversing a parameter direction of a surface in place, and re-orienting
// a surface so that two given points become chosen corners.

#include "nurbs/core/surface.h"

// Reverses u (v) in place: the domain [a, b] becomes [-b, -a] (each
// distinct knot negated once, the knot runs mirrored), the control lines
// are mirrored, poleu (polev) 1 and 2 exchange; node0 and noden stay the
// same nodes. Attached data are destroyed. Null is ignored.
void nu_srf_rev_dir_u(nu_surface* srf);
void nu_srf_rev_dir_v(nu_surface* srf);

// Makes P the (umin, vmin) corner and Q the (umax, vmin) corner (each the
// nearest corner within NU_tol_dist, earlier corners winning ties) by
// reversals and a transposition, then maps the domain to [0, Lu] × [0, Lv]
// (Lu, Lv the u and v lengths before the transposition). The surface must
// have at least three coordinates; P and Q are 3-D.
// 0 on success; -1 when no corner lies at P, or Q is not at a corner next
// to it, with the surface's orientation restored (or a null argument).
int nu_srf_match_corners(nu_surface* srf, const double* P, const double* Q);
