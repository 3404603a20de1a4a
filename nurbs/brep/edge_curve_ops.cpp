// Edits of boundary edge curves, spline or multi-spline.

#include "nurbs/brep/edge_curve_ops.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/curves/span_lookup.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/curves/spline_division.h"

namespace {

nu_spline* asSpline(nu_ob* ob) { return ob && ob->id == NU_SPLINE_ID ? reinterpret_cast<nu_spline*>(ob) : nullptr; }
nu_curve* asCurve(nu_ob* ob) { return ob && ob->id == NU_CURVE_ID ? reinterpret_cast<nu_curve*>(ob) : nullptr; }

}  // namespace

int jxw_edge_chv_ln(nu_ob* curve, double a, double b)
{
  // Written as a negated comparison so that a NaN in a or b is refused along with a reversed or
  // too short domain.
  if (!(b - a > NU_tol_mach)) return -1;
  if (nu_spline* bs = asSpline(curve)) {
    nu_bs_chv_ln(bs, a, b);
    return 0;
  }
  if (nu_curve* crv = asCurve(curve)) {
    if (crv->nbs < 1) return -1;
    nu_crv_chv_ln(crv, a, b);
    return 0;
  }
  return -1;
}

int jxw_edge_rev_dir(nu_ob* curve)
{
  if (nu_spline* bs = asSpline(curve)) return nu_bs_rev_dir(bs) == 0 ? 0 : -1;
  if (nu_curve* crv = asCurve(curve)) {
    if (crv->nbs < 1) return -1;
    nu_crv_rev_dir(crv);
    return 0;
  }
  return -1;
}

int jxw_edge_set_end(nu_ob* curve, int end, const double* P)
{
  nu_curve* crv = asCurve(curve);
  // The splines of a curve form a ring, so the one before bs0 is the last piece and holds the end
  // point. A curve without splines leaves bs null and is refused below.
  nu_spline* bs = crv ? (crv->bs0 && end ? crv->bs0->prev : crv->bs0) : asSpline(curve);
  if (!bs || !bs->node0) return -1;
  // Clamping has to come first: only at a clamped end does the outermost control point lie on the
  // curve, so that moving it moves the end point.
  if (nu_bs_mek(bs, end ? 1 : -1) != 0) return -1;
  double* Pw = end ? nu_Pw_bsk(bs) : bs->node0->Pw;
  if (!Pw) return -1;
  // Homogeneous control points carry the weight in every coordinate.
  const double w = bs->rat == -1 ? Pw[bs->dim] : 1.0;
  // With weight 2 and P = (1, 0, 3) the stored values are (2, 0, 6). The weight at index dim is
  // not touched.
  for (int k = 0; k < bs->dim; ++k) Pw[k] = w * P[k];
  nu_set_form_bs_invalid(bs);
  nu_boxdel(O(bs));
  if (crv) {
    nu_set_form_crv_invalid(crv);
    nu_set_box_crv(crv);
  }
  return 0;
}

nu_curve* jxw_edge_curve_copy(nu_ob* curve)
{
  if (nu_curve* crv = asCurve(curve)) return nu_crv_copy(crv, nullptr);
  // The spline is copied before it is wrapped, so the new curve does not take hold of the edge's
  // own spline.
  if (nu_spline* bs = asSpline(curve)) return nu_crv_bs(nu_bs_copy(bs, nullptr, nullptr));
  return nullptr;
}
