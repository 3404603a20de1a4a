#pragma once
// The descriptor of one edge crossing under examination while the
// crossings of the bispan trees are turned into points: which tree's edge
// is crossed, by which candidate's patch, how special the crossing is, and
// the crossing as seen from the span pairs on both sides of the edge.
//
// Crossing kinds (nu_xss_get_exbi_type): 1 a corner of the crossed span
// at a corner of the patch; 2 a span corner on a patch edge, or an inner
// edge point at a patch corner; 3 a span corner inside the patch; 4 an
// inner edge point on a patch edge; 5 an inner edge point inside the patch
// where the edge is tangent to the patch; 0 an ordinary transversal
// crossing. The knot flags of a crossing say where it lies: at_t_knot at an
// end of the edge (a span corner), at_u_knot / at_v_knot on a knot line of
// the patch (its boundary).

#include "nurbs/core/ring_records.h"

struct nu_Hspsp;
struct nu_snode;
struct nu_spline;
struct nu_surface;
struct nu_xss_node;
struct nu_xss_tnode;

// One crossing of a leaf's edge with a candidate leaf's patch.
struct nu_exbidat {
  int side;                  // 1: the edge belongs to a span of A (the patch is B's); 0: of B
  nu_xss_node* leaf;         // the leaf whose edge is crossed
  nu_xss_tnode* candidate;   // the leaf's candidate record of the other tree's leaf
  int edge;                  // the crossed edge of the leaf's span, 0 to 3
  const nu_csxd_eps* crossing;
  int kind;                  // crossing kind, 1 to 5; 0 an ordinary crossing
};

// Fills *d with the arguments. Constant time; d must not be null.
void nu_set_exbidat(nu_exbidat* d, int side, nu_xss_node* leaf, nu_xss_tnode* candidate, int edge,
                    const nu_csxd_eps* crossing, int kind);

// The kind of crossing c of the Bezier edge curve edge (parameter c->t)
// with the Bezier patch (parameters c->uv). Tangency of an inner edge point
// inside the patch: c->parallel, or |T . N| < 0.0001 with T the curve's
// unit tangent and N the patch's unit normal; a null curve or patch, or a
// failed evaluation, leaves only the parallel flag to decide. c must not
// be null. Constant cost.
int nu_xss_get_exbi_type(const nu_csxd_eps* c, nu_spline* edge, nu_surface* patch);

// The crossing of d seen from the crossed span (entry 0) and, when a span
// lies across the crossed edge (nu_get_neighbor_snode, across a seam too),
// from that span (entry 1, with its own number of the shared edge). Per
// entry: the spans of A and B, the parameters on A and on B, the edge
// number. The edge side's parameters come from the crossing's t on the
// edge, the other side's are the crossing's uv and its span the
// candidate's in both entries. *PA, *PB: the crossing's point on A and on
// B (C on the edge side, S on the other). When either surface is
// procedural its edge and patch are only the skeleton's, so the crossing
// is moved (Newton, at most 20 steps of two first-order evaluations) to
// where the edge surface's own edge line meets the other surface; the
// parameters and points are then those, as long as the iteration
// converges inside both spans. Returns the number of entries, 1 or 2.
// H's surfaces and d's leaf, candidate and crossing must be set.
int nu_xss_exbi_get_uv(nu_Hspsp* H, const nu_exbidat* d, nu_snode** nodesA, nu_snode** nodesB, double (*uvA)[2],
                       double (*uvB)[2], double* PA, double* PB, int* edges);

// 1 when d's crossed edge lies on the boundary of its surface's domain (A
// for side 1, B for side 0; nu_q_span_edge_on_bound), else 0.
int nu_q_exbi_on_bound(const nu_Hspsp* H, const nu_exbidat* d);
