// Curves of whole boundaries.

#include "nurbs/brep/boundary_curves.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/spline_chains.h"

namespace {

using nu_ring::members;

nu_curve* curveOf(nu_ob* ob) { return ob && ob->id == NU_CURVE_ID ? reinterpret_cast<nu_curve*>(ob) : nullptr; }

// The curve is created with the first usable part, so a caller whose parts are all null or empty
// still holds null afterwards.
void appendCopy(nu_curve*& out, int dim, const nu_curve* part)
{
  if (!part || !part->bs0) return;
  if (!out) out = nu_bld_crv(dim);
  nu_crv_app_bs(out, nu_bsl_copy(part->bs0));
}

}  // namespace

nu_curve* nu_crv_bnd(nu_boundary* bnd)
{
  if (!bnd) return nullptr;
  nu_curve* out = nullptr;
  for (nu_tedge* te : members(bnd->te0)) {
    nu_ob* edge = te->edge;
    // A gcon of -2 blocks the twin's edge even when there is one, so such a tedge adds nothing.
    if (!edge && te->gcon != -2 && te->twin) edge = te->twin->edge;
    nu_curve* crv = curveOf(edge);
    if (!crv) continue;
    if (te->revedge == 1) {
      // The reversal must come before the copy below, so that the appended piece already runs in
      // ring direction. Both tedges refer to the same curve, so both flags change: 1 and 0 become
      // 0 and 1.
      nu_crv_rev_dir(crv);
      te->revedge = 0;
      if (te->twin) te->twin->revedge = te->twin->revedge ? 0 : 1;
    }
    appendCopy(out, 3, crv);
  }
  return out ? nu_set_form_crv_invalid(out) : nullptr;
}

nu_curve* nu_crv_bnd_uv(nu_boundary* bnd)
{
  if (!bnd) return nullptr;
  // Built up front, unlike in nu_crv_bnd, so a boundary without pedges gives an empty curve and
  // not null.
  nu_curve* out = nu_bld_crv(2);
  for (nu_tedge* te : members(bnd->te0)) appendCopy(out, 2, curveOf(te->pedge));
  nu_set_form_crv_invalid(out);
  if (nu_q_box_valid(bnd->box)) nu_slot::setBox(&out->box, 2, bnd->box->min, bnd->box->max);
  return out;
}
