// Builders and destroyers of curves, curve lists and their nodes.
#include "nurbs/core/curve.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/spline.h"

#include <vector>

nu_curve* nu_bld_crv(int dim)
{
  // nu_create returns null when the class has no create slot, so the dimension is stored only on
  // success.
  auto* crv = reinterpret_cast<nu_curve*>(nu_create(NU_CURVE_ID));
  if (crv) crv->dim = dim;
  return crv;
}

// Either neighbour may be null. With both given they should be adjacent, since nodes between them
// would drop out of the walk.
nu_crvs* nu_bld_crvs(nu_crvs* next, nu_crvs* prev, nu_curve* crv)
{
  auto* node = static_cast<nu_crvs*>(nu_al_mem(sizeof(nu_crvs)));
  node->crv = crv;
  node->next = next;
  node->prev = prev;
  if (next) next->prev = node;
  if (prev) prev->next = node;
  return node;
}

nu_crvs_list* nu_bld_crvl(nu_curve* crv)
{
  auto* list = reinterpret_cast<nu_crvs_list*>(nu_create(NU_CRVS_LIST_ID));
  if (list && crv) {
    // The node refers to crv itself, and both list pointers start on it. With a null crv the list
    // stays as nu_create made it.
    list->crvs0 = list->crvs = nu_bld_crvs(nullptr, nullptr, crv);
    list->n = 1;
  }
  return list;
}

void nu_db_crv(nu_curve** crv)
{
  if (!crv) return;
  nu_ob* ob = O(*crv);
  nu_delete(&ob);
  *crv = nullptr;
}

void nu_db_crvl(nu_crvs_list** list)
{
  if (!list) return;
  nu_ob* ob = O(*list);
  nu_delete(&ob);
  *list = nullptr;
}

void nu_db_crvsl(nu_crvs** first)
{
  if (!first || !*first) return;
  // The nodes of the ring, or of the whole chain (the nodes before *first
  // too).
  std::vector<nu_crvs*> nodes;
  nu_crvs* start = *first;
  bool ring = false;
  // Coming back to start proves a ring; reaching null means an open chain, which must first be
  // rewound to its head.
  for (nu_crvs* n = start->next; n; n = n->next)
    if (n == start) {
      ring = true;
      break;
    }
  if (!ring)
    while (start->prev) start = start->prev;
  for (nu_crvs* n = start; n; n = n->next) {
    nodes.push_back(n);
    if (n->next == start) break;
  }
  // The nodes were gathered beforehand because following next from a freed node would read
  // released memory. Each node's curve goes with it.
  for (nu_crvs* node : nodes) {
    nu_db_crv(&node->crv);
    void* block = node;
    nu_dal_mem(&block, sizeof(nu_crvs));
  }
  *first = nullptr;
}

void nu_set_nbs(nu_curve* crv)
{
  if (!crv) return;
  int count = 0;
  // Handles a null-ended chain and a ring alike: b0, b1, b2 linked back to b0 count 3.
  for (nu_spline* s = crv->bs0; s; s = s->next) {
    ++count;
    if (s->next == crv->bs0) break;
  }
  crv->nbs = count;
}

int nu_set_box_crv(nu_curve* crv) { return nu_boxdel(O(crv)); }
