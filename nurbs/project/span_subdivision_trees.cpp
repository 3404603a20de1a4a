/*
 * Grows and frees binary trees over a curve piece's parameter interval, one split at a time. A
 * split fills both halves' caps in a single Bezier call before linking them in, so a failed split
 * leaves the node a leaf. Freeing works down from a root, and the hold counts decide which
 * subtrees outlive it.
 */
#include "nurbs/project/span_subdivision_trees.h"

#include "nurbs/core/hooks.h"

#include <initializer_list>

nu_ss_tr* nu_bld_ss_tr(double t0, double t1, int hold, nu_ss_tr* parent, const nu_cap* cap, int dim)
{
  auto* node = static_cast<nu_ss_tr*>(nu_al_mem(sizeof(nu_ss_tr)));
  node->t0 = t0;
  node->t1 = t1;
  node->hold = hold;
  node->parent = parent;
  node->left = node->right = nullptr;
  node->cap = cap ? nu_cap_copy(cap, nullptr, dim) : nu_bld_cap();
  return node;
}

int nu_db_ss_tr(nu_ss_tr** node)
{
  if (!node || !*node) return 0;
  nu_ss_tr* n = *node;
  if (n->hold != 0 || n->parent) return 0;
  for (nu_ss_tr* child : {n->left, n->right}) {
    if (!child) continue;
    // Cutting the parent link first lets the recursive call pass its own parent test; a held child
    // then stays behind as the root of its subtree.
    child->parent = nullptr;
    nu_db_ss_tr(&child);
  }
  nu_db_cap(&n->cap);
  void* block = n;
  nu_dal_mem(&block, sizeof(nu_ss_tr));
  *node = nullptr;
  return 0;
}

void nu_ss_tr_spl(nu_ss_tr* node, nu_spline* bez, int* status)
{
  *status = 0;
  if (!node || node->left || node->right) return;
  const double m = 0.5 * (node->t0 + node->t1);
  nu_ss_tr* left = nu_bld_ss_tr(node->t0, m, 0, node, nullptr, 3);
  nu_ss_tr* right = nu_bld_ss_tr(m, node->t1, 0, node, nullptr, 3);
  const double breakpoints[3] = {node->t0, m, node->t1};
  nu_cap* caps[2] = {left->cap, right->cap};
  nu_Bez_caps(bez, 2, breakpoints, caps, status);
  if (*status) {
    left->parent = right->parent = nullptr;
    nu_db_ss_tr(&left);
    nu_db_ss_tr(&right);
    *status = 1;
    return;
  }
  node->left = left;
  node->right = right;
}

void nu_ss_tr_hold(nu_ss_tr* node)
{
  if (node) ++node->hold;
}

void nu_ss_tr_release(nu_ss_tr** node)
{
  if (!node || !*node) return;
  if ((*node)->hold > 0) --(*node)->hold;
  nu_db_ss_tr(node);
}
