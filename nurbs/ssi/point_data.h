#pragma once
// Single surface/surface intersection points (nu_xssd) and the small
// questions asked of them: copies, moving orphans between rings, the
// start/end sense, parameter access, constant-parameter codes, whether a
// parameter pair or an inactive point lies in a span, and the counts of a
// span pair's evidence.
//
// Nothing here reports to the error hook; callers own the records and
// serialise access to them. Constant cost unless stated.

#include "nurbs/core/intersection_headers.h"

struct nu_cnormd;
struct nu_inactd;
struct nu_snode;
struct nu_surface;

// A new point with every field of x (span pair included) except the ring
// links, which point to the copy itself; one allocation of the record's
// size from the memory hooks. Null for a null x.
nu_xssd* nu_xssd_copy(const nu_xssd* x);

// Moves every point of *from without a span pair (an orphan) to the end of
// *to, in ring order; either ring may be or become null. Linear in *from.
void nu_transfer_orphan_xssds(nu_xssd** from, nu_xssd** to);

// The start/end sense of x: -1 for s_e_i -3..-1, 1 for 1..3, 0 otherwise
// and for a null x.
int nu_q_xssd_soe(const nu_xssd* x);

// which 0 reads the parameters pV, 1 the parameter direction dpV;
// parameter 0 u, 1 v; surface 0 A, 1 B. Any other combination reads B's v
// entry of that field (B's pV[1] when which is not 1). x must not be null.
double nu_xssd_get_uorv(int which, int parameter, int surface, const nu_xssd* x);

// u (parameter 0) or v (any other) of the inactive point's pVa (surface 0)
// or pVb (any other surface). p must not be null.
double nu_get_uorv_srfno_inact(const nu_inactd* p, int surface, int parameter);

// When flag is non-zero, sets pc_on_s of x's point datum on surface (0 A,
// else B) from its parameter direction (du, dv): +1/-1 when |dv| < |du|
// (du > 0 / else), otherwise +2/-2 (dv > 0 / else), and returns it. Flag 0
// or a null x returns 0 and changes nothing.
int nu_xssd_set_pcons(nu_xssd* x, int surface, int flag);

// 1 when u lies in [u0 - tol, u1 + tol] and v in [v0 - tol, v1 + tol] of
// the span starting at node (u1, v1 from its next nodes in u and v); 0
// otherwise and for a node without both neighbours.
int nu_q_uv_in_span(const nu_snode* node, double u, double v, double tol);

// 1 when the inactive point lies in the span of patch A and in that of patch
// B (span boxes from node0 and noden; slack NU_tol_knot). On a surface where
// the point is singular its parameter box is the whole edge edgeA or edgeB
// (0 v = v0, 1 u = u1, 2 v = v1, any other u = u0) of the span of its span
// pair, the span it was found in; else (and without a span pair) its
// parameter point. 0 for null arguments.
int nu_q_inact_in_spsp(const nu_inactd* p, const nu_surface* patchA, const nu_surface* patchB);

// The counts of a span pair over patches A and B: *npts the points of the
// ring, *ntan the common-normal points with |dist| < NU_tol_dist whose
// parameter boxes meet both spans (nu_q_cnorm_nodes_overlap 3 or 4; boxes
// are made where missing), *ninact the inactive points inside both spans
// (nu_q_inact_in_spsp). Any ring may be null; outputs may be null. Linear in
// the rings.
void nu_num_xssd_cnorm_inact(const nu_surface* patchA, const nu_surface* patchB, nu_xssd* ring, nu_cnormd* cnorm0,
                             nu_inactd* inact0, int* npts, int* ntan, int* ninact);
