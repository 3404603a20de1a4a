#include "nurbs/core/curve_nodes.h"

#include "nurbs/core/hooks.h"

nu_cnode* nu_bld_cnd(nu_cnode* next, nu_cnode* prev, double* Pw, double* t)
{
  auto* node = static_cast<nu_cnode*>(nu_al_mem(sizeof(nu_cnode)));
  node->Pw = Pw;
  node->t = t;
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
  bool shared = (c->next && c->next->t == c->t) || (c->prev && c->prev->t == c->t);
  if (c->next) c->next->prev = c->prev;
  if (c->prev) c->prev->next = c->next;
  if (c->Pw) nu_dal_dbl(&c->Pw, width);
  if (c->t && !shared) nu_dal_dbl(&c->t, 1);
  void* block = c;
  nu_dal_mem(&block, sizeof(nu_cnode));
  *node = nullptr;
}

void nu_db_cnd_l(nu_cnode** node, int width)
{
  if (!node || !*node) return;
  nu_cnode* c = *node;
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
