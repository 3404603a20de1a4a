#pragma once
// Knot helpers over one spline's node list in the convenience interface:
// the largest knot, giving every node its own knot double or joining
// neighbours within a tolerance into one, spreading coincident knots
// apart and scaling the knots about the first. These are the plain
// node-list edits; the knot-pointer clean-up that also repairs
// multiplicities is in spline_knot_pointers.h. Knot doubles come from
// nu_al_dbl. The editing functions expect a valid spline with a complete
// node list and do not test for null. Nothing goes to the error hook.
// Cost: linear in the nodes.

#include "nurbs/core/spline.h"

// max(|first knot|, |last knot|, 1e-10); 1e-10 when the spline, node0 or
// noden is missing.
double NUI_getLargestKnot(const nu_spline* bs);
// From the first node on, each node sharing its knot double with the node
// before it gets a fresh double of the same value (a whole run is
// separated). Stops at the first node without a knot or when an
// allocation fails.
void NUI_knotPointersSeparate(nu_spline* bs);
// Separates, then lets every node after the first whose knot exceeds its
// predecessor's by at most tol share the predecessor's double (taking its
// value); noden always keeps a double of its own.
void NUI_knotPointersJoinTol(nu_spline* bs, double tol);
// NUI_knotPointersJoinTol with tol = NUI_getLargestKnot × 1e-10.
void NUI_knotPointersJoin(nu_spline* bs);
// Spreads coincident knots: gap = max((last - first knot) × factor,
// 1e-10); with separate set, the nodes from node0 over n steps first get
// doubles of their own; then walking from the first node, every distinct
// double closer than gap to the value before it is moved up by one more
// gap, and every later distinct knot by the gaps gathered so far (shared
// doubles move once). Returns the last node's knot pointer.
double* NUI_knotValuesSeparate(nu_spline* bs, double factor, int separate);
// Every distinct knot double after the first node becomes a + s (t - a),
// a the first knot; stops at a node without a knot. Returns 1.
int NUI_knotsScale(nu_spline* bs, double s);
