// Builders, destroyers and accessors of tedges, boundaries, faces and
// shells.

#include "nurbs/core/brep_records.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/ring_link.h"
#include "nurbs/core/ring_walk.h"

#include <vector>

namespace {

using nu_ring::linkBetween;

// Only the upward pointer of each member is set, and any earlier owner is overwritten without
// being told.
template <class Member, class Owner>
void adoptRing(Member* first, Owner* owner)
{
  for (Member* m : nu_ring::members(first)) m->owner = owner;
}

template <class T>
void deleteRing(T* first)
{
  // The ring is gathered before anything is deleted, because the loop clears links and frees
  // records that a walk along next would still have to read.
  std::vector<T*> all;
  nu_ring::ringMembers(first, all);
  for (T* m : all) {
    // Neighbours handled earlier in this loop are already gone, so a link left in place would
    // dangle while this record is being deleted.
    m->next = m->prev = nullptr;
    nu_ob* ob = O(m);
    nu_delete(&ob);
  }
}

template <class T>
void deleteOne(T** p)
{
  if (!p || !*p) return;
  nu_ob* ob = O(*p);
  nu_delete(&ob);
  *p = nullptr;
}

}  // namespace

nu_tedge* nu_bld_te(nu_tedge* next, nu_tedge* prev, nu_boundary* owner, nu_ob* edge, double e_tol,
                    int revedge, int gcon, int mono, nu_ob* pedge, double pe_tol, nu_tedge* twin)
{
  auto* te = reinterpret_cast<nu_tedge*>(nu_create(NU_TEDGE_ID));
  linkBetween(te, next, prev);
  // Only the upward link is set. owner->te0 stays as it was, so a boundary's first tedge has to be
  // stored separately, as nu_bld_bnd does.
  te->owner = owner;
  te->edge = edge;
  te->e_tol = e_tol;
  te->revedge = revedge;
  te->gcon = gcon;
  te->mono = mono;
  te->pedge = pedge;
  te->pe_tol = pe_tol;
  te->twin = twin;
  // The pairing is made symmetric here. A tedge that was the twin's partner before is not updated
  // and still points at it.
  if (twin) twin->twin = te;
  return te;
}

nu_boundary* nu_bld_bnd(nu_boundary* next, nu_boundary* prev, nu_face* owner, int btype, nu_tedge* tedges)
{
  auto* b = reinterpret_cast<nu_boundary*>(nu_create(NU_BOUNDARY_ID));
  linkBetween(b, next, prev);
  b->owner = owner;
  b->btype = btype;
  b->te0 = tedges;
  // Only members present now get the owner; a tedge linked in later needs it passed to nu_bld_te.
  adoptRing(tedges, b);
  return b;
}

nu_face* nu_bld_face(nu_face* next, nu_face* prev, nu_shell* owner, nu_surface* srf, int flipnorm,
                     int ftype, nu_boundary* boundaries)
{
  auto* f = reinterpret_cast<nu_face*>(nu_create(NU_FACE_ID));
  linkBetween(f, next, prev);
  f->owner = owner;
  f->srf = srf;
  f->flipnorm = flipnorm;
  f->ftype = ftype;
  f->ob = boundaries;
  adoptRing(boundaries, f);
  return f;
}

nu_shell* nu_bld_sh(nu_shell* next, nu_shell* prev, nu_part* owner, int outer, nu_face* faces)
{
  auto* s = reinterpret_cast<nu_shell*>(nu_create(NU_SHELL_ID));
  linkBetween(s, next, prev);
  s->owner = owner;
  s->outer = outer;
  s->face = faces;
  adoptRing(faces, s);
  return s;
}

void nu_db_te(nu_tedge** te) { deleteOne(te); }
void nu_db_bnd(nu_boundary** bnd) { deleteOne(bnd); }
void nu_db_face(nu_face** face) { deleteOne(face); }
void nu_db_face_l(nu_face* first) { deleteRing(first); }
void nu_db_te_l(nu_tedge* first) { deleteRing(first); }

nu_ob* nu_edge_of_te(const nu_tedge* te)
{
  if (!te) return nullptr;
  if (te->edge) return te->edge;
  // Looks one step across instead of calling itself: twins point at each other, so with no edge on
  // either side a recursion would never end.
  return te->twin ? te->twin->edge : nullptr;
}

nu_face* nu_face_of_te(const nu_tedge* te) { return te && te->owner ? te->owner->owner : nullptr; }
nu_ob* nu_pedge_of_te(const nu_tedge* te) { return te ? te->pedge : nullptr; }
nu_surface* nu_srf_of_face(const nu_face* face) { return face ? face->srf : nullptr; }
