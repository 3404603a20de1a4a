/*
 * Builds, links and frees the nodes of a spline's chain while keeping track of which node must
 * free a stored knot. Sharing is recognised only by comparing the t pointers of adjacent nodes, so
 * nodes sharing a double must stay next to each other. Control points are released with a width
 * given by the caller, which must match the one used to allocate them. Creating and destroying a
 * node both call nu__span_nodes_changed.
 */
#include "nurbs/core/curve_nodes.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/span_index.h"

nu_cnode* nu_bld_cnd(nu_cnode* next, nu_cnode* prev, double* Pw, double* t)
{
  auto* node = static_cast<nu_cnode*>(nu_al_mem(sizeof(nu_cnode)));
  nu__span_nodes_changed();
  node->Pw = Pw;
  node->t = t;
  // A single given neighbour supplies the other one, so inserting in mid-chain needs only one
  // side.
  if (next && !prev) prev = next->prev;
  if (prev && !next) next = prev->next;
  node->next = next;
  node->prev = prev;
  if (next) next->prev = node;
  if (prev) prev->next = node;
  return node;
}

double* nu_bld_knot(double value)
{
  double* t = nu_al_dbl(1);
  *t = value;
  return t;
}

void nu_db_cnd(nu_cnode** node, int width)
{
  if (!node || !*node) return;
  nu_cnode* c = *node;
  // In a run of three nodes sharing one double, the first two deletions leave it and the third
  // frees it.
  bool shared = (c->next && c->next->t == c->t) || (c->prev && c->prev->t == c->t);
  if (c->next) c->next->prev = c->prev;
  if (c->prev) c->prev->next = c->next;
  if (c->Pw) nu_dal_dbl(&c->Pw, width);
  if (c->t && !shared) nu_dal_dbl(&c->t, 1);
  void* block = c;
  nu_dal_mem(&block, sizeof(nu_cnode));
  nu__span_nodes_changed();
  *node = nullptr;
}

void nu_db_cnd_l(nu_cnode** node, int width)
{
  if (!node || !*node) return;
  nu_cnode* c = *node;
  // Each deletion relinks c->next to the node after it, which is what ends the loop.
  while (c->next) {
    nu_cnode* n = c->next;
    nu_db_cnd(&n, width);
  }
  while (c->prev) {
    nu_cnode* p = c->prev;
    nu_db_cnd(&p, width);
  }
  nu_db_cnd(node, width);
}

nu_cnode* nu_bld_cnd_Pw(nu_cnode* next, nu_cnode* prev, int width, const double* point)
{
  nu_cnode* node = nu_bld_cnd(next, prev, nullptr, nullptr);
  if (point) nu_cnode_bld_Pw(node, width, point);
  return node;
}

namespace {

bool knotShared(const nu_cnode* c)
{
  return (c->next && c->next->t == c->t) || (c->prev && c->prev->t == c->t);
}

}  // namespace

void nu_cnode_bld_t(nu_cnode* node, double t)
{
  if (node) node->t = nu_bld_knot(t);
}

void nu_cnode_db_t(nu_cnode* node)
{
  if (!node || !node->t) return;
  if (!knotShared(node)) nu_dal_dbl(&node->t, 1);
  node->t = nullptr;
}

void nu_cnode_clr_t(nu_cnode* node)
{
  if (node) node->t = nullptr;
}

void nu_cnode_merge_t(nu_cnode* dst, const nu_cnode* src)
{
  // Equal pointers return early, since releasing dst's knot could free the very double about to be
  // shared.
  if (!dst || !src || dst->t == src->t) return;
  nu_cnode_db_t(dst);
  dst->t = src->t;
}

void nu_cnode_bld_Pw(nu_cnode* node, int width, const double* point)
{
  if (!node || width <= 0) return;
  node->Pw = nu_al_dbl(width);
  for (int i = 0; i < width; ++i) node->Pw[i] = point ? point[i] : 0.0;
}

void nu_cnode_db_Pw(nu_cnode* node, int width)
{
  if (node && node->Pw) nu_dal_dbl(&node->Pw, width);
}
