/*
 * Walks the chain from its head to the insertion place and links a one-coordinate node there,
 * keeping the list's first node, last node and count in step.
 */
#include "nurbs/project/sorted_values.h"

#include "nurbs/core/point_chain.h"
#include "nurbs/core/point_records.h"

void nu_cpl_ins(double t, nu_cp_list* list)
{
  nu_cpoint* added = nullptr;
  if (!list->cp1) {
    added = nu_bld_cpt(nullptr, nullptr, 1);
    list->cp1 = list->cpn = added;
  } else if (t < list->cp1->P[0]) {
    added = nu_bld_cpt(list->cp1, nullptr, 1);
    list->cp1 = added;
  } else {
    // Starting at the second node is enough, since t is known here not to be below the first.
    nu_cpoint* c = list->cp1->next;
    while (c && c->P[0] < t) c = c->next;
    added = c ? nu_bld_cpt(c, c->prev, 1) : nu_bld_cpt(nullptr, list->cpn, 1);
    if (!c) list->cpn = added;
  }
  added->P[0] = t;
  ++list->n;
}

void nu_cpl_bld_ins(double t, nu_cp_list** list)
{
  if (!list) return;
  if (!*list) *list = nu_bld_cpl(nullptr, nullptr, 0, 1);
  nu_cpl_ins(t, *list);
}
