// Face evaluation through the face's surface.

#include "nurbs/surfaces/face_eval.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/surface_eval.h"

namespace {

// Passes the evaluator's result through so it can wrap the call directly. A negative result leaves
// N as the evaluator left it.
int turned(int result, const nu_face* face, double* N)
{
  if (result >= 0 && face->flipnorm && N)
    for (int k = 0; k < 3; ++k) N[k] = -N[k];
  return result;
}

// Steps along unext before vnext. A table with too few nodes yields null for that entry instead of
// a bad read.
double* entry(nu_snode* table, int i, int k)
{
  nu_snode* n = table;
  for (int s = 0; n && s < i; ++s) n = n->unext;
  for (int s = 0; n && s < k; ++s) n = n->vnext;
  return n ? n->Pw : nullptr;
}

}  // namespace

int nu_eval_face_1_n(double u, double v, nu_face* face, double* P, double* Su, double* Sv, double* N)
{
  if (!face) return -1;
  return turned(nu_eval_srf_1_n(u, v, face->srf, P, Su, Sv, N), face, N);
}

int nu_eval_face_0_n(double u, double v, nu_face* face, double* P, double* N)
{
  return nu_eval_face_1_n(u, v, face, P, nullptr, nullptr, N);
}

int nu_eval_face_2n(const double* uv, nu_face* face, nu_snode* table, double* N)
{
  if (!face || !table || !uv) return 0;
  // The second entry index counts v steps, so entry(table, 1, 1) is the mixed derivative.
  const int r = nu_eval_srf_2_n(uv[0], uv[1], face->srf, entry(table, 0, 0), entry(table, 1, 0), entry(table, 0, 1),
                                entry(table, 2, 0), entry(table, 1, 1), entry(table, 0, 2), N);
  // Folds the evaluator's codes to 1 or 0, unlike the two functions above, which hand them back
  // raw.
  return turned(r, face, N) >= 0 ? 1 : 0;
}
