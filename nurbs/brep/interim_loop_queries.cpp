// INTERIM working versions of loop queries and tedge chain lists; see the
// header for what replaces them.

#include "nurbs/brep/interim_loop_queries.h"

#include "nurbs/brep/boundary_orientation.h"
#include "nurbs/cci/boundary_rays.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"

#include <algorithm>
#include <cmath>
#include <vector>

nu_tel* nu_tel_add(nu_tedge* te, nu_tel** list)
{
  auto* node = static_cast<nu_tel*>(nu_al_mem(sizeof(nu_tel)));
  node->te = te;
  if (!*list) {
    // A lone node is its own neighbour both ways, so the insertion below also works on a ring of
    // one.
    node->next = node->prev = node;
    *list = node;
    return node;
  }
  nu_tel* head = *list;
  node->prev = head;
  node->next = head->next;
  head->next->prev = node;
  head->next = node;
  return node;
}

void nu_tedl_del(nu_tel** list)
{
  if (!list) return;
  for (nu_tel* node : nu_ring::members(*list)) {
    std::vector<nu_tedge*> chain;
    // The chain is gathered before anything is freed, since te->next is read here. The walk ends
    // at a null link or on return to node->te, so open and closed chains both work.
    for (nu_tedge* te = node->te; te;) {
      chain.push_back(te);
      te = te->next;
      if (te == node->te) break;
    }
    for (nu_tedge* te : chain) {
      // Cleared links leave no tedge pointing at one that is already freed.
      te->next = te->prev = nullptr;
      nu_db_te(&te);
    }
    node->next = node->prev = node;
    nu_ring::freeLinked(&node);
  }
  *list = nullptr;
}
