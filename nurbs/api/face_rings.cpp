#include "nurbs/api/face_rings.h"

#include "nurbs/brep/brep_queries.h"
#include "nurbs/brep/face_merging.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/surface.h"
#include "nurbs/project/brep_navigation.h"
#include "nurbs/surfaces/sub_surfaces.h"

#include <algorithm>
#include <vector>

namespace {

using nu_ring::members;

// The faces of the ring from first, as NUI_getNumberFacesinList counts
// them.
std::vector<nu_face*> facesOf(nu_face* first)
{
  std::vector<nu_face*> faces;
  for (nu_face* f = first; f; f = f->next) {
    faces.push_back(f);
    if (f->next == first) break;
  }
  return faces;
}

void deleteSurface(nu_surface* srf)
{
  nu_ob* ob = O(srf);
  nu_delete(&ob);
}

// Takes the tedge out of its boundary's ring and destroys it (its twin link
// already broken).
void destroyTedge(nu_tedge* te)
{
  nu_boundary* b = te->owner;
  nu_ring::leaveRing(te, b ? &b->te0 : nullptr);
  te->next = te->prev = te;
  te->owner = nullptr;
  te->twin = nullptr;
  nu_db_te(&te);
}

void destroyBoundary(nu_face* face, nu_boundary* b)
{
  nu_ring::leaveRing(b, &face->ob);
  b->next = b->prev = b;
  b->owner = nullptr;
  nu_db_bnd(&b);
}

// Removes a slit pair from its boundary. False when nothing changed (the
// slit is the whole outer boundary of the ring's first face).
bool removeSlit(nu_face* first, nu_face* face, nu_boundary* b, nu_tedge* te)
{
  nu_tedge* tw = te->twin;
  if (te->next == tw && tw->next == te) {
    if (b != face->ob) {
      destroyBoundary(face, b);
      return true;
    }
    if (face == first) return false;
    b->btype = 0;
    face->srf = nullptr;  // the surface is shared with the faces that stay
    nu_ring::leaveRing(face, face->owner ? &face->owner->face : nullptr);
    face->next = face->prev = face;
    face->owner = nullptr;
    nu_db_face(&face);
    return true;
  }
  if (te->next == tw || tw->next == te) {
    destroyTedge(te);
    destroyTedge(tw);
    nu_boxdel(O(b));
    return true;
  }
  // Cut the loop at the pair: [te->next .. tw->prev] becomes a boundary of
  // its own, [tw->next .. te->prev] stays with b.
  nu_tedge* a1 = te->next;
  nu_tedge* a2 = tw->prev;
  nu_tedge* b1 = tw->next;
  nu_tedge* b2 = te->prev;
  a2->next = a1;
  a1->prev = a2;
  b2->next = b1;
  b1->prev = b2;
  for (nu_tedge* doomed : {te, tw}) {
    doomed->next = doomed->prev = doomed;
    doomed->owner = nullptr;
    doomed->twin = nullptr;
    nu_db_te(&doomed);
  }
  b->te0 = b1;
  nu_boxdel(O(b));
  nu_boundary* split = nu_bld_bnd(nullptr, nullptr, face, b->btype == 1 ? 1 : -1, a1);
  nu_ring::appendToRing(face->ob, split);
  if (b->btype == 0) {
    split->btype = nu_q_bnd_type(split);
    if (split->btype == 0) {
      b->btype = 1;
      face->ob = split;
    }
  }
  return true;
}

// Merges the face of te's twin into face (the other way round when that
// face is the ring's first, whose pointer the caller holds). Faces on one
// surface object get copies while they merge; the survivor takes the shared
// surface back.
bool mergeAcross(nu_face* first, nu_face* face, nu_tedge* te)
{
  nu_face* other = nu_face_of_te(te->twin);
  if (!other || other == face) return false;
  nu_face* keep = other == first ? other : face;
  nu_face* gone = keep == face ? other : face;
  nu_surface* shared = keep->srf == gone->srf ? keep->srf : nullptr;
  if (shared) {
    keep->srf = reinterpret_cast<nu_surface*>(nu_copy(O(shared)));
    gone->srf = reinterpret_cast<nu_surface*>(nu_copy(O(shared)));
  }
  const int merged = nu_f_merge_f_srf(keep, &gone);
  if (shared) {
    deleteSurface(keep->srf);
    keep->srf = shared;
    if (!merged) {
      deleteSurface(gone->srf);
      gone->srf = shared;
    }
  }
  return merged != 0;
}

// One change of the merge, from the start of the ring; false when a whole
// pass found nothing to change.
bool mergeStep(nu_face* first)
{
  for (nu_face* face : facesOf(first)) {
    for (nu_boundary* b : members(face->ob))
      for (nu_tedge* te : members(b->te0)) {
        if (!te->twin || te->twin == te) continue;
        if (nu_q_te_slot(te)) {
          if (removeSlit(first, face, b, te)) return true;
          goto next_face;  // the ring's first face keeps its only slit
        }
        if (nu_face_of_te(te->twin) != face && nu_te_on_srf_e(te, face->srf) == -1 &&
            mergeAcross(first, face, te))
          return true;
      }
  next_face:;
  }
  return false;
}

}  // namespace

int NUI_getNumberFacesinList(nu_face* first) { return first ? static_cast<int>(facesOf(first).size()) : 0; }

int NUI_shareSameSurface(nu_face* first)
{
  if (!first) return 0;
  for (nu_face* f : facesOf(first)) {
    if (f == first || f->srf == first->srf) continue;
    deleteSurface(f->srf);
    f->srf = first->srf;
  }
  return 0;
}

int NUI_copyEachSurface(nu_face** holder)
{
  if (!holder || !*holder) return -1;
  nu_face* first = *holder;
  for (nu_face* f : facesOf(first))
    if (f != first) f->srf = reinterpret_cast<nu_surface*>(nu_copy(O(first->srf)));
  return 0;
}

nu_surface* NUI_replaceSurface(nu_face* first, nu_surface* srf, int del)
{
  if (!first) return nullptr;
  nu_surface* old = first->srf;
  // Every face holds the new surface before any box is dropped: dropping a
  // face's box walks the ring's surfaces, and the old ones may be gone.
  for (nu_face* f : facesOf(first)) f->srf = srf;
  nu_boxdel(O(first));
  if (!del || old == srf) return del ? nullptr : old;
  deleteSurface(old);
  return nullptr;
}

int NUI_mergeFacesOnSurface(nu_face* first)
{
  if (!first) return -1;
  while (mergeStep(first)) {
  }
  return 0;
}

int NUI_shrinkFaces(nu_face* first)
{
  if (!first || !first->srf) return 0;
  double lo[2] = {0, 0}, hi[2] = {0, 0};
  bool any = false;
  for (nu_face* f : facesOf(first)) {
    if (!f->ob) continue;
    for (nu_tedge* te : members(f->ob->te0)) {
      const nu_mmbox* box = nu_box(te->pedge);
      if (!box) continue;
      for (int k = 0; k < 2; ++k) {
        lo[k] = any ? std::min(lo[k], box->min[k]) : box->min[k];
        hi[k] = any ? std::max(hi[k], box->max[k]) : box->max[k];
      }
      any = true;
    }
  }
  if (any) nu_srf_sub_trim(lo, hi, first->srf);
  return 0;
}
