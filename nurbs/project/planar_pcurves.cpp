/*
 * Copies a spline's structure and knots into a 2-D spline, then sends its control points one by
 * one through nu_pVofV_pl.
 */
#include "nurbs/project/planar_pcurves.h"

#include "nurbs/core/spline.h"
#include "nurbs/project/planar_parameters.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>

nu_spline* nu_pebs_ebs_pl(nu_spline* ebs, nu_srfdat* r, int* status)
{
  if (!ebs || !ebs->node0 || !r || !r->srf || !r->Pu || !r->Pv) return nullptr;
  nu_spline* pbs = nu_bld_bs_kn(2, nullptr, nullptr, ebs->ctype, ebs->m, ebs->n, ebs->rat, ebs->form, 0);
  if (!pbs) return nullptr;
  nu_set_bs_dup_kn(ebs, pbs);

  double* savedP = r->P;
  double* savedUV = r->uv;
  double P[3] = {}, uv[2] = {};
  // nu_pVofV_pl works through the record's slots, so they point at locals until the loop ends.
  r->P = P;
  r->uv = uv;
  const int d = std::min(ebs->dim, 3);
  bool mapped = true;
  for (nu_cnode *s = ebs->node0, *c = pbs->node0; s && c && s->Pw && c->Pw; s = s->next, c = c->next) {
    const double w = ebs->rat ? s->Pw[ebs->dim] : 1.0;
    // Stored (4, 6, 0) with w = 2 is mapped as (2, 3, 0); a result (0.5, 1) is stored as (1, 2,
    // 2).
    const double scale = ebs->rat == -1 ? 1.0 / w : 1.0;
    for (int k = 0; k < d; ++k) P[k] = s->Pw[k] * scale;
    int mapStatus = 0;
    nu_pVofV_pl(r, &mapStatus);
    if (mapStatus) {
      if (status) *status = mapStatus;
      mapped = false;
      break;
    }
    const double back = ebs->rat == -1 ? w : 1.0;
    c->Pw[0] = uv[0] * back;
    c->Pw[1] = uv[1] * back;
    if (ebs->rat) c->Pw[2] = w;
  }
  r->P = savedP;
  r->uv = savedUV;
  if (!mapped) nu_db_bs(&pbs);
  return pbs;
}
