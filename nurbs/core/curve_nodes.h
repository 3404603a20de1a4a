#pragma once
// Spline nodes: a doubly linked chain of knots and control points. Equal
// neighbouring knots share one stored double; a node owns its control point
// and the stored knot it does not share with a neighbour.

struct nu_cnode {
  nu_cnode* next;
  nu_cnode* prev;
  double* Pw;  // control point, or null (the nodes before node0)
  double* t;   // knot value, shared along a run of equal knots
};

// A node linked in before next (between prev and next when both are given,
// after prev when only prev is); with neither its links stay null.
nu_cnode* nu_bld_cnd(nu_cnode* next, nu_cnode* prev, double* Pw, double* t);
// Unlinks the node, frees its control point (width doubles) and its knot
// unless a neighbour shares it, frees the node and clears *node.
void nu_db_cnd(nu_cnode** node, int width);
// Destroys every node of the chain holding *node; each stored knot once.
void nu_db_cnd_l(nu_cnode** node, int width);
// A stored knot value from the memory hooks.
double* nu_bld_knot(double value);

// A node with a copy of the point (width doubles; none for a null point)
// and no knot, linked as nu_bld_cnd links.
nu_cnode* nu_bld_cnd_Pw(nu_cnode* next, nu_cnode* prev, int width, const double* point);
// A node's own knot: a new double holding t; freeing it; clearing the
// pointer without freeing; sharing src's double (dst's own one is freed
// unless a neighbour still uses it).
void nu_cnode_bld_t(nu_cnode* node, double t);
void nu_cnode_db_t(nu_cnode* node);
void nu_cnode_clr_t(nu_cnode* node);
void nu_cnode_merge_t(nu_cnode* dst, const nu_cnode* src);
// A node's control point: width doubles copied from point (zeroed for a
// null point), and freeing it.
void nu_cnode_bld_Pw(nu_cnode* node, int width, const double* point);
void nu_cnode_db_Pw(nu_cnode* node, int width);
