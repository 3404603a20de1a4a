#pragma once
// Node lists and knot pointers of splines in the convenience interface:
// the ends of a spline's node list, its largest knot, giving every node a
// knot double of its own, and joining equal or nearly equal knots into one
// shared double again (the kernel's record of multiplicity) while keeping
// distinct knots apart. Knot doubles come from nu_al_dbl. Nothing goes to
// the error hook.

#include "nurbs/core/spline.h"

// The first node of the whole list (before node0) and the last (after
// noden); null for a null spline or one without nodes.
nu_cnode* NUI_getFirstSplineNode(const nu_spline* bs);
nu_cnode* NUI_getLastSplineNode(const nu_spline* bs);
// max(|first knot|, |last knot|, 1e-10); 0 for a null spline or missing
// end nodes or knots.
double NUI_getLargestSplineKnot(const nu_spline* bs);
// Every node sharing its knot with the node before it gets a new double of
// the same value (the walk stops at a node without a knot).
void NUI_separateSplineKnotPointers(nu_spline* bs);
// Separates, then joins neighbours closer than max(NU_tol_knot, 1e-10 ×
// the largest knot) into the first double of their run; node0 ends its run
// and noden starts its run; a run longer than the degree loses nodes (and
// control points, n drops) while the spline has several spans, or else
// has its extra nodes moved 1e-10 up; runs closer than 1e-10 are moved
// apart (by 0.5 (|a| + |b|) 1e-15 when that exceeds 1e-10, else 2e-10).
void NUI_joinSplineKnotPointers(nu_spline* bs);
