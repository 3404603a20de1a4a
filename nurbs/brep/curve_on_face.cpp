#include "nurbs/brep/curve_on_face.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/curves/point_direction_edits.h"
#include "nurbs/curves/surface_derivative_maps.h"

namespace {

nu_curve* curveOf(nu_ob* ob) { return ob && ob->id == NU_CURVE_ID ? reinterpret_cast<nu_curve*>(ob) : nullptr; }

}  // namespace

int nu_refit_e_endpt(nu_tedge* te, int end)
{
  nu_face* face = te ? nu_face_of_te(te) : nullptr;
  nu_curve* edge = te ? curveOf(te->edge) : nullptr;
  if (!edge || !te->pedge || !face || !face->srf) return -1;
  double d[2];
  if (nu_domain(te->pedge, d) != 0) return -1;
  const double x = end ? d[1] : d[0];
  double uv[4] = {}, duv[4] = {};
  if (nu_eval1_0tk(x, te->pedge, end ? -1 : 1, uv, duv, nullptr) < 0) return -1;
  double S[4] = {}, V[3] = {};
  if (!nu_srf_duv_map_dV(face->srf, uv[0], uv[1], duv, S, V)) return -1;
  double t = x;
  if (te->revedge) {
    t = -x;
    for (double& c : V) c = -c;
  }
  return nu_crv_mod_ptdir(edge, &t, S, V, V);
}
