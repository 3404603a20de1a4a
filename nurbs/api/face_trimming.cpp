#include "nurbs/api/face_trimming.h"

#include "nurbs/api/tolerances.h"
#include "nurbs/brep/face_splitting.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/project/curve_pairs.h"

#include <algorithm>
#include <vector>

namespace {

// Every face whose surface an earlier face of the ring also holds gets a
// copy of it, so that each face owns its surface. Faces that own theirs
// already keep them: copying the first face's surface over them would
// lose their own.
void ownSurfaces(nu_face* first)
{
  std::vector<nu_surface*> seen;
  for (nu_face* f : nu_ring::members(first)) {
    if (std::find(seen.begin(), seen.end(), f->srf) != seen.end())
      f->srf = reinterpret_cast<nu_surface*>(nu_copy(O(f->srf)));
    seen.push_back(f->srf);
  }
}

double tolerance(int (*get)(double*))
{
  double t = 0;
  get(&t);
  return t;
}

}  // namespace

int NUI_splitSurface(nu_face** holder, nu_crvs_list* curves)
{
  if (!holder || !*holder || !(*holder)->srf) return -1;
  const double ftol = tolerance(NUI_getFittingTolerance);
  nu_2crvl* pairs = nullptr;
  if (nu_2d_crvlist_and_srf_to_2crvl(curves, (*holder)->srf, ftol, &pairs) != 0 || !pairs) {
    nu_db_2crvl(&pairs, 1);
    return -1;
  }
  ownSurfaces(*holder);
  int total = 0;
  for (nu_face* face : nu_ring::members(*holder)) {
    int nfaces = 0, status = 0;
    if (nu_f_split_2crvl(face, pairs, ftol, &nfaces, &status) > 0) total += nfaces;
  }
  nu_db_2crvl(&pairs, 1);
  return total == 0 ? -2 : 0;
}

int NUI_trimSurface(nu_face** holder, nu_curve* first, nu_curve* second)
{
  if (!holder || !*holder) return -1;
  ownSurfaces(*holder);
  const double t = tolerance(NUI_getObjectTolerance);
  const std::vector<nu_face*> faces = nu_ring::members(*holder);
  for (nu_face* f : faces) f->next = f->prev = f;
  nu_face* result = nullptr;
  int pieces = 0;
  for (nu_face* face : faces) {
    if (first || second) {
      int nfaces = 0, nslots = 0, status = 0;
      if (nu_f_split_t(face, first, second, 0, t, 1, &nfaces, &nslots, &status) > 0) pieces += nfaces + 1;
    }
    // The face and the pieces split off it, in their ring's order.
    for (nu_face* piece : nu_ring::members(face)) {
      piece->next = piece->prev = piece;
      nu_ring::appendToRing(result, piece);
    }
  }
  *holder = result;
  return result && pieces > 0 ? 0 : -1;
}
