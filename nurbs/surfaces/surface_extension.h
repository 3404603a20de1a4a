#pragma once
// Growing a surface beyond an edge, or moving an edge inwards. The
// extrapolations re-express the end span of one direction on a longer (or
// shorter) interval, so the surface continues with the same polynomial
// pieces and keeps its span count; the ruled extension adds a strip along
// the net's cross-boundary direction; the continuation strip extrapolates
// the end span across an edge, optionally lowered in degree there, and is
// sized to a width. Strips are joined to the surface by nu_srf_srf_merge.
//
// Edges: 0 v-min, 1 u-max, 2 v-max, 3 u-min. Rational nets are extrapolated
// in (w x, w). Every operation that changes a surface drops its box and
// its analytic descriptions (kinds 32 to 37) and recomputes its pole and
// form flags. Nothing goes to the error hook.

struct nu_surface;

// Moves the u-max (u-min, v-max, v-min) end to x: beyond the end the end
// span is extrapolated, inside the end span the surface is cut, at the end
// a knot run of lower multiplicity is clamped; the moved end gets full
// multiplicity at x. 1 done; 0 and nothing changed for a null surface or
// when x does not pass the knot next to the end by more than NU_tol_knot.
// nu_srf_xtd_v_up also lowers a periodic v form to closed and clears the
// v-max pole flag before the flags are recomputed; the others keep a
// periodic form. O(control points × degree²).
int nu_srf_xtd_u_right(nu_surface* srf, double x);
int nu_srf_xtd_u_left(nu_surface* srf, double x);
int nu_srf_xtd_v_up(nu_surface* srf, double x);
int nu_srf_xtd_v_down(nu_surface* srf, double x);

// Extends the four ends by fractions of the domain taken before any change
// (u-left, u-right, v-down, v-up, in that order); a zero fraction re-clamps
// that end where it is. With copy non-zero the work is done on a new copy.
// The extended surface (the copy, or srf); null for a null surface or a
// failed copy.
nu_surface* nu_srf_ext_fract(nu_surface* srf, int copy, double fv0, double fu1, double fv1, double fu0);

// A new ruled strip of width d in parameter leaving edge k along the net's
// cross-boundary direction, scaled so that its far edge lies about |d|
// away in space (the direction's mean length over its domain is taken as
// the unit). Null for a null surface, k outside 0..3, a boundary that
// cannot be made, or a direction of zero mean length (the edge row equals
// its neighbour row).
nu_surface* nu_srf_edge_dir(nu_surface* srf, int k, double d);

// A new strip continuing the end span across edge k as far in parameter as
// that span (width <= 0), or re-ended so that its mean control-polygon
// width across the edge is width (at most ten tries). |n| below the
// surface's degree across the edge lowers the strip there to degree |n|:
// n > 0 makes it degree n, n < 0 keeps the surface's degree on a
// polynomial of degree |n|. Null when n is 0, no surface, k outside 0..3
// or a step fails.
nu_surface* nu_srf_edge_strip(nu_surface* srf, int k, int n, double width);

// Joins strip t to *srf across edge k: t takes the surface's rational form;
// the lower degrees of either are raised to match; the result replaces
// *srf (the strip, or the old surface for edges 0 and 3, consumed). 0
// merged; 1 no strip, or a strip whose edge does not match the surface's
// (the strip is then destroyed and *srf left unchanged).
int nu_srf_srf_merge(nu_surface** srf, int k, nu_surface* t);

// nu_srf_edge_dir (nu_srf_edge_strip) then nu_srf_srf_merge: 1 when no
// strip was made, else the merge result.
int nu_srf_lin_ext_e(nu_surface** srf, int k, double d);
int nu_srf_lin_raise_ext_e(nu_surface** srf, int k, int n, double width);
