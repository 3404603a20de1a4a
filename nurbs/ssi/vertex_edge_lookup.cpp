/*
 * Finds or builds records in a tree of sorted rings, one knot address per level. The key functions
 * reduce a corner, edge or span to two knots, folding seams first and collapsed sides second, so
 * that coinciding elements end in one record. nu_ve_find walks down from the header, starting on
 * the path of the record found last, and adds absent levels on request. Because knots are compared
 * by address, a key must point at the surface's own knot values, not at copies.
 */
#include "nurbs/ssi/vertex_edge_lookup.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/surface.h"

#include <functional>

namespace {

// ---- element keys -------------------------------------------------------------

struct SurfaceEnds {
  const double* firstU;
  const double* lastU;
  const double* firstV;
  const double* lastV;
};

SurfaceEnds endsOf(const nu_surface* s)
{
  return {s->node0->u, s->noden->u, s->node0->v, s->noden->v};
}

// Runs before the collapse folds, which therefore see a seam knot already as the first one. A
// positive form value marks the direction as closed or periodic.
void foldClosedDirections(const nu_surface* s, const SurfaceEnds& e, nu_ve_key* key)
{
  if (key->u == e.lastU && s->formu > 0) key->u = e.firstU;
  if (key->v == e.lastV && s->formv > 0) key->v = e.firstV;
}

void foldCollapsedCorner(const nu_surface* s, const SurfaceEnds& e, nu_ve_key* key)
{
  // Bit 1 of a pole value marks the minimum side, bit 2 the maximum. On a minimum side one of the
  // two assignments repeats the knot already there, so a single branch serves both directions.
  if ((key->u == e.firstU && (s->poleu & 1)) || (key->v == e.firstV && (s->polev & 1))) {
    key->u = e.firstU;
    key->v = e.firstV;
  } else if (key->u == e.lastU && (s->poleu & 2)) {
    key->v = e.firstV;
  } else if (key->v == e.lastV && (s->polev & 2)) {
    key->u = e.firstU;
  }
}

// Only an edge lying along the collapsed side shrinks to a point. An edge that merely ends there
// keeps its own key, hence the tests on dir.
void foldCollapsedEdge(const nu_surface* s, const SurfaceEnds& e, nu_ve_key* key)
{
  const bool alongV = key->dir == 1;
  if (alongV && key->u == e.firstU && (s->poleu & 1))
    key->v = e.firstV;
  else if (!alongV && key->v == e.firstV && (s->polev & 1))
    key->u = e.firstU;
  else if (alongV && key->u == e.lastU && (s->poleu & 2))
    key->v = e.firstV;
  else if (!alongV && key->v == e.lastV && (s->polev & 2))
    key->u = e.firstU;
}

// ---- level rings ------------------------------------------------------------------

bool before(const double* a, const double* b) { return std::less<const double*>()(a, b); }

// The record of ring *head with knot key, or null; *insertBefore receives
// the first record with a larger key (null: append at the end).
template <class T>
T* searchRing(T* head, const double* key, T** insertBefore)
{
  *insertBefore = nullptr;
  if (!head) return nullptr;
  T* r = head;
  do {
    if (r->knot == key) return r;
    // std::less orders unrelated addresses consistently, which the built-in comparison does not
    // promise; the early stop depends on that order.
    if (before(key, r->knot)) {
      *insertBefore = r;
      return nullptr;
    }
    r = r->next;
  } while (r != head);
  return nullptr;
}

template <class T>
T* findOrMake(void** headSlot, void* parent, const double* key, int make)
{
  T* head = static_cast<T*>(*headSlot);
  T* next = nullptr;
  if (T* found = searchRing(head, key, &next)) return found;
  if (!make) return nullptr;
  auto* r = static_cast<T*>(nu_al_mem(sizeof(T)));
  *r = T{};
  r->parent = parent;
  r->knot = key;
  if (!head) {
    r->next = r->prev = r;
    *headSlot = r;
    return r;
  }
  // In a ring with keys 10 and 30, key 20 goes before 30. Key 40 goes before the head, which is
  // the ring's tail. Key 5 goes to the same place, but then becomes the head.
  T* after = next ? next : head;  // the new record goes before it
  r->next = after;
  r->prev = after->prev;
  after->prev->next = r;
  after->prev = r;
  if (next == head) *headSlot = r;
  return r;
}

nu_ve_knot* findKnot(void** headSlot, void* parent, const double* key, int make)
{
  return findOrMake<nu_ve_knot>(headSlot, parent, key, make);
}

nu_ve_vb* findVertexPair(nu_ve_knot* ub, const double* key, int make)
{
  return findOrMake<nu_ve_vb>(&ub->child, ub, key, make);
}

// The levels below the deepest one of the current path whose keys match.
nu_ve_vb* findBelowCurrent(nu_xss_ve* ve, const double* const keys[4], int make)
{
  nu_ve_vb* cur = ve->current;
  auto* ub = cur ? static_cast<nu_ve_knot*>(cur->parent) : nullptr;
  auto* va = ub ? static_cast<nu_ve_knot*>(ub->parent) : nullptr;
  auto* ua = va ? static_cast<nu_ve_knot*>(va->parent) : nullptr;
  // A mismatch at one level clears the level below, since that record hangs under another parent;
  // the clearing carries on down to cur.
  if (!(ua && ua->knot == keys[0])) {
    void* root = ve->UA0;
    ua = findKnot(&root, ve, keys[0], make);
    ve->UA0 = static_cast<nu_ve_knot*>(root);
    va = nullptr;
  }
  if (!ua) return nullptr;
  if (!(va && va->knot == keys[1])) {
    va = findKnot(&ua->child, ua, keys[1], make);
    ub = nullptr;
  }
  if (!va) return nullptr;
  if (!(ub && ub->knot == keys[2])) {
    ub = findKnot(&va->child, va, keys[2], make);
    cur = nullptr;
  }
  if (!ub) return nullptr;
  if (cur && cur->knot == keys[3]) return cur;
  return findVertexPair(ub, keys[3], make);
}

}  // namespace

void nu_ve_vertex_key(const nu_surface* srf, const nu_snode* node, int corner, nu_ve_key* key)
{
  const SurfaceEnds e = endsOf(srf);
  key->u = corner == 1 || corner == 2 ? node->unext->u : node->u;
  key->v = corner >= 2 ? node->vnext->v : node->v;
  key->dir = 0;
  foldClosedDirections(srf, e, key);
  foldCollapsedCorner(srf, e, key);
}

void nu_ve_edge_key(const nu_surface* srf, const nu_snode* node, int edge, nu_ve_key* key)
{
  const SurfaceEnds e = endsOf(srf);
  key->u = edge == 1 ? node->unext->u : node->u;
  key->v = edge == 2 ? node->vnext->v : node->v;
  key->dir = edge == 1 || edge == 3 ? 1 : 0;
  foldClosedDirections(srf, e, key);
  foldCollapsedEdge(srf, e, key);
}

void nu_ve_span_key(const nu_snode* node, nu_ve_key* key)
{
  key->u = node->u;
  key->v = node->v;
  key->dir = 0;
}

nu_ve_vb* nu_ve_find(nu_Hspsp* H, const nu_ve_key* a, const nu_ve_key* b, int make)
{
  if (!H->ve) {
    if (!make) return nullptr;
    H->ve = static_cast<nu_xss_ve*>(nu_al_mem(sizeof(nu_xss_ve)));
    *H->ve = nu_xss_ve{};
  }
  const double* const keys[4] = {a->u, a->v, b->u, b->v};
  nu_ve_vb* found = findBelowCurrent(H->ve, keys, make);
  // A failed search leaves the current path alone, so the next search can still start from it.
  if (found) H->ve->current = found;
  return found;
}

int nu_ve_q_flag(const nu_ve_vb* record, int flag) { return (record->flags >> (2 * flag)) & 3; }

void nu_ve_set_flag(nu_ve_vb* record, int flag)
{
  // Both bits are cleared before the state is set to 1; flag 4, for example, occupies bits 8 and
  // 9.
  record->flags = (record->flags & ~(3 << (2 * flag))) | (1 << (2 * flag));
}
