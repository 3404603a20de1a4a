#pragma once
// How a face boundary turns at a vertex: the incoming edge's tangent at its
// end against the outgoing edge's tangent at its start, seen about an axis.

#include "nurbs/core/object.h"

// The turn from edge_in at t_in to edge_out at t_out (each one-parameter
// object of dimension 2 or 3, its tangent negated when its rev flag is set)
// about the axis N (3 doubles; null for planar curves: +z): 0 straight on,
// 1 left, -1 right, 2 a cusp whose curvatures leave it undecided, 4 a
// degenerate wedge. 99 on failure with *code 1 (incoming edge not
// evaluable), 2 (outgoing), 3 or 4 (incoming or outgoing tangent of a 3-D
// edge not square to N); *code is 0 otherwise. T_in and T_out (dimension
// doubles each, may be null) receive the unit tangents. The same object
// with t_out == t_in is straight on. Reports nothing; allocates nothing.
int nu_turn_at_V(const double* N, int rev_in, double t_in, nu_ob* edge_in, int rev_out, double t_out,
                 nu_ob* edge_out, double* T_in, double* T_out, unsigned* code);
