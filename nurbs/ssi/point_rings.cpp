/*
 * Edits circular, doubly linked rings purely by relinking, and keeps the caller's head pointer
 * valid when the head itself is cut out.
 */
#include "nurbs/ssi/point_rings.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/ring_splice.h"
#include "nurbs/core/ring_walk.h"

#include <vector>

nu_xssd* nu_xssd_insert(nu_xssd* ring, nu_xssd* x) { return nu_ring::spliceRings(ring, x); }

void nu_xssd_extract(nu_xssd** ring, nu_xssd* first, nu_xssd* last)
{
  const bool whole = last->next == first;
  bool headInChain = false;
  for (nu_xssd* m = first;; m = m->next) {
    if (m == *ring) headInChain = true;
    if (m == last) break;
  }
  // The chain may wrap past the head: cutting 4..1 from the ring 1, 2, 3, 4 moves the head to 2.
  if (headInChain) *ring = whole ? nullptr : last->next;
  if (!whole) {
    first->prev->next = last->next;
    last->next->prev = first->prev;
  }
  first->prev = last;
  last->next = first;
}

int nu_q_Vid_in_xssdl(nu_xssd* ring, int V_id)
{
  for (nu_xssd* m : nu_ring::members(ring))
    if (m->V_id == V_id) return 1;
  return 0;
}

int nu_extract_xssds_Vid(int V_id, int all, nu_xssd** ring, nu_xssd** out)
{
  *out = nullptr;
  int moved = 0;
  for (nu_xssd* m : nu_ring::members(*ring)) {
    if (m->V_id != V_id) continue;
    // Each match is first closed into a ring of one, so the append adds that point alone.
    nu_xssd_extract(ring, m, m);
    *out = nu_xssd_insert(*out, m);
    ++moved;
    if (!all) break;
  }
  return moved;
}

void nu_xssd_add_to_spAspB(nu_xssd* x, nu_spAspB* pair)
{
  if (pair) pair->xssd0 = nu_xssd_insert(pair->xssd0, x);
}
