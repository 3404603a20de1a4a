#pragma once
// Truing up a vertex of a boundary-representation: every 3-D edge that
// ends at the vertex is moved onto one common point, and the tolerances of
// the tedges there are widened to cover what is left between their edges
// and their pedges mapped through the surfaces. Plain calls on the
// caller's thread; nothing goes to the error hook.

struct nu_tedge;

// The vertex at the start (end <= 0) or the end (end > 0) of the tedge.
// The fan of tedges around it is found through the twins (walking over
// tedges that carry neither a twin nor an edge); the common point is the
// one the exact tedges (tolerance 0) agree on, else a mean weighted by
// the tolerances. An edge that ran past the point is cut at its closest
// point and re-parametrised onto its old domain; then its end control
// point is set to the common point (both ends of a closed edge). e_tol and
// pe_tol grow where the pedge's end, mapped through the surface, stays
// farther from the edge's end than e_tol + pe_tol.
// Returns the number of tedges in the fan (two per face), or -1 for a null
// or ring-less tedge, twin links that do not point back, a twin pair that
// does not hold exactly one edge, a missing neighbour, a fan of fewer than
// 2 or more than 64 tedges, or a failed evaluation (edges moved before the
// failure stay moved). A failed cut leaves the edge whole (only its end
// control point moves). Cost: one closest-point search per moved edge.
int jxw_true_up_vertex(nu_tedge* tedge, int end);
