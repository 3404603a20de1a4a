#pragma once
// Removing single knots and spreading multiple knots of splines and
// surfaces in the convenience interface, in place through the kernel's
// knot insertion and removal. The knot tolerance is the interface's
// (tolerances.h). Nothing goes to the error hook. Cost: a few insertions
// and removals, each O(m × control points of a row).
struct nu_cnode;
struct nu_spline;
struct nu_surface;

// Removes one copy of node's knot (mode as nu_bs_rem_knot: 0 test, 1
// within 1e-6, 2 unconditionally). A periodic spline is first turned one
// span so that node is interior when it is node0 or noden, and its wrap
// (the m control points after noden, the knots beyond both ends) is set
// again from one period after a removal. The kernel's removal status; 0
// when node is not a domain node (node0 .. noden) or an argument is null.
int NUI_removeKnot(nu_spline* bs, nu_cnode* node, int mode);
// Spreads the multiple knot k at the spline's current node into simple
// knots nearby (kp the knot before its run, kn the one after it, e = 0.1 ×
// knot tolerance): type 0 adds none, type 1 adds 0.9 k + 0.1 kp and 0.9 k
// + 0.1 kn, type 2 adds 0.78 k + 0.22 kp, 0.98 k + 0.02 kp, 0.98 k + 0.02
// kn and 0.78 k + 0.22 kn; then k loses r - 1 copies (r its multiplicity,
// removed unconditionally; type 0 removes two). The current node is set
// back on k's run. 0; -1 for another type, a null spline or no current
// node (nothing changes).
int NUI_removeMultCnode(nu_spline* bs, int type);
// The same for the u (v) knot of the surface's current node: the knots are
// inserted into every row (column) and r - 1 copies removed; at the first
// knot of a row there is no kp and only the knots towards kn are added.
// 0; -1 for another type, a null surface or no current node.
int NUI_removeMultSnodeU(nu_surface* srf, int type);
int NUI_removeMultSnodeV(nu_surface* srf, int type);
