// Face lists: collecting the faces to discard through twins, and deleting
// the region of faces connected to them.

#include "nurbs/brep/face_lists.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/tedge_face_records.h"

#include <vector>

namespace {

nu_fdl* findFace(nu_face* face, nu_fdl* list)
{
  nu_fdl* r = list;
  if (!r) return nullptr;
  do {
    if (r->face == face) return r;
    r = r->next;
  } while (r && r != list);
  return nullptr;
}

// The tedges of a chain from te along next, until null or back to te.
template <class Op>
void eachOfChain(nu_tedge* te, Op op)
{
  for (nu_tedge* t = te; t;) {
    nu_tedge* next = t->next;
    op(t);
    if (next == te) break;
    t = next;
  }
}

// Lists the faces across the face's twins and cuts every twin link of the
// face, on both sides.
void listNeighboursAndCutTwins(nu_face* face, nu_fdl** list)
{
  for (nu_boundary* b : nu_ring::members(face->ob))
    for (nu_tedge* te : nu_ring::members(b->te0)) {
      nu_tedge* twin = te->twin;
      if (!twin) continue;
      nu_face* across = nu_face_of_te(twin);
      if (across && across != face) nu_fdl_add(across, list);
      if (twin->twin == te) twin->twin = nullptr;
      te->twin = nullptr;
    }
}

// Takes the face out of its shell's face ring: the shell's first face moves
// to the previous face, or the ring empties.
void leaveShell(nu_face* face)
{
  nu_shell* shell = face->owner;
  const bool alone = !face->next || face->next == face;
  if (shell && shell->face == face) shell->face = alone ? nullptr : face->prev;
  if (!alone) {
    face->next->prev = face->prev;
    face->prev->next = face->next;
  }
  face->next = face->prev = face;
  face->owner = nullptr;
}

}  // namespace

void nu_fdl_add(nu_face* face, nu_fdl** list)
{
  if (!face || !list || findFace(face, *list)) return;
  auto* r = static_cast<nu_fdl*>(nu_al_mem(sizeof(nu_fdl)));
  r->face = face;
  r->next = r->prev = nullptr;
  nu_ring::appendToRing(*list, r);
}

void nu_fdl_rem(nu_face* face, nu_fdl** list)
{
  if (!list) return;
  nu_fdl* r = findFace(face, *list);
  if (!r) return;
  *list = r->prev != r ? r->prev : nullptr;
  nu_ring::freeLinked(&r);
}

void nu_fdl_add_tdl(nu_tel* tedges, nu_fdl** list)
{
  if (!tedges || !list) return;
  nu_tel* node = tedges;
  do {
    eachOfChain(node->te, [&](nu_tedge* te) {
      nu_tedge* twin = te->twin;
      if (!twin) return;
      nu_face* across = nu_face_of_te(twin);
      if (!across || across == nu_face_of_te(te)) return;
      nu_fdl_add(across, list);
      twin->twin = nullptr;
    });
    node = node->next;
  } while (node && node != tedges);
}

void nu_fdl_del(nu_fdl** list)
{
  if (!list || !*list || !(*list)->face) return;
  nu_fdl* first = *list;
  nu_fdl* r = first;
  do {
    if (r->face) listNeighboursAndCutTwins(r->face, list);
    r = r->next;
  } while (r && r != first);
  r = first;
  do {
    if (nu_face* face = r->face) {
      leaveShell(face);
      nu_db_face(&face);
      r->face = nullptr;
    }
    r = r->next;
  } while (r && r != first);
}

void nu_db_fdl(nu_fdl** list)
{
  if (!list || !*list) return;
  std::vector<nu_fdl*> records;
  nu_ring::ringMembers(*list, records);
  for (nu_fdl* r : records) {
    void* block = r;
    nu_dal_mem(&block, sizeof(nu_fdl));
  }
  *list = nullptr;
}
