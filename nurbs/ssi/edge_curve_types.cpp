/*
 * Both choices rest on stored type codes, degree and flags, without measuring any geometry.
 */
#include "nurbs/ssi/edge_curve_types.h"

#include "nurbs/core/form_flags.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"

namespace {

// Relies on the codes from cylinder to torus being consecutive.
bool roundAnalytic(int stype) { return stype >= NU_CYLINDER && stype <= NU_TORUS; }

}  // namespace

int nu_q_Bez_biBez_spec(const nu_spline* bs, const nu_surface* patch)
{
  if (nu_q_bs_prc(bs)) return 0;
  if (patch->stype == NU_PLANE || patch->stype == NU_PLNQUAD) return 1;
  if (roundAnalytic(patch->stype)) return bs->m <= 2 ? 1 : 0;
  return 0;
}

void nu_Bez_from_biBez_set_type(nu_spline* bs, int iso, int stype)
{
  // Tested first, so a straight polynomial ruling of a cylinder or cone becomes a line, not a
  // circle.
  if (bs->rat == 0 && bs->m == 1)
    bs->ctype = NU_LINE;
  else if (roundAnalytic(stype))
    bs->ctype = NU_CIRCLE;
  else if (stype == NU_SRF_REV)
    bs->ctype = bs->m == 2 && bs->rat != 0 && iso == 0 ? NU_CIRCLE : NU_NOTHING_SPECIAL;
  else
    bs->ctype = NU_NOTHING_SPECIAL;
}
