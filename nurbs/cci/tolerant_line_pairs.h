#pragma once
// Closed-form tolerant intersection of two straight one-span splines: the
// mutually closest points of the carrier lines, the end pairs and the feet
// of the ends on the other segment are the only places two segments can
// come closest, so they decide both the entries and whether the segments
// stay within eps between them.

#include "nurbs/core/intersection_headers.h"

struct nu_spline;

// 1 when the spline is a straight line: degree 1 with one span and no
// weights, or of type NU_LINE.
int nu_q_bs_line(const nu_spline* bs);

// The special-pair dispatch over the current splines of hdr->crvA and
// hdr->crvB: two lines by nu_x_ln_ln_eps, a line and any spline by
// nu_x_ln_bs_eps, else an arc (type NU_CIRCLE) and any spline by
// nu_x_carc_bs_eps; 1 then (handled), else 0 and nothing done. *err 1
// when the solver reported an error.
int nu_x_bs_bs_spec_eps(nu_xcc_header* hdr, int* err);

// Entries of two line splines merged into hdr's list: X and Y are the
// splines of crvB and crvA with swap 0, of crvA and crvB with swap 1.
// Every candidate place closer than eps becomes an entry; from/to come
// from the table of all candidates along A (0 towards a neighbouring
// place within eps, 1 towards one beyond, -1 past the first or last).
// *err 1 when an entry had no usable tangent, else 0. Constant cost.
void nu_x_ln_ln_eps(nu_spline* X, nu_spline* Y, nu_xcc_header* hdr, int swap, int* err);
