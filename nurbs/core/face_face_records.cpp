// Face/face intersection records: builders and destroyers.

#include "nurbs/core/face_face_records.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/ring_walk.h"

nu_ffxd* nu_bld_ffxd(nu_ffxd* next, const nu_ffxd& fields)
{
  auto* d = static_cast<nu_ffxd*>(nu_al_loop(next, nullptr, sizeof(nu_ffxd)));
  // nu_al_loop has already linked the record, and copying fields overwrites those links with the
  // source's. They are saved here and put back after the copy.
  nu_ffxd* n = d->next;
  nu_ffxd* p = d->prev;
  *d = fields;
  d->next = n;
  d->prev = p;
  return d;
}

void nu_db_ffxdl(nu_ffxd** first)
{
  nu_db_loop(reinterpret_cast<void**>(first), [](void** r) {
    nu_ring::freeLinked(reinterpret_cast<nu_ffxd**>(r));
  });
}

// The pair takes over the points ring, which nu_db_fAfBxd frees with it; the two faces are only
// referred to and outlive it.
nu_fAfBxd* nu_bld_fAfBxd(nu_fAfBxd* next, nu_face* faceA, nu_face* faceB, nu_ffxd* points)
{
  auto* r = static_cast<nu_fAfBxd*>(nu_al_loop(next, nullptr, sizeof(nu_fAfBxd)));
  r->faceA = faceA;
  r->faceB = faceB;
  r->points = points;
  return r;
}

void nu_db_fAfBxd(nu_fAfBxd** record)
{
  if (!record || !*record) return;
  // The points must go first, because the ring can be reached only through the record.
  nu_db_ffxdl(&(*record)->points);
  nu_ring::freeLinked(record);
}

void nu_db_fAfBxdl(nu_fAfBxd** first)
{
  nu_db_loop(reinterpret_cast<void**>(first), [](void** r) {
    nu_db_fAfBxd(reinterpret_cast<nu_fAfBxd**>(r));
  });
}

nu_ffxdh* nu_bld_ffxdh(nu_fAfBxd* first)
{
  auto* h = static_cast<nu_ffxdh*>(nu_al_mem(sizeof(nu_ffxdh)));
  h->first = first;
  return h;
}

int nu_db_ffxdh(nu_ffxdh** head)
{
  if (!head || !*head) return 1;
  // The head holds the only entry to the pairs here, so they are freed before its block.
  nu_db_fAfBxdl(&(*head)->first);
  void* block = *head;
  nu_dal_mem(&block, sizeof(nu_ffxdh));
  *head = nullptr;
  return 0;
}

nu_tedl* nu_bld_tedl() { return static_cast<nu_tedl*>(nu_al_loop(nullptr, nullptr, sizeof(nu_tedl))); }

void nu_db_tedl(nu_tedl** ring)
{
  nu_db_loop(reinterpret_cast<void**>(ring), [](void** r) {
    auto* e = static_cast<nu_tedl*>(*r);
    // The tedge is owned, so it is deleted while the record still gives access to it. The caller's
    // slot is cleared separately because freeLinked works on the local e.
    nu_db_te(&e->tedge);
    nu_ring::freeLinked(&e);
    *r = nullptr;
  });
}
