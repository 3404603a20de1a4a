#include "nurbs/api/face_extraction.h"

#include "nurbs/brep/shell_building.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"

#include <vector>

namespace {

// The faces of the shell, taken out one by one from the front; the last,
// which the extraction leaves in place, is detached with its continuity
// marks reset. The emptied shell is deleted.
std::vector<nu_face*> takeFaces(nu_shell* shell)
{
  std::vector<nu_face*> faces;
  const int count = static_cast<int>(nu_ring::members(shell->face).size());
  for (int k = 0; k < count && shell->face; ++k) {
    nu_face* face = shell->face;
    if (nu_face_ext(shell, face) == 1) {
      faces.push_back(face);
      continue;
    }
    nu_reset_face_gcon(face, 2);
    face->next = face->prev = face;
    face->owner = nullptr;
    faces.push_back(face);
    break;
  }
  shell->face = nullptr;
  nu_ob* ob = O(shell);
  nu_delete(&ob);
  return faces;
}

}  // namespace

int NUI_extractFacesFromShell(nu_shell* shell, nu_list* list)
{
  if (!shell || !list || !shell->face) return -1;
  for (nu_face* face : takeFaces(shell)) nu_add_link(list, O(face), 1);
  return 0;
}

int NUI_extractFacesFromShell2(nu_shell* shell, nu_face** out)
{
  if (!out) return -1;
  *out = nullptr;
  if (!shell || !shell->face) return -1;
  nu_face* ring = nullptr;
  for (nu_face* face : takeFaces(shell)) nu_f_add_to_loop(face, &ring);
  for (nu_face* face : nu_ring::members(ring))
    for (nu_boundary* b : nu_ring::members(face->ob))
      for (nu_tedge* te : nu_ring::members(b->te0))
        if (!te->twin && te->gcon != 0) te->gcon = -1;
  *out = ring;
  return 0;
}
