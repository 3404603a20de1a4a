#pragma once
// Subdivision trees of polynomial curve pieces: nodes that halve a piece's
// parameter interval, each bounded by a cap of the piece over its interval.
// A node's hold count keeps it alive while a pair holding it waits on a
// descent; a root frees every node that nothing holds.

#include "nurbs/curves/caps.h"

struct nu_spline;

struct nu_ss_tr {
  double t0;
  double t1;
  int hold;
  nu_ss_tr* parent;  // null for a root
  nu_ss_tr* left;    // [t0, (t0 + t1) / 2], null until split
  nu_ss_tr* right;   // [(t0 + t1) / 2, t1]
  nu_cap* cap;       // owned
};

// A node without children over [t0, t1] with a new cap: a copy of cap's
// first dim coordinates when cap is given, else contents unset.
nu_ss_tr* nu_bld_ss_tr(double t0, double t1, int hold, nu_ss_tr* parent, const nu_cap* cap, int dim);

// Frees the node and, detached first, every child subtree nothing holds;
// clears *node. Does nothing (returns 0) for a null node, a held node or
// a node with a parent. Returns 0.
int nu_db_ss_tr(nu_ss_tr** node);

// Builds the two halves of an unsplit node (hold 0, parent the node) with
// their caps from bez, the piece's Bezier form over the node's parameters.
// *status 0; 1 when a cap failed (the halves are freed). Nothing for a
// node that has children.
void nu_ss_tr_spl(nu_ss_tr* node, nu_spline* bez, int* status);

// Raises the node's hold count; lowers it (not below 0) and frees the
// node when that leaves it free (nu_db_ss_tr). Null does nothing.
void nu_ss_tr_hold(nu_ss_tr* node);
void nu_ss_tr_release(nu_ss_tr** node);
