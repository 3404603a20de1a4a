#pragma once
// Point segments that run along an edge of a surface's domain: which edge
// two consecutive points or a whole segment follow on each surface, and
// putting a segment's points exactly on an edge.
//
// Domain edges: 0 v = vmin, 1 u = umax, 2 v = vmax, 3 u = umin (-1: none).
// Callers own the records; nothing is allocated except by the span-pair
// lookup of nu_pseg_to_e_no.

#include "nurbs/core/intersection_headers.h"

struct nu_Hspsp;
struct nu_surface;

// The domain edge on which both consecutive points x0 and x1 lie, per
// surface (*edgeA, *edgeB; -1 none): the points must share a constant-
// parameter line with a common orientation from x0 to x1
// (nu_xssd_const_pc 1), within 0.001 of the domain's length of its
// minimum or maximum, and the surface must reach its edge there (points
// within NU_tol_dist). For each surface with an edge, x0's pc_on_s there is
// set (nu_xssd_set_pcons). A failed projection sets *status (may be null)
// and leaves both -1.
void nu_xssds_on_edge(nu_surface* srfA, nu_surface* srfB, nu_xssd* x0, nu_xssd* x1, int* edgeA, int* edgeB,
                      int* status);

// The domain edge along which the whole segment runs, per surface (-1 none):
// every pair of consecutive points (pairs across a span boundary, after an
// end point, skipped) must lie on an edge of A or of B, and all on one edge
// of that surface, or on the two edges of a closed direction, read as the
// edge at its minimum (u = umin, 3; v = vmin, 0). A null segment, one without
// points, or a failed projection (*status) leaves both -1.
void nu_ptseg_on_edge(nu_surface* srfA, nu_surface* srfB, nu_xss_ptseg* seg, int* edgeA, int* edgeB, int* status);

// Puts every point of the segment exactly on the domain edge (0 to 3) of
// surface (0 A, else B): the constant parameter becomes the domain's limit.
// A point with a span pair gets the pair of the span along that edge (its
// span on that surface walked across the grid to the edge) with its span on
// the other surface, looked up in H (nu_xss_find_AB). Null arguments or an
// edge outside 0..3 do nothing.
void nu_pseg_to_e_no(nu_Hspsp* H, nu_xss_ptseg* seg, int surface, int edge);
