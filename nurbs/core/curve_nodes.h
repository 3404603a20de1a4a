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
