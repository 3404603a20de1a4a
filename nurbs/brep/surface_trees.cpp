// Surface trees: quadrant splits of a surface's bispan grid with boxes,
// renewed bounds for each query point, best-first refinement and the
// search over the single bispans that survive pruning.

#include "nurbs/brep/surface_trees.h"

#include "nurbs/brep/fillet_surface_closest.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/surface_conversions.h"
#include "nurbs/surfaces/surface_box.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kPruneScale = 1.000001;
constexpr double kHuge = std::numeric_limits<double>::infinity();

struct Query {
  nu_surface* srf;
  const double* P;
};

// The slight slack keeps a node whose lower bound equals the best distance: with both at 2, 2 <
// 2.000002 holds. At a best of 0 no node passes, because lower bounds are not negative.
bool passes(const wq_st* node, double best) { return node->lower < best * kPruneScale; }
bool nonEmpty(const wq_st* node) { return node && node->kind != WQ_ST_EMPTY; }

double knot(const nu_snode* n, bool alongU) { return *nu_snode_knot(n, alongU); }

// ---- knot spans of the grid ----

// From c (the last node of its run of equal knots) across `spans`
// distinct knot spans: the last node of the run reached. *steps receives
// the node steps to the first node of that run.
nu_snode* acrossSpans(nu_snode* c, int spans, bool alongU, int* steps)
{
  int k = 0;
  for (int s = 0; s < spans && c; ++s) {
    c = nu_snode_next(c, alongU);
    ++k;
    // Stored before the rest of the run is skipped, so repeated knots at the far end do not count.
    // From knot 0 followed by 1, 1, 2, one span ends on the second 1 with *steps = 1, and two
    // spans end on 2 with *steps = 3.
    if (steps) *steps = k;
    while (c && nu_snode_next(c, alongU) && knot(nu_snode_next(c, alongU), alongU) <= knot(c, alongU)) {
      c = nu_snode_next(c, alongU);
      ++k;
    }
  }
  return c;
}

int countSpans(const nu_surface* srf, bool alongU)
{
  const double end = knot(srf->noden, alongU);
  int spans = 0;
  // Each step passes a whole run of equal knots, so spans of length zero are not counted: 0, 1, 1,
  // 2 has two.
  for (nu_snode* c = srf->node0; c && knot(c, alongU) < end; c = acrossSpans(c, 1, alongU, nullptr)) ++spans;
  return spans;
}

// ---- boxes and bounds ----

void joinPoint(wq_st* node, const double* p, bool first)
{
  for (int k = 0; k < 3; ++k) {
    node->box_min[k] = first ? p[k] : std::min(node->box_min[k], p[k]);
    node->box_max[k] = first ? p[k] : std::max(node->box_max[k], p[k]);
  }
}

// The box of the control points that influence the block.
void controlPointBox(const nu_surface* srf, wq_st* node)
{
  int stepsU = 1, stepsV = 1;
  acrossSpans(node->corner, node->u_spans, true, &stepsU);
  acrossSpans(node->corner, node->v_spans, false, &stepsV);
  // A block reached in stepsU knot steps depends on stepsU + mu columns of control points: two
  // cubic spans with simple knots need 2 + 3 = 5. With positive weights the surface lies in the
  // hull of these points, so their box encloses the block.
  const int columns = stepsU + srf->mu, rows = stepsV + srf->mv;
  const bool homogeneous = nu_srf_homogeneous(srf);
  bool first = true;
  nu_snode* row = node->corner;
  for (int j = 0; j < rows && row; ++j, row = row->vnext) {
    nu_snode* n = row;
    for (int i = 0; i < columns && n; ++i, n = n->unext) {
      if (!n->Pw) continue;
      double p[3] = {n->Pw[0], n->Pw[1], n->Pw[2]};
      // Homogeneous points are divided by their weight to get positions; a zero weight would
      // divide by zero, so such a point is taken undivided.
      if (homogeneous && n->Pw[3] != 0.0)
        for (double& x : p) x /= n->Pw[3];
      joinPoint(node, p, first);
      first = false;
    }
  }
}

// A single bispan: the box of its Bezier form and its parameter box; the
// control-point box where the conversion fails.
void bispanBox(nu_surface* srf, wq_st* node)
{
  nu_snode* const uNext = acrossSpans(node->corner, 1, true, nullptr);
  nu_snode* const vNext = acrossSpans(node->corner, 1, false, nullptr);
  node->uv[0] = knot(node->corner, true);
  node->uv[1] = knot(node->corner, false);
  node->uv[2] = uNext ? knot(uNext, true) : node->uv[0];
  node->uv[3] = vNext ? knot(vNext, false) : node->uv[1];

  // The bispan to convert is passed through srf->node, which is put back below. The surface is
  // therefore written to while its tree is built, and two threads must not do this on one surface
  // at once.
  nu_snode* const hint = srf->node;
  srf->node = node->corner;
  nu_surface* patch = nu_get_bi_Bez(srf->mu, srf->mv, srf->ratu, srf->ratv, srf->dim);
  int status = 0;
  // Stays 1 unless a valid Bezier box is found, and so selects the control-point box at the end.
  node->box_source = 1;
  if (patch && nu_srf_sp_to_Bez(srf, patch, &status)) {
    nu_set_box_srf(patch);
    if (patch->box && nu_q_box_valid(patch->box)) {
      for (int k = 0; k < 3; ++k) {
        node->box_min[k] = patch->box->min[k];
        node->box_max[k] = patch->box->max[k];
      }
      node->uv[0] = *patch->node0->u;
      node->uv[1] = *patch->node0->v;
      node->uv[2] = *patch->noden->u;
      node->uv[3] = *patch->noden->v;
      node->box_source = -1;
    }
  }
  nu_ret_bi_Bez(&patch);
  srf->node = hint;
  if (node->box_source == 1) controlPointBox(srf, node);
}

// Lower is the distance from P to the box, 0 inside it, and upper the distance to its farthest
// corner. For the unit cube and P = (3, 0, 0) they are 2 and sqrt(9 + 1 + 1), about 3.32. As no
// point of the block is farther than upper, it can also lower the best distance.
void setBounds(wq_st* node, const double* P)
{
  double gap2 = 0.0, far2 = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double below = node->box_min[k] - P[k], above = P[k] - node->box_max[k];
    const double gap = below > 0.0 ? below : above > 0.0 ? above : 0.0;
    const double far = std::max(std::fabs(P[k] - node->box_min[k]), std::fabs(P[k] - node->box_max[k]));
    gap2 += gap * gap;
    far2 += far * far;
  }
  node->lower = std::sqrt(gap2);
  node->upper = std::sqrt(far2);
}

// ---- building and splitting ----

wq_st* buildNode(const Query& q, wq_st* parent, int uSpans, int vSpans, nu_snode* corner)
{
  auto* node = static_cast<wq_st*>(nu_al_mem(sizeof(wq_st)));
  *node = wq_st{};
  node->parent = parent;
  node->u_spans = uSpans;
  node->v_spans = vSpans;
  node->corner = corner;
  // Empty nodes fill the quadrants that a one-span direction lacks, so every split node has four
  // children; nonEmpty filters them out elsewhere.
  if (uSpans < 1 || vSpans < 1 || !corner) {
    node->kind = WQ_ST_EMPTY;
    return node;
  }
  if (uSpans == 1 && vSpans == 1) {
    node->kind = WQ_ST_BISPAN;
    bispanBox(q.srf, node);
  } else {
    node->kind = WQ_ST_UNSPLIT;
    controlPointBox(q.srf, node);
  }
  setBounds(node, q.P);
  return node;
}

void split(const Query& q, wq_st* node)
{
  // The larger half comes first: 5 spans become 3 and 2, and 1 becomes 1 and 0. A 5 by 1 block
  // thus gets children of 3 by 1 and 2 by 1 and two empty ones.
  const int u1 = node->u_spans - node->u_spans / 2, u2 = node->u_spans / 2;
  const int v1 = node->v_spans - node->v_spans / 2, v2 = node->v_spans / 2;
  nu_snode* const c0 = node->corner;
  nu_snode* const cu = u2 > 0 ? acrossSpans(c0, u1, true, nullptr) : nullptr;
  nu_snode* const cv = v2 > 0 ? acrossSpans(c0, v1, false, nullptr) : nullptr;
  nu_snode* const cuv = cu && v2 > 0 ? acrossSpans(cu, v1, false, nullptr) : nullptr;
  node->children[0] = buildNode(q, node, u1, v1, c0);
  node->children[1] = buildNode(q, node, u2, v1, cu);
  node->children[2] = buildNode(q, node, u2, v2, cuv);
  node->children[3] = buildNode(q, node, u1, v2, cv);
  // This kind is provisional: refine sets it again once it has dealt with the children.
  node->kind = WQ_ST_SPLIT;
  for (wq_st* c : node->children)
    if (c->kind == WQ_ST_BISPAN) node->kind = WQ_ST_COMPLETE;
}

// Among the children in `state` that pass, the one with the smallest upper
// bound (the first on ties); those in `state` that fail are pruned.
wq_st* bestChild(wq_st* node, int state, double best)
{
  // Callers loop until this returns null, so each must move the child it got out of `state`, or
  // the loop would not end. Smallest upper bound first brings the best distance down early and
  // lets more siblings be pruned.
  wq_st* pick = nullptr;
  for (wq_st* c : node->children) {
    if (!nonEmpty(c) || c->state != state) continue;
    if (!passes(c, best)) {
      c->state = WQ_ST_PRUNED;
      continue;
    }
    if (!pick || c->upper < pick->upper) pick = c;
  }
  return pick;
}

// ---- per query: states, renewal, refinement, search ----

void clearStates(wq_st* node)
{
  if (!nonEmpty(node)) return;
  node->state = WQ_ST_UNVISITED;
  for (wq_st* c : node->children) clearStates(c);
}

// Adapts a kept tree to a new query point: the boxes stay, and only bounds and states are worked
// out again. Expects the states to have been cleared, since it descends only into unvisited
// children.
void renew(const Query& q, wq_st* node, double& best)
{
  if (node->kind == WQ_ST_BISPAN || node->kind == WQ_ST_UNSPLIT) {
    setBounds(node, q.P);
    node->state = passes(node, best) ? WQ_ST_CANDIDATE : WQ_ST_PRUNED;
    best = std::min(best, node->upper);
    return;
  }
  for (wq_st* c : node->children) {
    if (!nonEmpty(c)) continue;
    setBounds(c, q.P);
    if (!passes(c, best)) c->state = WQ_ST_PRUNED;
  }
  while (wq_st* c = bestChild(node, WQ_ST_UNVISITED, best)) {
    renew(q, c, best);
    if (c->state == WQ_ST_UNVISITED) c->state = WQ_ST_CANDIDATE;
  }
  // The children are tested again because best may have dropped since their first test. The node
  // takes the smallest bounds of those remaining: candidates with bounds 2 to 5 and 3 to 4 give 2
  // and 4, often tighter than its own box. If none remains, lower is still infinite and the node
  // is pruned.
  double lower = kHuge, upper = kHuge;
  for (wq_st* c : node->children) {
    if (!nonEmpty(c)) continue;
    c->state = passes(c, best) ? WQ_ST_CANDIDATE : WQ_ST_PRUNED;
    if (c->state == WQ_ST_CANDIDATE) lower = std::min(lower, c->lower), upper = std::min(upper, c->upper);
  }
  if (lower == kHuge) {
    node->state = WQ_ST_PRUNED;
    return;
  }
  node->state = WQ_ST_CANDIDATE;
  node->lower = lower;
  node->upper = upper;
}

// Hands a subtree that needs no more splitting to the search, which looks only at chosen children.
// Pruned branches are left out.
void markChosen(wq_st* node, double& best)
{
  if (!nonEmpty(node) || node->state == WQ_ST_PRUNED) return;
  node->state = WQ_ST_CHOSEN;
  best = std::min(best, node->upper);
  for (wq_st* c : node->children) markChosen(c, best);
}

void refine(const Query& q, wq_st* node, double& best)
{
  if (!nonEmpty(node) || node->state == WQ_ST_PRUNED) return;
  if (!passes(node, best)) {
    node->state = WQ_ST_PRUNED;
    return;
  }
  if (node->kind == WQ_ST_COMPLETE || node->kind == WQ_ST_BISPAN) {
    markChosen(node, best);
    return;
  }
  // Blocks are split only here, after passing the bound test, so the tree grows only where a query
  // needs it and a reused tree keeps the splits of earlier queries.
  if (node->kind == WQ_ST_UNSPLIT) split(q, node);
  for (wq_st* c : node->children) {
    if (!nonEmpty(c)) continue;
    c->state = passes(c, best) ? WQ_ST_CANDIDATE : WQ_ST_PRUNED;
    best = std::min(best, c->upper);
  }
  // Best may fall with every child refined, so bestChild tests the others again each time. The
  // child is marked chosen before the recursion, which may still prune it.
  while (wq_st* c = bestChild(node, WQ_ST_CANDIDATE, best)) {
    best = std::min(best, c->upper);
    c->state = WQ_ST_CHOSEN;
    refine(q, c, best);
  }
  double lower = kHuge, upper = kHuge;
  bool complete = true, chosen = false;
  for (wq_st* c : node->children) {
    if (!nonEmpty(c)) continue;
    lower = std::min(lower, c->lower);
    upper = std::min(upper, c->upper);
    // One child still unsplit keeps the node at WQ_ST_SPLIT, so a later query goes through its
    // children again instead of choosing the subtree as it stands.
    complete = complete && (c->kind == WQ_ST_COMPLETE || c->kind == WQ_ST_BISPAN);
    chosen = chosen || c->state == WQ_ST_CHOSEN;
  }
  node->lower = lower;
  node->upper = upper;
  node->kind = complete ? WQ_ST_COMPLETE : WQ_ST_SPLIT;
  node->state = chosen ? WQ_ST_CHOSEN : WQ_ST_PRUNED;
}

// best and uv refer to the caller's variables, so an improvement in one bispan tightens the
// pruning of all those searched after it.
struct SearchRun {
  const Query& q;
  int nu, nv;
  double& best;
  double* uv;
};

int search(SearchRun& run, wq_st* node)
{
  if (node->kind < 0 || node->state == WQ_ST_PRUNED || !passes(node, run.best)) {
    if (node->kind != WQ_ST_EMPTY) node->state = WQ_ST_PRUNED;
    return 0;
  }
  if (node->kind == WQ_ST_BISPAN) {
    double u = node->uv[0], v = node->uv[1], d = 0.0;
    // Only a strictly smaller distance counts. Both bounds then collapse to it, and uv always
    // belongs to the distance in best.
    if (wq_clsp_bisp(run.q.srf, node->uv, run.q.P, run.nu, run.nv, &u, &v, &d) == 1 && d < run.best) {
      node->lower = node->upper = d;
      run.best = d;
      run.uv[0] = u;
      run.uv[1] = v;
      node->state = WQ_ST_IMPROVED;
      return 1;
    }
    node->state = WQ_ST_PRUNED;
    return 0;
  }
  bool improved = false;
  // The search leaves a child either improved or pruned, so it is not picked twice.
  while (wq_st* c = bestChild(node, WQ_ST_CHOSEN, run.best)) {
    search(run, c);
    if (c->state != WQ_ST_PRUNED) c->state = WQ_ST_IMPROVED;
    improved = improved || c->state == WQ_ST_IMPROVED;
  }
  node->state = improved ? WQ_ST_IMPROVED : WQ_ST_PRUNED;
  return improved ? 1 : 0;
}

bool treeable(const nu_surface* srf)
{
  // Boxes and bounds read three coordinates per point, hence the demand for dimension 3.
  return srf && srf->dim == 3 && srf->node0 && srf->noden && srf->node0->u && srf->node0->v &&
         srf->noden->u && srf->noden->v;
}

}  // namespace

void wq_db_st(wq_st** tree)
{
  if (!tree || !*tree) return;
  // The children go first, as their pointers are stored in the node about to be freed.
  for (wq_st*& c : (*tree)->children) wq_db_st(&c);
  nu_dal_mem(reinterpret_cast<void**>(tree), sizeof(wq_st));
  *tree = nullptr;
}

int wq_st_init(wq_st** tree, nu_surface* srf, const double* P, double* best, int use_bound, int reuse)
{
  if (!tree || !P || !best || !treeable(srf)) return 0;
  const int uSpans = countSpans(srf, true), vSpans = countSpans(srf, false);
  if (uSpans < 1 || vSpans < 1) return 0;
  // A kept tree points into the surface's node grid and holds its boxes, so reuse is valid only
  // for the same, unchanged surface. After any change the tree has to be built anew.
  if (*tree && !reuse) wq_db_st(tree);
  const Query q{srf, P};
  const bool kept = *tree != nullptr;
  if (kept)
    clearStates(*tree);
  else
    *tree = buildNode(q, nullptr, uSpans, vSpans, srf->node0);
  wq_st* root = *tree;
  setBounds(root, P);
  if (!use_bound) *best = root->upper;
  // A new tree already has bounds for P; a kept one still holds those of the last query and must
  // be renewed before refine relies on them.
  if (kept) renew(q, root, *best);
  refine(q, root, *best);
  return 1;
}

int wq_clsp_srf_tree_nuv(nu_surface* srf, const double* P, double* best, int nu, int nv, wq_st** tree,
                         int use_bound, int reuse, double* uv)
{
  if (!best || !uv || nu < 1 || nv < 1) return 0;
  const double bound = *best;
  if (!wq_st_init(tree, srf, P, best, use_bound, reuse)) return 0;
  // Building the tree may lower *best to an upper bound taken from a box, with no point found at
  // that distance. Restoring the caller's bound means a point has to beat that value only, and a
  // search that finds nothing leaves it unchanged.
  if (use_bound) *best = bound;
  const Query q{srf, P};
  SearchRun run{q, nu, nv, *best, uv};
  return search(run, *tree);
}

int wq_clsp_srf_tree(nu_surface* srf, const double* P, double* best, wq_st** tree, int use_bound,
                     int reuse, double* uv)
{
  if (!srf) return 0;
  return wq_clsp_srf_tree_nuv(srf, P, best, srf->mu, srf->mv, tree, use_bound, reuse, uv);
}

int wq_clsp_srf(nu_surface* srf, const double* P, int from_start, double* uv, int use_bound,
                double* distance)
{
  if (!srf || !P || !uv || !distance || !treeable(srf)) return -1;
  // Here uv is input as well: the iteration starts from it over the whole domain, and no tree is
  // built.
  if (from_start) {
    const double domain[4] = {*srf->node0->u, *srf->node0->v, *srf->noden->u, *srf->noden->v};
    return wq_clsp_bisp_it(srf, domain, P, &uv[0], &uv[1], -1, distance);
  }
  wq_st* tree = nullptr;
  // The search works on a copy, so *distance changes only when a point was found.
  double best = *distance;
  const int found = wq_clsp_srf_tree(srf, P, &best, &tree, use_bound, 0, uv);
  wq_db_st(&tree);
  if (found) *distance = best;
  return found;
}
