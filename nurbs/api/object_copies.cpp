#include "nurbs/api/object_copies.h"

#include "nurbs/brep/face_copy.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"

#include <vector>

namespace {

// Copies of every face of the ring, in order, in a ring of their own; the
// copies after the first drop their own surface copy for the first's.
nu_face* copyFaceRing(nu_face* first)
{
  std::vector<nu_face*> faces;
  if (!nu_ring::ringMembers(first, faces)) return nullptr;
  nu_face* ring = nullptr;
  for (nu_face* f : faces) {
    nu_face* c = nu_face_copy(f, 0);
    if (!c) {
      if (ring) {
        nu_surface* shared = ring->srf;
        for (nu_face* built : nu_ring::members(ring)) built->srf = built == ring ? shared : nullptr;
        nu_ring::deleteMembers(ring);
      }
      return nullptr;
    }
    if (ring) {
      nu_ob* own = O(c->srf);
      nu_delete(&own);
      c->srf = ring->srf;
    }
    nu_ring::appendToRing(ring, c);
  }
  return ring;
}

}  // namespace

int NUI_convertToCurve(nu_spline* S, nu_curve** out)
{
  if (!out) return -1;
  *out = nullptr;
  if (!S) return -2;
  if ((S->next && S->next != S) || (S->prev && S->prev != S)) return -2;
  nu_curve* crv = nu_bld_crv(S->dim);
  if (!crv) return -2;
  S->next = S->prev = S;
  crv->nbs = 1;
  crv->bs0 = crv->bs = S;
  crv->form = nu_get_form_bs(S);
  if (nu_q_box_valid(S->box)) nu_slot::setBox(&crv->box, S->dim, S->box->min, S->box->max);
  *out = crv;
  return 0;
}

int NUI_copySurface(nu_ob* X, nu_ob** out)
{
  if (!out) return -1;
  *out = nullptr;
  if (!X) return -1;
  if (X->id == NU_SURFACE_ID) {
    *out = nu_copy(X);
  } else if (X->id == NU_FACE_ID) {
    *out = O(copyFaceRing(reinterpret_cast<nu_face*>(X)));
  }
  return *out ? 0 : -1;
}
