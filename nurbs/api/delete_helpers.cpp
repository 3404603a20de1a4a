/*
 * Cuts a record's links to whatever must survive or be freed separately, then passes it to
 * nu_delete; the full face-loop delete builds on the variant that keeps the surface.
 */
#include "nurbs/api/delete_helpers.h"

#include "nurbs/api/face_rings.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_list.h"

#include <vector>

int NUI_deleteListAndObjects(nu_list** holder)
{
  if (!holder || !*holder) return -1;
  nu_list* list = *holder;
  list->link = list->link0;
  for (int k = list->length; k > 0 && list->link; --k) {
    // The object is deleted just below, so its link must not still own it when the list goes.
    list->link->owned = 0;
    nu_ob* ob = nu_ob_list(list);
    nu_delete(&ob);
  }
  nu_ob* ob = O(list);
  nu_delete(&ob);
  *holder = nullptr;
  return 0;
}

int NUI_deleteCurveNotBs(nu_curve** holder)
{
  if (!holder || !*holder) return 0;
  nu_curve* crv = *holder;
  crv->nbs = 0;
  crv->bs0 = nullptr;
  crv->bs = nullptr;
  nu_ob* ob = O(crv);
  nu_delete(&ob);
  *holder = nullptr;
  return 0;
}

nu_surface* NUI_deleteFaceLoopKeepSurface(nu_face** holder)
{
  if (!holder || !*holder) return nullptr;
  nu_face* face = *holder;
  nu_surface* kept = face->srf;
  std::vector<nu_face*> faces;
  // Gathered before any delete, since a freed face's next cannot be read; for three faces k runs
  // 3, 2, 1.
  for (int k = NUI_getNumberFacesinList(face); k > 0 && face; --k, face = face->next) faces.push_back(face);
  for (nu_face* f : faces) {
    f->srf = nullptr;
    f->owner = nullptr;
    nu_ob* ob = O(f);
    nu_delete(&ob);
  }
  *holder = nullptr;
  return kept;
}

int NUI_deleteFaceLoop(nu_face** holder)
{
  // Faces sharing this surface are gone by now, and it is deleted once.
  nu_ob* srf = O(NUI_deleteFaceLoopKeepSurface(holder));
  nu_delete(&srf);
  return 0;
}
