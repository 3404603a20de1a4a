#pragma once
// Bi-span lookup on surfaces. The lookups start from the surface's current
// node and rewrite it (callers evaluate at nearby parameters);
// nu_snd_srf_uv_mod never writes it. Linear walks from the hint along the
// row and then the column; knot equality is decided by the shared doubles.
// Missing nodes or knots and non-finite parameters give 0 (or null) and
// leave the current node alone.

#include "nurbs/core/surface.h"

// 1 when (u, v) lies in the domain, with node set to the bi-span holding it
// (a span that already holds the value stays current; a forward walk ends on
// the span that ends at a knot, a backward walk on the one that starts
// there); 0 otherwise (node on the nearest end span). No periodic shift.
int nu_find_snode(double u, double v, nu_surface* srf);
// nu_find_snode, then a value within NU_tol_knot of a knot line moves to the
// span on the side the direction (du, dv) points to; 0 when that side lies
// beyond the domain.
int nu_find_snode_dir(double u, double v, double du, double dv, nu_surface* srf);
// The node of the bi-span [u_k, u_k+1) × [v_l, v_l+1) holding (*u, *v) (the
// last spans closed at the end), without touching the surface. Closed and
// periodic directions wrap the value into [start, end) and write it back.
nu_snode* nu_snd_srf_uv_mod(nu_surface* srf, double* u, double* v);
// The same without any wrap (values outside the domain give the end spans).
nu_snode* nu_snd_srf_uv(nu_surface* srf, double u, double v);
// Shifts *u (*v) by whole periods into a closed or periodic direction's
// domain (written back), then nu_find_snode; 0 for a null surface.
int nu_set_srf_uv(nu_surface* srf, double* u, double* v);
