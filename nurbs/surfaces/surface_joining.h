#pragma once
// Joining two surfaces that share an edge into one, and the test that they
// may be joined. B follows A across A's u-max (v-max) edge.

#include "nurbs/core/surface.h"

// 1 when B may follow A across the u-max edge: both present with equal mu,
// mv, nv, ratu and ratv; walking A's last column and B's node0 column
// together from the top, the v knots agree within NU_tol_knot, every pair
// of control points agrees within NU_tol_dist (dim coordinates) and both
// columns end together. Else 0. nu_srf_srf_chkv: across the v-max edge
// (equal nu instead of nv, A's top row against B's node0 row, u knots).
// Reads only.
int nu_srf_srf_chku(const nu_surface* a, const nu_surface* b);
int nu_srf_srf_chkv(const nu_surface* a, const nu_surface* b);

// Attaches *b after a in u (v) in place; the pair must pass
// nu_srf_srf_chku (chkv), the caller's precondition. B is shifted to start
// at A's end; A's edge points stand for B's; A gets nuA + nuB + mu - 1 spans
// (nvA + nvB + mv - 1) with a C0 knot of multiplicity mu (mv) at the join,
// type 0, the union of both boxes when both are valid (else a stale box),
// no attached data, and recomputed forms and singular edges. B's record is
// deleted and *b cleared. A null a, b or *b changes nothing.
void nu_srf_mrg_u(nu_surface* a, nu_surface** b);
void nu_srf_mrg_v(nu_surface* a, nu_surface** b);
