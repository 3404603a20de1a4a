#pragma once
// Bispan trees: each surface's spans arranged in a binary tree of 3-D boxes
// (the longer side of a node's span rectangle halved, u on a tie), and the
// two trees intersected so that every leaf ends up with the null-ended,
// sorted list of the other tree's leaves whose patches may meet it. Only
// leaves whose control boxes meet a leaf of the other tree get Bezier data,
// corner points, shared edge pieces and sub-patch trees; the rest keep the
// box of their span's control points.
//
// Nodes and candidate records are the working records of
// nurbs/cci/working_records.h and go with nu_xss_db_tree. Surfaces are
// borrowed: the trees point at their nodes and knots, so a surface must
// outlive its tree and must not change meanwhile. Edges of a span: 0 v-min,
// 1 u-max, 2 v-max, 3 u-min; corner i starts edge i. Knots are compared by
// identity (equal neighbouring knots share one double), so zero-length knot
// intervals never form a span. Nothing here is safe to run on one surface
// from two threads (the surface's current node moves).

#include "nurbs/cci/working_records.h"

struct nu_mmbox;
struct nu_snode;
struct nu_surface;
struct nu_csxd_eps;

// Builds the trees of srfA and srfB and intersects them with tolerance eps:
// leaves whose control boxes meet within eps get their Bezier data (the box
// becomes the Bezier patch's), corners and edge pieces; inner boxes are
// the unions of their children; each leaf of A gets a candidate record for
// every leaf of B whose box and bounding cake meet its own within eps, and
// the reverse records go to the B leaves; every list is sorted by
// nu_bsp_order_cmp. mode has no effect. *err 0 on success with the roots in
// *treeA and *treeB (trees with no candidates included); otherwise the
// status of the span conversion or sub-patch tree that failed, both trees
// freed and *treeA, *treeB null. Null surfaces or a surface without a grid:
// *err 1. Marks are 0 on return. Cost: the trees are linear in the spans;
// the intersection visits only node pairs whose boxes meet.
void nu_xss_tree_prep(nu_surface* srfA, nu_surface* srfB, int mode, double eps, nu_xss_node** treeA,
                      nu_xss_node** treeB, int* err);

// *leaf the leaf of tree whose span is snode (the span's lower-left node,
// compared by identity), or null when the tree has no such leaf (also for a
// null tree or snode). Cost: the tree's depth.
void nu_xss_tree_find_Anode(nu_xss_node* tree, nu_snode* snode, nu_xss_node** leaf);

// The first leaf in left-to-right order (left children from the root);
// null for a null tree.
nu_xss_node* nu_xss_tree_init_leaf(nu_xss_node* tree);
// The leaf after leaf in left-to-right order, null after the last (or for
// null). Amortised constant time over a whole walk.
nu_xss_node* nu_xss_tree_next_leaf(nu_xss_node* leaf);

// Writes into box (3-D; coordinates beyond the surface's dimension 0) the
// box of the span at snode: a procedural surface's own span box, else the
// min/max of the span's (mu + 1) x (mv + 1) control points as points (a
// homogeneous net is divided by its weights). Nothing for a null argument.
// The surface's current node is left as it was. Cost O(mu mv).
void nu_box_bispan(nu_surface* srf, nu_snode* snode, nu_mmbox* box);

// Order of spans by their lower-left knots: the v knot value first, then
// the u knot value, ascending. -1 when a comes first, 1 when b does, 0 when
// both knot values are equal. Both nodes must be non-null.
int nu_bsp_order_cmp(const nu_snode* a, const nu_snode* b);

// 1 when the leaf of the span at snode builds the piece of its edge (0 to
// 3) itself, else 0 (the neighbour builds it, or nobody does: a collapsed
// edge, or the u-max / v-max edge of a closed or periodic direction, which
// the first span across the seam builds as its u-min / v-min edge). Inner
// v-min and u-min edges belong to the span below and to the left. Another
// edge value, or a null argument, gives 0. Constant time.
int nu_to_add_e(const nu_surface* srf, const nu_snode* snode, int edge);

// The first record of the ring whose three foot-point flags (curve to u, to
// v, surface to curve) are all set, whose parallel flag is 0 and whose dist
// is below tol: a transversal crossing of a leaf's edge with the other
// leaf's patch. Null when there is none or the ring is empty.
nu_csxd_eps* nu_xss_find_ecsx(nu_csxd_eps* ring, double tol);
