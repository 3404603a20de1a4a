#pragma once
// The span that holds a parameter point: its corners, edges and edge
// points, the span across an edge (also across the seam of a closed or
// periodic surface), and the (span, parameters) pairs under which one
// surface point appears in the spans that touch it.
//
// A span is named by its lower-left grid node N: u0 = u(N), u1 = u of N's
// next node in u, v0 = v(N), v1 = v of N's next node in v. Edges: 0 v = v0
// (running in u), 1 u = u1, 2 v = v1, 3 u = u0 (running in v). Corners: 0
// (u0, v0), 1 (u1, v0), 2 (u1, v1), 3 (u0, v1); edge i runs from corner i
// to corner i + 1. The edge parameter of a point on edge 0 or 2 is its u,
// on edge 1 or 3 its v. Knots are compared by reference (a surface shares
// one double among equal neighbouring knots), so zero-length spans of
// repeated knots are stepped over.
//
// None of these report errors; they keep no state and may run on any
// thread for surfaces nobody modifies meanwhile. Nodes must be span nodes
// of a built grid (non-null, with next nodes in u and v).

#include "nurbs/core/surface.h"

// The corner edge (0 to 3) starts and ends at when taken in increasing
// edge parameter: edges 0 and 1 run from corner i to i + 1, edges 2 and 3
// the other way (3 -> 2, 0 -> 3).
inline int nu_edge_start_corner(int edge)
{
  static constexpr int corner[4] = {0, 1, 3, 0};
  return corner[edge];
}
inline int nu_edge_end_corner(int edge)
{
  static constexpr int corner[4] = {1, 2, 2, 3};
  return corner[edge];
}

// The mid-point of edge (0 to 3) of the span at node into *u, *v; another
// edge value leaves both untouched. Constant time.
void nu_get_e_uvmid(const nu_snode* node, int edge, double* u, double* v);

// The parameters of corner (0 to 3) of the span at node into *u, *v;
// another corner value leaves both untouched. Constant time.
void nu_get_corner_uv(const nu_snode* node, int corner, double* u, double* v);

// The point of edge (0 to 3) with edge parameter t into uv[0], uv[1]:
// edge 0 (t, v0), 1 (u1, t), 2 (t, v1), 3 (u0, t); another edge value
// leaves uv untouched. Constant time.
void nu_get_uv_from_t(const nu_snode* node, int edge, double t, double* uv);

// Classifies (u, v) against the span at node with NU_tol_mach10 (absolute
// differences strictly below it count as equal, so only parameters that
// are a knot lie on a corner or edge). A corner sets *corner to its number
// and *edge to -1; an edge sets *corner -1 and *edge its number; a point
// on neither sets both to -1. Constant time.
void nu_set_uv_corner_edge(const nu_snode* node, double u, double v, int* corner, int* edge);

// The span across edge (0 to 3) of the span at node: 1 with *nbr its
// lower-left node and *nbr_edge the number of the shared edge there (0 <->
// 2, 1 <-> 3); across the seam when the edge lies on the boundary of a
// closed or periodic direction (form 1 or 2). 0 with *nbr_edge -1 (*nbr
// untouched) on an open boundary or for another edge value. Linear in the
// grid's rows or columns.
int nu_get_neighbor_snode(const nu_surface* srf, nu_snode* node, int edge, nu_snode** nbr,
                          int* nbr_edge);

// The representations of one surface point in the spans that touch it.
// Entry 0 of nodes, u and v is the input (span node, parameters); entries
// 1 up to 3 are filled with each further span touching the point and the
// point in that span's knots (the far side's knots across a seam). Returns
// the number of entries: 1 inside a span or where no neighbour exists, 2 on
// an edge with a span across it, up to 4 at a corner (the diagonal span
// included). Each array holds at least 4 entries.
int nu_equiv_uv_nodes(const nu_surface* srf, nu_snode** nodes, double* u, double* v);
