#include "nurbs/blends/variable_fillet_shell_segments.h"

#include "nurbs/blends/variable_fillet_records.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/parametric.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/tedge_continuity.h"

#include <cmath>

namespace {

// ---- orientation at the edge's middle ----------------------------------------

// The unit normal of the tedge's face at the middle of its pcurve range and
// the edge direction there (T may be null), both turned with the face's
// normal; false when something is missing or cannot be evaluated.
bool frameAtMiddle(nu_tedge* te, double* N, double* T)
{
  nu_face* face = nu_face_of_te(te);
  if (!face || !face->srf || !te->pedge) return false;
  double d[2] = {}, uv[3] = {}, duv[3] = {}, P[3] = {}, Su[3] = {}, Sv[3] = {};
  if (nu_domain(te->pedge, d) != 0 || nu_eval1_1(0.5 * (d[0] + d[1]), te->pedge, uv, duv) < 0 ||
      nu_eval2_1(uv[0], uv[1], O(face->srf), P, Su, Sv) < 0)
    return false;
  const double s = face->flipnorm ? -1.0 : 1.0;
  const double X[3] = {Su[1] * Sv[2] - Su[2] * Sv[1], Su[2] * Sv[0] - Su[0] * Sv[2], Su[0] * Sv[1] - Su[1] * Sv[0]};
  const double l = std::sqrt(X[0] * X[0] + X[1] * X[1] + X[2] * X[2]);
  if (!(l > 0)) return false;
  for (int k = 0; k < 3; ++k) {
    N[k] = s * X[k] / l;
    if (T) T[k] = s * (duv[0] * Su[k] + duv[1] * Sv[k]);
  }
  return true;
}

// ---- the spine --------------------------------------------------------------------

// A copy of the tedge's 3-D edge as a curve starting at parameter 0.
nu_curve* spineOf(nu_tedge* te)
{
  nu_ob* copy = nu_copy(nu_edge_of_te(te));
  if (copy && copy->id == NU_SPLINE_ID) copy = O(nu_crv_bs(reinterpret_cast<nu_spline*>(copy)));
  if (copy && copy->id != NU_CURVE_ID) nu_delete(&copy);
  nu_curve* c = reinterpret_cast<nu_curve*>(copy);
  if (c) nu_crv_re_par(0.0, c);
  return c;
}

}  // namespace

wq_vfi_ve* wq_vfi_sh_ve(nu_tedge* tedge)
{
  if (!tedge || !tedge->twin) return nullptr;
  tedge->gcon = -1;
  int status = 0;
  if (nu_gcon_of_te(tedge, &status) > 0) return nullptr;
  double N[3], T[3], N2[3];
  nu_face* faceA = nu_face_of_te(tedge);
  nu_face* faceB = nu_face_of_te(tedge->twin);
  if (!faceA || !faceB || !frameAtMiddle(tedge, N, T) || !frameAtMiddle(tedge->twin, N2, nullptr)) return nullptr;
  const double X[3] = {N2[1] * N[2] - N2[2] * N[1], N2[2] * N[0] - N2[0] * N[2], N2[0] * N[1] - N2[1] * N[0]};
  const int side = X[0] * T[0] + X[1] * T[1] + X[2] * T[2] > 0 ? 1 : -1;
  nu_curve* spine = spineOf(tedge);
  if (spine) nu_printf("testing null pcrv\n");
  nu_printf("no pcrvA; no pcrvB\n");
  if (!spine) return nullptr;
  return wq_vfi_ve_bld(nullptr, O(faceA), O(faceB), side, side, spine, nullptr, nullptr);
}
