/*
 * Covers a curve with a binary tree of spline and span runs that is only split where a caller
 * asks. nu_scv_tr_init makes the root alone; nu_scv_tr_spl gives a node its two halves at the
 * first request and hands out the same pair later. Runs of whole splines are halved until one
 * spline is left, which becomes a run of its spans, halved in turn down to single spans. Nodes
 * point into the curve's splines and knot nodes without owning them, so the curve must stay
 * unchanged while the tree is in use.
 */
#include "nurbs/project/curve_span_trees.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/span_lookup.h"

#include <algorithm>
#include <initializer_list>

namespace {

nu_scv_tr* newNode(nu_scv_tr* parent, nu_spline* bs, nu_cnode* node, int count, int index, int dim)
{
  // Run and node are separate blocks; nu_scv_tr_del gives both back with these same sizes.
  auto* run = static_cast<nu_scv_run*>(nu_al_mem(sizeof(nu_scv_run)));
  *run = nu_scv_run{bs, node, count, index};
  auto* tree = static_cast<nu_scv_tr*>(nu_al_mem(sizeof(nu_scv_tr)));
  *tree = nu_scv_tr{run, nu_bld_mmbox(dim), parent, nullptr, nullptr, 0, 1};
  return tree;
}

// The first node of the first non-empty span.
nu_cnode* firstSpan(nu_spline* bs)
{
  // Repeated start knots are skipped by exact comparison: with knots 0, 0, 1 the second node is
  // returned. The test against noden ends the walk when all knots are equal.
  nu_cnode* c = bs->node0;
  while (c->next && c->next != bs->noden && *c->next->t == *c->t) c = c->next;
  return c;
}

nu_scv_tr* spanRun(nu_scv_tr* parent, nu_spline* bs, int index, int dim)
{
  // A count of at least 1 keeps the run a valid leaf even if no span is counted.
  return newNode(parent, bs, firstSpan(bs), std::max(nu_n_sp_in_bs(bs), 1), index, dim);
}

// Box of the control points of count spans from node, in real coordinates.
void spanBox(const nu_scv_run* run, nu_mmbox* box, int dim)
{
  nu_spline* bs = run->bs;
  nu_cnode* last = run->node;
  for (int k = 1; k < run->count; ++k) nu_cnd_bs_next(bs, &last, 1);
  // A span of degree m needs m + 1 control points, so the nodes from the first to the last span
  // start, repeated knots included, plus m give the number. Two cubic spans with simple knots need
  // 2 + 3 = 5.
  int points = 0;
  for (nu_cnode* c = run->node; c && c->Pw; c = c->next) {
    ++points;
    if (c == last) break;
  }
  points += bs->m;
  nu_cnode* c = run->node;
  for (int k = 0; k < points && c && c->Pw; ++k, c = c->next) {
    double X[4];
    // Homogeneous points (rat -1) are divided by their weight; a zero weight leaves the
    // coordinates undivided.
    const double w = bs->rat == -1 && c->Pw[bs->dim] != 0 ? c->Pw[bs->dim] : 1.0;
    for (int i = 0; i < dim && i < 4; ++i) X[i] = i < bs->dim ? c->Pw[i] / w : 0.0;
    nu_box_V_join(nu_q_box_valid(box) ? box : nullptr, X, box, dim);
  }
}

void splineBox(const nu_scv_run* run, nu_mmbox* box, int dim)
{
  nu_spline* bs = run->bs;
  for (int k = 0; k < run->count; ++k, bs = bs->next) {
    nu_mmbox* b = nu_box(O(bs));
    if (b && nu_q_box_valid(b)) nu_box_box_join(nu_q_box_valid(box) ? box : nullptr, b, box, dim);
  }
}

void makeChildren(nu_scv_tr* node, int dim)
{
  const nu_scv_run* run = node->data;
  // Five members split into 3 and 2. Runs that get here have at least two members, so neither half
  // is empty.
  const int first = (run->count + 1) / 2, second = run->count - first;
  if (run->node) {
    nu_cnode* middle = run->node;
    for (int k = 0; k < first; ++k) nu_cnd_bs_next(run->bs, &middle, 1);
    node->child0 = newNode(node, run->bs, run->node, first, run->index, dim);
    node->child1 = newNode(node, run->bs, middle, second, run->index, dim);
  } else {
    // index counts splines, so the second half starts first places later: five splines from index
    // 1 give children at 1 and 4. Halves of a span run above keep the index, being the same
    // spline.
    nu_spline* later = run->bs;
    for (int k = 0; k < first; ++k) later = later->next;
    node->child0 = first == 1 ? spanRun(node, run->bs, run->index, dim)
                              : newNode(node, run->bs, nullptr, first, run->index, dim);
    node->child1 = second == 1 ? spanRun(node, later, run->index + first, dim)
                               : newNode(node, later, nullptr, second, run->index + first, dim);
  }
  for (nu_scv_tr* child : {node->child0, node->child1}) {
    if (child->data->node)
      spanBox(child->data, child->box, dim);
    else
      splineBox(child->data, child->box, dim);
  }
}

}  // namespace

nu_scv_tr* nu_scv_tr_init(nu_curve* crv)
{
  if (!crv || !crv->bs0) return nullptr;
  // The spline count is brought up to date first because it decides which kind of run the root is.
  nu_set_nbs(crv);
  nu_scv_tr* root = crv->nbs <= 1 ? spanRun(nullptr, crv->bs0, 1, crv->dim)
                                  : newNode(nullptr, crv->bs0, nullptr, crv->nbs, 1, crv->dim);
  nu_mmbox* box = nu_box(O(crv));
  if (box) nu_box_copy(box, root->box, crv->dim);
  return root;
}

int nu_scv_tr_spl(nu_scv_tr* node, int* n, nu_scv_tr** children, int dim)
{
  if (node->data->node && node->data->count <= 1) {
    *n = 1;
    children[0] = node;
    return 1;
  }
  if (!node->child0) makeChildren(node, dim);
  *n = 2;
  children[0] = node->child0;
  children[1] = node->child1;
  return 0;
}

void nu_scv_tr_del(nu_scv_tr* node, int dim)
{
  // Only a root can be deleted. A busy root keeps its whole subtree; a busy child of a deleted
  // node is merely detached and needs its own call later.
  if (!node || node->parent || node->busy) return;
  for (nu_scv_tr* child : {node->child0, node->child1}) {
    if (!child) continue;
    child->parent = nullptr;
    nu_scv_tr_del(child, dim);
  }
  void* run = node->data;
  nu_dal_mem(&run, sizeof(nu_scv_run));
  nu_db_mmbox(&node->box, dim);
  void* block = node;
  nu_dal_mem(&block, sizeof(nu_scv_tr));
}
