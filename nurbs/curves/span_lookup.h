#pragma once
// Span and node lookup on splines. The lookups start from the spline's
// current node and rewrite it (callers step through nearby parameters);
// nu_cnd_bs_t_mod and nu_cnd_bs_t never write it. Linear walks from the
// hint: a parameter inside the current span costs a few comparisons; a jump
// across a long chain bisects (nurbs/core/span_index.h), O(log n), with the
// span the walk would have chosen.
//
// Periodic splines (form 2) wrap the parameter by whole periods into the
// domain before searching (a local copy; t equal to the end stays there).
// A non-finite parameter or a domain of non-positive length is refused
// (result 0, or null, and the current node unchanged).

#include "nurbs/core/spline.h"

// 1 when t lies in the domain, with node set to the span holding t; 0 for a
// null spline or t outside (node on the first or last non-empty span). At an
// interior knot a span that holds it stays current. _l: a knot belongs to
// the span on its left (the domain start is not found); _r: to the span on
// its right (the domain end is not found). Never leaves node on a
// zero-length interval.
int nu_find_cnode(double t, nu_spline* bs);
int nu_find_cnode_l(double t, nu_spline* bs);
int nu_find_cnode_r(double t, nu_spline* bs);

// The node of the span [t_k, t_k+1) holding *t (the last span closed at the
// end), without touching the spline. Closed and periodic splines wrap *t
// into [start, end) and write it back. Null for missing nodes or knots.
nu_cnode* nu_cnd_bs_t_mod(nu_spline* bs, double* t);
nu_cnode* nu_cnd_bs_t(nu_spline* bs, double t);

// The single-spline form of the curve lookup used by evaluation: shifts *t
// into a closed or periodic domain (written back), sets node; 1 inside the
// domain, 0 outside, -1 for missing records or a non-finite t.
int nu_set_bs_t(nu_spline* bs, double* t);

// Non-empty spans (n itself when n < 2); 0 for null.
int nu_n_sp_in_bs(const nu_spline* bs);
// base plus the next-steps needed to pass k non-empty spans from node.
int nu_n_node_sp(const nu_cnode* node, int k, int base);
// The last node of the chain; null for null.
nu_cnode* nu_f_bs_cnd_k(const nu_spline* bs);
// The last control point (m - 1 nodes after noden); null for null.
double* nu_Pw_bsk(const nu_spline* bs);
nu_cnode* nu_cnd_bs_left(const nu_spline* bs);
nu_cnode* nu_cnd_bs_right(const nu_spline* bs);
// Moves *node (null: the current node): 1 next span start, 3 the same but
// may land on noden, -1 previous span start, 2 next node, -2/-3 previous
// node. 1 moved, 0 not.
int nu_cnd_bs_next(const nu_spline* bs, nu_cnode** node, int type);

struct nu_curve;

// Curve lookups: make the curve's current spline bs the one whose domain
// holds t (walking from bs, or bs0 when null; a periodic spline wraps t
// first): 1 found; 0 for a null curve or t outside (bs then the last
// spline beyond the end, bs0 before the start; _l and _r: bs0 beyond the
// end). At a break between splines _l takes the spline on the left and _r
// the one on the right.
int nu_find_bs(double t, nu_curve* crv);
int nu_find_bs_l(double t, nu_curve* crv);
int nu_find_bs_r(double t, nu_curve* crv);
// The lookup of curve evaluation: shifts *t into a closed or periodic
// domain (written back), sets bs (the right spline at a break) and its
// node; 1 inside the domain, 0 outside, -1 for missing records.
int nu_set_crv_t(nu_curve* crv, double* t);
// The non-empty spans of all splines of the curve; 0 for null.
int nu_n_sp_in_crv(const nu_curve* crv);
