#pragma once
// Node grids and knot pointers of surfaces in the convenience interface:
// the corners of a surface's grid and the ends of a node's row or column,
// the largest knot of a direction, giving every column (row) a knot double
// of its own, joining equal or nearly equal knots into one shared double
// again (the kernel's record of multiplicity) while keeping distinct knots
// apart, and removing the knots whose multiplicity exceeds the degree. All
// nodes of one column share its u double, all nodes of one row its v
// double. Knot doubles come from nu_al_dbl. Nothing goes to the error hook;
// the functions that change a surface assume a well-formed grid and give up
// silently only where the first node is missing.

#include "nurbs/core/surface.h"

// The grid corner reached from node0 by uprev, then vprev, to the ends
// (last: from noden by unext, then vnext); null for a null surface or one
// without nodes.
nu_snode* NUI_getFirstSurfaceNode(const nu_surface* srf);
nu_snode* NUI_getLastSurfaceNode(const nu_surface* srf);
// The start (end) of the node's row (U) or column (V); null for null.
nu_snode* NUI_getFirstSurfaceNodeU(nu_snode* node);
nu_snode* NUI_getLastSurfaceNodeU(nu_snode* node);
nu_snode* NUI_getFirstSurfaceNodeV(nu_snode* node);
nu_snode* NUI_getLastSurfaceNodeV(nu_snode* node);
// max(|first u knot|, |last u knot|, 1e-10) over the start of node0's row
// and the end of noden's row (v: their columns); 0 for a null surface or
// missing corners or knots.
double NUI_getLargestKnotU(const nu_surface* srf);
double NUI_getLargestKnotV(const nu_surface* srf);
// Every column (row) that shares its knot with the column before it gets a
// new double of the same value, stored in all its nodes.
void NUI_separateKnotPointersInU(nu_surface* srf);
void NUI_separateKnotPointersInV(nu_surface* srf);
// Only the end runs: the columns after the first corner along the first
// row that share its u double, and the columns before the last corner
// along the last row that share its double, each get a double of their
// own (the corners keep theirs). The shape is unchanged.
void NUI_separateEndKnotPointersInU(nu_surface* srf);
void NUI_separateEndKnotPointersInV(nu_surface* srf);
// Separates, then joins neighbouring columns (rows) closer than
// max(NU_tol_knot, 1e-10 × the largest knot) into the first double of
// their run; node0 ends its run and noden starts its run. No node is ever
// destroyed: a run longer than the degree keeps its first degree columns
// and the rest get the run's value + 1e-10; runs closer than 1e-10 are
// moved apart (by 0.5 (|a| + |b|) 1e-15 when that exceeds 1e-10, else
// 2e-10).
void NUI_joinKnotPointersInU(nu_surface* srf);
void NUI_joinKnotPointersInV(nu_surface* srf);
// Removes knots of runs longer than the degree by the kernel's knot
// removal (nu_srf_rem_kn), which recomputes the neighbouring control
// points and drops one column (row) per knot; the current node ends at
// node0. The result carries no status (0).
int NUI_removeOverMultipleKnotsInU(nu_surface* srf);
int NUI_removeOverMultipleKnotsInV(nu_surface* srf);
// With split set, the columns (rows) of the domain after node0 that share
// their knot with the one before get a double of their own first. Then,
// along node0's row (column), distinct knots closer than
// b = max(knot tolerance × domain length, 1e-10) are moved b apart, every
// later knot moving by the accumulated shift so the order is kept.
void NUI_separateSurfaceKnots(nu_surface* srf, int split);
// Maps u (v) linearly onto [0, nu] ([0, nv]) when forced or when its
// domain is shorter than its span count (the shape is unchanged), then
// NUI_separateSurfaceKnots(srf, 0).
void NUI_scaleSurfaceKnots(nu_surface* srf, int force);
