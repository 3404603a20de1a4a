#pragma once
// Curve/curve intersection without a caller's tolerance (the kernel's fixed
// tolerances apply): closed-form spline pairs, else a descent of both
// curves' span trees down to span pairs, into a plain ordered list.

#include "nurbs/core/ring_records.h"

struct nu_scv_tr;

// One entry of a descent stack of span-tree node pairs (a singly linked
// list whose head the caller holds).
struct nu_ccx_stk {
  nu_ccx_stk* next;
  nu_scv_tr* a;
  nu_scv_tr* b;
};

// Intersects header->curve with header->curve2 (both nu_curve) into
// header's list. Nothing for a missing or identical pair or boxes apart by
// more than 2 NU_tol_dist. *status 0; 1 a curve's form is invalid (no
// search); 2 a closed-form solver reported an error; 3 a span pair did.
// Found points are kept whatever the status.
void nu_x_crv_crv(nu_ccxh* header, int* status);

// The descent of both curves' span trees (built, or taken from and cached
// through treeA / treeB when those are given and hold a tree; a tree with
// keep 1 stays, keep 0 is freed by the end). Each close leaf pair goes to
// the span intersection; *err holds its last error, the descent goes on.
void nu_ccx_tree(nu_ccxh* header, nu_scv_tr** treeA, nu_scv_tr** treeB, int keepA, int keepB, int* err);

// Pushes a pair (raising both nodes' use counts): 1. Pops the top pair
// (lowering them): 1, or 0 with both nulled for an empty stack.
int nu_ccx_push(nu_scv_tr* a, nu_scv_tr* b, nu_ccx_stk** stack);
int nu_ccx_pop(nu_scv_tr** a, nu_scv_tr** b, nu_ccx_stk** stack);

// Removes duplicates (s and t within NU_tol_knot, an interval start
// winning over a point; neighbouring points within NU_tol_dist) and orders
// neighbouring points by s, then t. Null accepted.
void nu_clean_Hcc(nu_ccxh* header);
