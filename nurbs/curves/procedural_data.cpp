/*
 * Builds, looks up, copies and frees the callback record that makes a spline procedural. Building
 * only fills the record; nu_bs_copy_prc attaches the copy it makes itself. Copies get their own
 * table but share the payload, so the record that owns it must outlive their use.
 */
#include "nurbs/curves/procedural_data.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/sub_structures.h"

#include <cstring>

namespace {

constexpr int kProceduralKind = 23;

void destroyRecord(void** data, int)
{
  auto* rec = static_cast<nu_prc_data*>(*data);
  nu_bs_db_prc(&rec);
  *data = nullptr;
}

nu_prc_fns* newTable()
{
  auto* fns = static_cast<nu_prc_fns*>(nu_al_mem(sizeof(nu_prc_fns)));
  std::memset(fns, 0, sizeof(nu_prc_fns));
  return fns;
}

}  // namespace

nu_prc_data* nu_prc_bs_bld(nu_spline* bs, double val, int ival, nu_prc_data* owner, void* payload,
                           nu_prc_eval_fn eval_fn, nu_prc_destroy_fn destroy_fn)
{
  // Registered on each build, so the kind has its destroyer before the new record can be attached.
  nu__sub_str_set_destroyer(kProceduralKind, destroyRecord);
  auto* rec = static_cast<nu_prc_data*>(nu_al_mem(sizeof(nu_prc_data)));
  rec->bs = bs;
  rec->val = val;
  rec->ival = ival;
  rec->owner = owner ? owner : rec;
  rec->payload = payload;
  rec->fns = newTable();
  rec->fns->eval_fn = eval_fn;
  rec->fns->destroy_fn = destroy_fn;
  return rec;
}

nu_prc_data* nu_get_bs_prc(nu_spline* bs)
{
  return bs ? static_cast<nu_prc_data*>(nu_sub_str_get(&bs->sub, kProceduralKind)) : nullptr;
}

int nu_eval_bs_prc(double t, int nd, nu_spline* bs, double** out)
{
  nu_prc_data* rec = nu_get_bs_prc(bs);
  if (!rec || !rec->fns || !rec->fns->eval_fn) return 2;
  return rec->fns->eval_fn(t, nd, bs, out);
}

int nu_bs_copy_prc(nu_spline* source, nu_spline* target, int flag)
{
  nu_prc_data* rec = nu_get_bs_prc(source);
  if (!rec || !target) return 1;
  if (rec->fns->copy_fn) return rec->fns->copy_fn(source, target, flag);
  // The null callbacks are placeholders: the table assignment below overwrites them. The copied
  // destroy_fn stays idle because the copy's owner is rec, not itself.
  nu_prc_data* copy =
      nu_prc_bs_bld(target, rec->val, rec->ival, rec, rec->payload, nullptr, nullptr);
  *copy->fns = *rec->fns;
  nu_sub_str_add(&target->sub, copy, kProceduralKind, static_cast<int>(sizeof(nu_prc_data)), 2);
  return 0;
}

int nu_bs_db_prc(nu_prc_data** rec)
{
  if (!rec || !*rec) return 0;
  nu_prc_data* r = *rec;
  // Has to run before the table and record are freed: the callback is read from one and receives
  // the other.
  if (r->owner == r && r->fns && r->fns->destroy_fn) r->fns->destroy_fn(r);
  void* fns = r->fns;
  nu_dal_mem(&fns, sizeof(nu_prc_fns));
  void* block = r;
  nu_dal_mem(&block, sizeof(nu_prc_data));
  *rec = nullptr;
  return 0;
}
