#pragma once
// Sub-surfaces: a block of a surface's control net copied into a new
// surface, a surface cut to a block in place, the part of a surface over a
// parameter box (as a new surface, or trimmed in place with the box edges
// snapping to knots within NU_tol_knot), and a planar patch rebuilt over a
// box. Cut directions end clamped (nu_srf_knmeu / nu_srf_knmev) and open;
// pole and form flags are recomputed. A surface whose parametrisation
// changes loses its analytic descriptions (kinds 32 to 37). Nothing goes
// to the error hook.

#include "nurbs/core/surface.h"

// A new open surface of nu × nv spans with src's dimension, type, degrees
// and rational flags, holding the (nu + mu) × (nv + mv) control points from
// src's cursor node (the block's lower-left control point) on and the knot
// values around the block (mu - 1 columns left of the cursor, the cursor's
// and nu + mu - 1 to its right; rows likewise), values shared by
// neighbouring source nodes shared again. Null for a null surface or
// cursor, spans below 1, or a block that runs off the grid.
nu_surface* nu_srf_sub_copy(int nu, int nv, nu_surface* src);

// Cuts srf in place to the block whose first domain node is N (it becomes
// node0 and the cursor) and whose last is M (noden): the knots and nodes
// beyond the bands of mu - 1 columns (mv - 1 rows) around the block are
// freed, the control points of the bands left of and below N too (those
// nodes stay as knot-only nodes); nu and nv become the steps from N to M's
// knots. The box is dropped. Nothing happens for nodes that are not in
// the grid or do not span a block.
void nu_srf_sub_ext(nu_snode* N, nu_snode* M, nu_surface* srf);

// The part of srf over [uvmin, uvmax] clipped to the domain, as a new
// surface; a direction cut by more than NU_tol_knot ends clamped at the
// box and open. A surface of one span each way is copied whole before the
// cut. Null for a box thinner than NU_tol_knot in u or v.
nu_surface* nu_srf_sub_uvbox(const double* uvmin, const double* uvmax, nu_surface* srf);

// Trims srf in place to [uvmin, uvmax] clipped to the domain. A box edge
// within NU_tol_knot of a knot snaps to it, so no span of (nearly) zero
// width is left. A type other than 0 becomes 0 when the box corners lie
// within 100 NU_tol_knot (L1) of each other. A box thinner than
// NU_tol_knot in u or v leaves the surface unchanged.
void nu_srf_sub_trim(const double* uvmin, const double* uvmax, nu_surface* srf);

// A plane (analytic type 1: a bilinear single patch) rebuilt over the box:
// the same plane, its domain the box. Nothing for another surface or a box
// narrower than NU_tol_dist in u or v.
void nu_srf_pln_rebld(nu_surface* srf, const double* uvmin, const double* uvmax);
