#include "nurbs/surfaces/procedural_iso_splines.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/curves/procedural_data.h"
#include "nurbs/curves/procedural_splines.h"
#include "nurbs/surfaces/iso_curves.h"
#include "nurbs/surfaces/procedural_records.h"

namespace {

void destroyIsoRecord(nu_prc_data* rec)
{
  auto* iso = static_cast<nu_srf_iso_rec*>(rec->payload);
  nu_srf_prc_bs_db(&iso);
  rec->payload = nullptr;
}

}  // namespace

int nu_srf_prc_bs_ev(double s, int order, nu_spline* bs, double** out)
{
  nu_prc_data* rec = nu_get_bs_prc(bs);
  const auto* iso = rec ? static_cast<nu_srf_iso_rec*>(rec->payload) : nullptr;
  if (!iso || !iso->srf) return 2;
  if (iso->dir) return nu_eval_srf_prc(s, iso->t, order, 0, iso->srf, out);
  return nu_eval_srf_prc(iso->t, s, 0, order, iso->srf, out);
}

int nu_srf_prc_bs_db(nu_srf_iso_rec** record)
{
  if (!record || !*record) return 0;
  void* block = *record;
  nu_dal_mem(&block, sizeof(nu_srf_iso_rec));
  *record = nullptr;
  return 0;
}

nu_spline* nu_srf_prc_bs(nu_surface* srf, nu_spline* bs, int dir, double t)
{
  nu_prc_srf* srec = nu_get_srf_prc(srf);
  if (!srec) return nullptr;
  if (srec->fns->iso) return srec->fns->iso(srf, bs, dir, t);
  const bool built = !bs;
  if (bs)
    nu_sub_str_clr(&bs->sub);
  else
    bs = dir ? nu_bs_srf_v(t, srf, nullptr) : nu_bs_srf_u(t, srf, nullptr);
  if (!bs) return nullptr;
  auto* iso = static_cast<nu_srf_iso_rec*>(nu_al_mem(sizeof(nu_srf_iso_rec)));
  *iso = {dir, t, srf};
  nu_prc_data* rec = nu_prc_bs_bld(bs, 0, 1, nullptr, iso, nu_srf_prc_bs_ev, destroyIsoRecord);
  nu_sub_str_add(&bs->sub, rec, 23, static_cast<int>(sizeof(nu_prc_data)), 1);
  if (nu_bs_prc_lin(bs)) {
    if (built) {
      nu_ob* ob = O(bs);
      nu_delete(&ob);
    }
    return nullptr;
  }
  if (bs->box) nu_db_mmbox(&bs->box, bs->dim);
  nu_box(O(bs));
  return bs;
}
