// Deep copies of faces and shells.

#include "nurbs/brep/face_copy.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/surface_copy.h"

#include <unordered_map>
#include <vector>

namespace {

using nu_ring::members;
using Copies = std::unordered_map<const nu_tedge*, nu_tedge*>;

// Copies the pedge before the edge and builds the record last, so a failed copy has at most the
// pedge to free. The new tedge has no owner and no twin yet; copyFaceInto and linkTwins fill these
// in.
nu_tedge* copyTedge(const nu_tedge* src, const nu_face* face, int flag)
{
  nu_ob* pedge = src->pedge ? nu_copy(src->pedge) : nullptr;
  if (src->pedge && !pedge) return nullptr;
  nu_ob* edge = nullptr;
  const nu_ob* from = src->edge;
  // A seam twin is passed over because its copy gets linked and leads to the edge; a twin in
  // another face will not be linked.
  if (!from && flag && src->twin && nu_face_of_te(src->twin) != face) from = src->twin->edge;
  if (from && !(edge = nu_copy(const_cast<nu_ob*>(from)))) {
    nu_delete(&pedge);
    return nullptr;
  }
  return nu_bld_te(nullptr, nullptr, nullptr, edge, src->e_tol, src->revedge, src->gcon, src->mono, pedge,
                   src->pe_tol, nullptr);
}

// An invalid source box leaves the destination as it was.
void copyValidBox(const nu_mmbox* src, nu_mmbox** dst, int dim)
{
  if (nu_q_box_valid(src)) nu_slot::setBox(dst, dim, src->min, src->max);
}

// Links the copies of every source twin pair found in the map.
void linkTwins(const Copies& copies)
{
  for (const auto& [src, copy] : copies) {
    // The map holds both tedges of a pair, so the second one met finds its twin already set.
    if (!src->twin || copy->twin) continue;
    auto it = copies.find(src->twin);
    if (it == copies.end() || it->second == copy) continue;
    copy->twin = it->second;
    it->second->twin = copy;
  }
}

// Adds every tedge to copies but links no twins, since a twin's copy may not exist yet; the caller
// links when the map is complete.
nu_face* copyFaceInto(nu_face* face, int flag, Copies& copies)
{
  nu_surface* srf = face->srf ? nu_srf_copy(face->srf, nullptr) : nullptr;
  if (face->srf && !srf) return nullptr;
  nu_face* f = nu_bld_face(nullptr, nullptr, nullptr, srf, face->flipnorm, face->ftype, nullptr);
  for (nu_boundary* b : members(face->ob)) {
    nu_tedge* ring = nullptr;
    nu_boundary* nb = nu_bld_bnd(nullptr, nullptr, f, b->btype, nullptr);
    // The boundary joins the face before its tedges are made, so deleting the face after a failure
    // also reaches this unfinished loop.
    nu_ring::appendToRing(f->ob, nb);
    copyValidBox(b->box, &nb->box, 2);
    for (nu_tedge* te : members(b->te0)) {
      nu_tedge* c = copyTedge(te, face, flag);
      if (!c) {
        nu_ob* built = O(f);
        nu_delete(&built);
        return nullptr;
      }
      c->owner = nb;
      nu_ring::appendToRing(ring, c);
      // Set in each pass for the same reason: a later failure must find the ring attached.
      nb->te0 = ring;
      copies[te] = c;
    }
  }
  if (srf) copyValidBox(face->box, &f->box, srf->dim);
  return f;
}

}  // namespace

nu_face* nu_face_copy(nu_face* face, int flag)
{
  if (!face) return nullptr;
  Copies copies;
  nu_face* f = copyFaceInto(face, flag, copies);
  if (!f) return nullptr;
  // Only twins inside this face (seams) are linked.
  Copies seams;
  for (const auto& [src, copy] : copies)
    if (src->twin && nu_face_of_te(src->twin) == face) seams[src] = copy;
  linkTwins(seams);
  return f;
}

nu_shell* nu_sh_copy(nu_shell* shell)
{
  if (!shell) return nullptr;
  nu_shell* s = nu_bld_sh(nullptr, nullptr, shell->owner, shell->outer, nullptr);
  Copies copies;
  for (nu_face* face : members(shell->face)) {
    nu_face* f = copyFaceInto(face, 0, copies);
    if (!f) {
      nu_ob* built = O(s);
      nu_delete(&built);
      return nullptr;
    }
    f->owner = s;
    nu_ring::appendToRing(s->face, f);
  }
  // Must wait for the last face, because a twin pair usually spans two faces.
  linkTwins(copies);
  copyValidBox(shell->box, &s->box, 3);
  return s;
}
