#pragma once
// Bi-polynomial surface spans and the trees over them: the record of one
// span in up to three forms (real Bezier, homogeneous Bezier, power basis),
// made on demand and kept, with a lazily built sub-patch tree of cakes
// (four children per node); the span tree over a whole surface's span grid
// (two children per node, each with the box of its control points); and
// two point iterations of a power-basis curve span against a power-basis
// surface span. Records and trees come from the memory hooks, patches from
// the bi-Bezier pool; nothing goes to the error hook.

#include "nurbs/curves/caps.h"

struct nu_mmbox;
struct nu_snode;
struct nu_spline;
struct nu_surface;

struct nu_sub_pat {
  double umin, umax, vmin, vmax;
  int hold;
  nu_sub_pat* parent;
  // [umin, umid]x[vmin, vmid], [umid, umax]x[vmin, vmid], [umid, umax]x[vmid,
  // vmax], [umin, umid]x[vmid, vmax]; all null or all set.
  nu_sub_pat* child[4];
  nu_cake* cake;  // owned
};

struct nu_biply {
  nu_surface* Bez;   // real coordinates; its corner knots are the span's box
  nu_surface* Bezh;  // homogeneous (Bez itself without weights)
  nu_surface* pow;   // power basis
  nu_sub_pat* tree;
  int keep;          // holds this record puts on its tree
};

// A record with no form, no tree and keep 1.
nu_biply* nu_bld_biply();
// A new record whose Bezier form is the surface's current span (its corner
// knots those of the span); *status is the conversion's (the record exists
// either way and the caller frees it).
void nu_pdat_srf(nu_surface* srf, nu_biply** record, int* status);
// The form, made on first demand (null for a null record or no form).
nu_surface* nu_Bez_biply(nu_biply* record);
nu_surface* nu_Bezh_biply(nu_biply* record);
nu_surface* nu_pow_biply(nu_biply* record);
// The sub-patch tree, built on first demand (kept while keep is non-zero,
// handed over and forgotten otherwise); null when *status is already set.
nu_sub_pat* nu_tree_biply(nu_biply* record, int* status);
// Returns the forms to the pool (a shared one once), releases the tree by
// keep and frees the record; clears *record. Null accepted.
void nu_db_biply(nu_biply** record);

// A root over the patch's parameter box with the patch's cake ([0, 1]² and
// the cake unfilled for a null patch).
nu_sub_pat* nu_sub_pat_init(nu_surface* patch);
// Four children of a leaf, their pieces cut from the whole patch (not the
// node's piece) and bounded by cakes; a node with children is left alone.
void nu_sp2_spl(nu_sub_pat* node, nu_surface* patch);
// Frees the subtree (children detached first; held ones survive as trees
// of their own) when the node is unheld and parentless; clears *node then.
void nu_db_sp2_tr(nu_sub_pat** node);

// A range of a surface's span grid: where its first distinct u and v spans
// start and how many distinct spans it has each way.
struct nu_spa_rng {
  nu_snode* first;
  int nu;
  int nv;
};
struct nu_spa_tr {
  nu_spa_rng* range;
  nu_mmbox* box;  // 3-D box of the range's control points
  nu_spa_tr* parent;
  nu_spa_tr* child0;
  nu_spa_tr* child1;
  int hold;
};
// The root over the whole surface, its box a copy of the surface's box.
nu_spa_tr* nu_spa_tr_init(nu_surface* srf);
// 1 with *count 1 and out[0] the node for one span each way; else 0 with
// *count 2 and the node's children (made at the first call: halved in the
// direction with more spans, u on a tie, the first half rounded up).
int nu_spa_tr_spl(nu_surface* srf, nu_spa_tr* node, int* count, nu_spa_tr** out);
// Frees the subtree when the node is unheld and parentless.
void nu_spa_tr_del(nu_spa_tr* node);

// Newton steps for a point where curve span C(t) meets surface span S(u,
// v) (both power basis), parameters kept in their ranges: 1 when the
// points settle within eps, 0 when not, -1 when the iteration is pinned at
// a border of the ranges (the meeting point lies outside the spans). t, u,
// v in and out; S the last surface point.
int nu_x_sp_sp2_it(nu_spline* C, nu_surface* S, double eps, int max_it, const double* trange,
                   const double* urange, const double* vrange, double* t, double* u, double* v, double* point);

// n alternating correction passes (curve foot, then surface projection)
// from (t, u, v): 1 with the results written, 0 (nothing written) when the
// surface step is singular.
int nu_pt_cor_sp_sp2(nu_spline* C, nu_surface* S, int n, const double* trange, const double* urange,
                     const double* vrange, double t, double u, double v, double* to, double* uo, double* vo,
                     double* point);
