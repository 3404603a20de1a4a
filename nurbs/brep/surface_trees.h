#pragma once
// Surface trees and the surface closest-point entry.
//
// A tree divides a surface's grid of knot bispans into quadrants,
// recursively, down to single bispans; every block keeps a model-space box
// and, for the current query point, a lower bound (distance to the box)
// and an upper bound (distance to the box's farthest point) of its
// distance. A query descends best first, prunes blocks whose lower bound
// cannot beat the best distance known (best x 1.000001 <= lower) and runs
// the bispan search (wq_clsp_bisp) only in the single bispans that
// survive. Boxes depend only on the surface, bounds and states only on
// the query point, so a kept tree serves many points; it must not outlive
// a change of its surface. Only three-dimensional surfaces have trees.
// Nodes come from the memory hooks; nothing goes to the error hook. Not
// for concurrent use on one tree or surface.

struct nu_snode;
struct nu_surface;

// Node kinds.
enum {
  WQ_ST_EMPTY = -2,     // a quadrant without spans
  WQ_ST_UNSPLIT = -1,   // a block not yet split
  WQ_ST_SPLIT = 0,      // a split block
  WQ_ST_COMPLETE = 1,   // a split block whose subtree reaches single bispans throughout
  WQ_ST_BISPAN = 2,     // a single bispan
};

// Search states.
enum {
  WQ_ST_PRUNED = -1,
  WQ_ST_UNVISITED = 0,
  WQ_ST_CANDIDATE = 1,
  WQ_ST_CHOSEN = 2,
  WQ_ST_IMPROVED = 3,
};

// One tree node (a block of bispans).
struct wq_st {
  double box_min[3];
  double box_max[3];
  double lower;        // distance from the query point to the box (0 inside)
  double upper;        // distance to the box's farthest point
  double uv[4];        // umin, vmin, umax, vmax of a single bispan; 0 for blocks
  int kind;            // WQ_ST_EMPTY .. WQ_ST_BISPAN
  int box_source;      // 0 control points, -1 the bispan's Bezier form, 1 its conversion failed
  int state;           // WQ_ST_PRUNED .. WQ_ST_IMPROVED
  int u_spans;         // distinct knot spans of the block in u
  int v_spans;         // and in v
  nu_snode* corner;    // the node at the block's first corner
  wq_st* parent;
  wq_st* children[4];  // (first u, first v), (second u, first v), (second, second), (first, second)
};

// Prepares *tree for the query point P: builds the root when *tree is null
// (or when reuse is 0: a tree already there is freed first), or keeps the
// tree and clears every non-empty node's state when reuse is set. Sets
// *best to the root's upper bound unless use_bound is set, renews the
// bounds of a kept tree and refines the tree toward P, lowering *best to
// the smallest upper bound met. Returns 1, or 0 (nothing built, *tree
// null) for a missing argument or a surface that is not three-dimensional
// or has no span. Cost: the blocks visited; single-bispan boxes take one
// Bezier conversion each, the first time only.
int wq_st_init(wq_st** tree, nu_surface* srf, const double* P, double* best, int use_bound, int reuse);

// Frees the node and its subtree and clears *tree; null trees and null
// addresses are accepted.
void wq_db_st(wq_st** tree);

// Closest point on the whole surface through the tree (made or kept in
// *tree as wq_st_init does; the caller frees it with wq_db_st). Without
// use_bound *best starts as the root's upper bound; with it the caller's
// *best is the distance to beat. Each surviving bispan is searched by
// wq_clsp_bisp with the grid densities nu, nv (each at least 1). Returns 1
// when a point nearer than *best was found (uv[0], uv[1] and *best
// written), 0 otherwise (uv and *best as they were with use_bound; without
// it *best holds the bound the tree found), or 0 for a missing argument.
int wq_clsp_srf_tree_nuv(nu_surface* srf, const double* P, double* best, int nu, int nv, wq_st** tree,
                         int use_bound, int reuse, double* uv);

// wq_clsp_srf_tree_nuv with the surface's degrees as grid densities.
int wq_clsp_srf_tree(nu_surface* srf, const double* P, double* best, wq_st** tree, int use_bound,
                     int reuse, double* uv);

// The general closest point on a surface. With from_start set: the
// bispan iteration (wq_clsp_bisp_it, level -1) from uv over the whole
// domain; returns its result (1 converged, 0 not, -1 evaluation failure),
// uv written, *distance written on convergence. Otherwise: a fresh tree
// search (use_bound as in wq_clsp_srf_tree_nuv, *distance the bound),
// freed before return; 1 with uv and *distance when a point was found,
// else 0. Missing arguments give -1.
int wq_clsp_srf(nu_surface* srf, const double* P, int from_start, double* uv, int use_bound,
                double* distance);
