// Plain ring records and the curve/curve intersection data built on them.

#include "nurbs/core/ring_records.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/ring_walk.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Any record linked through this view must begin with next and prev in this order, since the ring
// functions cast it to Ring.
struct Ring {
  Ring* next;
  Ring* prev;
};

template <class T>
void freeRecord(T** record)
{
  nu_ring::freeLinked(record);
}

void copyPoint(double* out, const double* point, int dim)
{
  // Missing coordinates become 0, so a 2-D point gets z = 0 and a null point the origin.
  for (int i = 0; i < 3; ++i) out[i] = point && i < dim ? point[i] : 0.0;
}

}  // namespace

void* nu_al_loop(void* next, void* prev, int size)
{
  auto* r = static_cast<Ring*>(nu_al_mem(static_cast<std::size_t>(size)));
  // Fields a builder doesn't set therefore start as zero bytes.
  std::memset(static_cast<void*>(r), 0, static_cast<std::size_t>(size));
  auto* n = static_cast<Ring*>(next);
  auto* p = static_cast<Ring*>(prev);
  // One neighbour is enough, the other coming from its links: in a ring A, B with prev = A, next
  // becomes B and the record goes between them.
  if (n && !p) p = n->prev;
  if (p && !n) n = p->next;
  r->next = n ? n : r;
  r->prev = p ? p : r;
  if (n) n->prev = r;
  if (p) p->next = r;
  return r;
}

void nu_db_loop(void** head, void (*destroy)(void** record))
{
  if (!head || !*head || !destroy) return;
  auto* start = static_cast<Ring*>(*head);
  // Open the ring (or take the chain from its first record), then free.
  Ring* first = start;
  // Walks backwards to tell a ring from an open chain. A ring leads back to start, which is then
  // freed first; a chain leads to its first record.
  if (first->prev) {
    Ring* p = first;
    while (p->prev && p->prev != start) p = p->prev;
    first = p->prev == start ? start : p;
  }
  // Cutting the last record's forward link makes the loop below end at null instead of returning
  // to a freed record.
  if (first->prev) first->prev->next = nullptr;
  for (Ring* r = first; r;) {
    // The successor is read before the record is destroyed, and clearing the links hands over a
    // record detached from its neighbours.
    Ring* next = r->next;
    r->next = r->prev = nullptr;
    void* record = r;
    destroy(&record);
    r = next;
  }
  *head = nullptr;
}

nu_ccxd* nu_bld_ccxd(nu_ccxd* next, nu_ccxd* prev, double s, double t, const double* point, int dim)
{
  auto* d = static_cast<nu_ccxd*>(nu_al_loop(next, prev, sizeof(nu_ccxd)));
  d->s = s;
  d->t = t;
  copyPoint(d->P, point, dim);
  return d;
}

void nu_db_ccxd(nu_ccxd** node) { freeRecord(node); }

void nu_db_ccxdl(nu_ccxd** ring)
{
  nu_db_loop(reinterpret_cast<void**>(ring),
             [](void** r) { nu_db_ccxd(reinterpret_cast<nu_ccxd**>(r)); });
}

nu_ccxd_eps* nu_bld_ccxd_eps(nu_ccxd_eps* next, nu_ccxd_eps* prev, double s, double t,
                             const double* A, const double* B, double distance, int swap, int dim)
{
  auto* d = static_cast<nu_ccxd_eps*>(nu_al_loop(next, prev, sizeof(nu_ccxd_eps)));
  // Swapping exchanges parameters and points together, so s still belongs to A: s = 1, t = 2 is
  // stored as 2 and 1, and A receives B.
  d->s = swap ? t : s;
  d->t = swap ? s : t;
  copyPoint(d->A, swap ? B : A, dim);
  copyPoint(d->B, swap ? A : B, dim);
  d->dist = distance;
  return d;
}

void nu_db_ccxd_eps(nu_ccxd_eps** node) { freeRecord(node); }

void nu_db_ccxdl_eps(nu_ccxd_eps** ring)
{
  nu_db_loop(reinterpret_cast<void**>(ring),
             [](void** r) { nu_db_ccxd_eps(reinterpret_cast<nu_ccxd_eps**>(r)); });
}

nu_csxd_eps* nu_bld_csxd_eps(nu_csxd_eps* next, nu_csxd_eps* prev)
{
  return static_cast<nu_csxd_eps*>(nu_al_loop(next, prev, sizeof(nu_csxd_eps)));
}

void nu_db_csxd_eps(nu_csxd_eps** node) { freeRecord(node); }

void nu_db_csxdl_eps(nu_csxd_eps** ring)
{
  nu_db_loop(reinterpret_cast<void**>(ring),
             [](void** r) { nu_db_csxd_eps(reinterpret_cast<nu_csxd_eps**>(r)); });
}

nu_ccxh* nu_bld_ccxh(nu_ob* curve, int count, nu_ccxd* data)
{
  auto* h = static_cast<nu_ccxh*>(nu_al_mem(sizeof(nu_ccxh)));
  h->curve = curve;
  h->count = count;
  h->data = data;
  h->curve2 = nullptr;
  return h;
}

void nu_db_ccxh(nu_ccxh** header)
{
  if (!header || !*header) return;
  // The header owns its data ring, which must go before the header that holds it. The curves
  // aren't freed here.
  nu_db_ccxdl(&(*header)->data);
  void* block = *header;
  nu_dal_mem(&block, sizeof(nu_ccxh));
  *header = nullptr;
}

nu_lsp* nu_bld_lsp(nu_lsp* after, nu_cnode* span)
{
  // The record goes directly behind after; a null after starts a new ring.
  auto* node = static_cast<nu_lsp*>(nu_al_loop(nullptr, after, sizeof(nu_lsp)));
  node->span = span;
  node->len = 0.0;
  return node;
}

void nu_csxdl_set_dist(nu_csxd_eps* ring)
{
  if (!ring) return;
  nu_csxd_eps* p = ring;
  // The body runs before the test so that the starting record is handled too. The walk ends back
  // at it, or at null in an open chain.
  do {
    const double dx = p->C[0] - p->S[0], dy = p->C[1] - p->S[1], dz = p->C[2] - p->S[2];
    p->dist = std::sqrt(dx * dx + dy * dy + dz * dz);
    p = p->next;
  } while (p && p != ring);
}

void nu_ccxdl_swap_ab(nu_ccxd_eps* ring)
{
  if (!ring) return;
  nu_ccxd_eps* p = ring;
  do {
    // Parameters, points and knot flags must change sides together. dist stays, being the same in
    // both directions.
    std::swap(p->s, p->t);
    for (int k = 0; k < 3; ++k) std::swap(p->A[k], p->B[k]);
    std::swap(p->at_s_knot, p->at_t_knot);
    p = p->next;
  } while (p && p != ring);
}
