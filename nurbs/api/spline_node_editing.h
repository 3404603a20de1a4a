#pragma once
// Editing the node list of one spline in the convenience interface:
// removing runs of coincident control points at the ends, appending copies
// of another list's nodes (and taking them off again), and copying the
// periodic overlap. Multiplicity of a control point at a knot value is
// NUI_cvMultiplicity's. Knot doubles and points come from the memory
// hooks. NUI_appendNodes and NUI_appendNodes_undo expect a valid spline
// with a complete node list and do not test for null. Nothing goes to the
// error hook. Cost: linear in the nodes (a multiplicity query per step).

#include "nurbs/core/spline.h"

// At the start (at_start set): with a the multiplicity at node0's knot,
// a - 1 times the node after node0 gives node0 its knot (the domain start
// moves there) and is destroyed, one span fewer. At the end (at_end set):
// at the first node F from noden on whose knot has multiplicity a > 1,
// a - 1 times F's predecessor P gives F its knot and shares it, the node
// after F is destroyed, P becomes noden, one span fewer. 0 done; 1 stopped
// early, the spline as far as it got, when fewer than two spans are left
// or a removal would cut a multiple knot; -1 spline, node0 or noden
// missing.
int NUI_cleanMultipleCVs(nu_spline* bs, int at_start, int at_end);
// Appends after the last node copies of up to count control-point nodes of
// the list from source (walked by next), each point bs's width wide; a copy
// of a node sharing the previous copied node's knot shares the previous
// copy's knot, otherwise it gets knot + offset. One span more per copy;
// noden advances one node per source node walked. Returns the node that
// was noden before its last advance (the last node when nothing was
// walked).
nu_cnode* NUI_appendNodes(nu_spline* bs, nu_cnode* source, int count, double offset);
// Takes off the last count nodes (knots they do not share with their
// predecessors, control points, one span each) and sets noden m - 1 nodes
// before the new last node. 0.
int NUI_appendNodes_undo(nu_spline* bs, int count);
// For a periodic spline (form 2, computed when needed) copies the first m
// control points over the m from noden on. 0; -1 when the spline is not
// periodic (nothing changes) or null.
int NUI_ensurePeriodicOverlap(nu_spline* bs);
