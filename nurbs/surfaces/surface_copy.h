#pragma once
// Whole-surface copies: a surface into a new record or into an existing one
// of the same structure, the exchange of two records' contents, and runs of
// control points between nodes.

#include "nurbs/core/surface.h"

// Copies src. Without a target: a pooled bi-Bezier patch (nu_get_bi_Bez)
// when src is one bi-span clamped in both directions, else a newly built
// grid with src's knots and their sharing; the caller owns it (nu_db_srf).
// With a target: the target must have src's degrees, span counts and knot
// sharing (not tested); it receives src's dimension, type, rational flags,
// forms, pole flags, knot values and control points; when its point width
// or dimension differs from src's its point arrays and box are reallocated
// to fit. Either way the target's box becomes a copy of src's valid box
// (stale otherwise), and a procedural src replaces every datum attached to
// the target with a copy of its procedural data; analytic descriptions are
// not copied. Returns the target, the new surface, or null for a null src,
// a src without a grid or a failed build. O(grid nodes).
nu_surface* nu_srf_copy(nu_surface* src, nu_surface* target);

// Exchanges every field but the class identifier (grids, boxes and attached
// data change owner); both boxes are made current first. Null does nothing.
void nu_srf_transfer(nu_surface* a, nu_surface* b);

// Copies count control points of length doubles from the run starting at
// from to the run starting at to, both stepping along unext (along_u not 0)
// or vnext; a run ends early at a missing node or point. 0 when either node
// is null, else 1.
int nu_srf_node_copy_Pws(const nu_snode* from, nu_snode* to, int along_u, int count, int length);
