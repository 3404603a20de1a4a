#pragma once
// The intersection points of one polynomial curve span with one
// bi-polynomial surface patch: the work record of the pair, the builder of
// its points (curve/surface data nodes with parameters snapped onto the
// span's and the patch's ends and off collapsed edges), the ordered ring
// they gather in, and the provisional side codes of the curve around them
// (-4 the span's end, -3/3 below/above from a sample near an end, -1/1
// below/above between points, 0 within the patch, 4 undecided; 99 unset).

#include "nurbs/core/ring_records.h"
#include "nurbs/project/polynomial_spans.h"
#include "nurbs/project/surface_spans.h"

// The work record of one span/patch pair. The span, the patch and the ring
// belong to the caller.
struct nu_ply_biply_x {
  double eps;         // distance tolerance
  nu_ply* ply;        // the curve span, parameter t
  nu_biply* biply;    // the surface patch, parameters (u, v)
  nu_csxd_eps* ring;  // the points found, ascending in t, or null
};

// A lone node at (t, u, v): t snapped onto the span's first or last knot
// (at_t_knot), u and v onto the patch's first or last knots (at_u_knot,
// at_v_knot), all within NU_tol_knot; (u, v) moved off a collapsed edge of
// the patch. C and S, their distance, parallel (curve tangent
// perpendicular to Su x Sv), md_S_to_C, md_C_to_su and md_C_to_sv (C - S
// perpendicular to the curve tangent, Su, Sv). Where Su x Sv vanishes the
// patch's unit normal stands in and a vanishing partial is rebuilt from
// the other one. from = to = 99. Null when t lies outside the span by more
// than NU_tol_knot or the span or patch has no form.
nu_csxd_eps* nu_bld_csxd_biply(double t, double u, double v, nu_ply_biply_x* x);

// Adds a lone node to the record's ring: when a node of the ring lies
// within NU_tol_knot in t, u and v, that node takes every flag set in the
// new one and each of its side codes that is not 99, and the answer is 0
// (the caller frees the new node). Otherwise the node is inserted in
// ascending t (after equal t, and before the first node of greater t, as
// the new head when that is the head): 1.
int nu_csxd_add_biply(nu_csxd_eps* node, nu_ply_biply_x* x);

// The group of consecutive nodes from first whose t lie within NU_tol_knot
// of first's: *last its last node; returns the node after the group, or
// stop when the group runs up to it.
nu_csxd_eps* nu_csxd_grp_end(nu_csxd_eps* first, nu_csxd_eps* stop, nu_csxd_eps** last);

// Writes code into from (to_side 0) or to (to_side 1) of every node from
// first to last.
void nu_csxd_set_side(nu_csxd_eps* first, nu_csxd_eps* last, int code, int to_side);

// Provisional side codes of the record's ring, group by group: before the
// first group and after the last from a sample of the span near its ends
// (-4 at the span's own end, 4 for a tangential point on a patch edge),
// between groups from the span's middle point against its nearest patch
// point (0 within eps). An empty ring is left alone.
void nu_csxd_sides_biply(nu_ply_biply_x* x);
