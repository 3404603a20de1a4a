#pragma once
// The boundary of a surface's whole parameter domain.

struct nu_boundary;
struct nu_surface;

// A new outer boundary (btype 0, no owner, a ring of one) of four tedges
// along the domain's sides 0 (v min), 1 (u max), 2 (v max) and 3 (u min),
// counter-clockwise, each with a straight pedge, e_tol and pe_tol 0, gcon
// -1 and mono 1. With with3d set every tedge gets the 3-D curve of its side
// (none for a collapsed side) and revedge 0; otherwise revedge is -1. On a
// surface closed or periodic in v (formv > 0) tedge 2 gets no 3-D edge and
// becomes the twin of tedge 0; likewise tedge 3 of tedge 1 when formu > 0.
// A seam tedge with with3d set runs against its twin's edge: its pedge
// domain is reversed and its revedge is 1. Null for a null surface.
nu_boundary* nu_bld_srf_bnd(nu_surface* srf, int with3d);
