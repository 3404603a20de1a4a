#pragma once
// Knot helpers of the surface fits: a surface's knot vector as an array,
// the multiplicity of a node's knot, and giving a spline the knots of
// another (for the starting surfaces of refits).

struct nu_snode;
struct nu_spline;
struct nu_surface;

// Writes every knot of the u (dir 0) or v (dir 1) direction, repeats
// included, to a[1 - m], a[2 - m], ..., m the degree there, so that a[0] is
// the knot of node0. The caller gives room for spans + 2m - 1 values around
// a. Nothing for a null surface or array. O(knots).
void nu_kn_srf_to_ary(const nu_surface* srf, double* a, int dir);
// The multiplicity of the node's u (dir 0) or v (dir 1) knot: the run of
// neighbours sharing its double. 0 for no node or no knot.
int nu_mlt_kn_srf(const nu_snode* node, int dir);
// Gives target the knots of source. With domain_only set, target is only
// mapped linearly onto source's domain. Otherwise target's knots from node0
// to noden become source's distinct knots in order (target must have as
// many spans as source has non-empty spans; extra values are left); a
// periodic target (form 2) then continues its outer knots with the
// spacings across its seam. Nothing for a null spline.
void nu_reset_knots(nu_spline* source, int domain_only, nu_spline* target);

// A 3-D knot spline for a refit's starting surface after the boundary
// spline: the given degree, the boundary's non-empty span count and form,
// and its distinct knots (uniform set, only its domain, the spans
// uniform). Null for a null boundary.
nu_spline* nu_knot_bs_from_boundary(nu_spline* boundary, int degree, int uniform);
// The tensor product of two knot splines with every control point zero
// (dimension 3, non-rational). Null when either is missing.
nu_surface* nu_srf_zero_from_knot_bs(nu_spline* su, nu_spline* sv);
