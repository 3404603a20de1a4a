/*
 * Attaches a table of callbacks and a payload to a surface and sends evaluation, copying and
 * destruction through them. The payload is freed with the record whose owner field points to
 * itself; copies keep that owner and share the payload. The surface holding the owner must
 * therefore outlive the use of its copies.
 */
#include "nurbs/surfaces/procedural_records.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/sub_structures.h"

#include <cstring>

namespace {

constexpr int kProceduralKind = 38;

void destroyRecord(void** data, int)
{
  auto* rec = static_cast<nu_prc_srf*>(*data);
  nu_srf_db_prc(&rec);
  *data = nullptr;
}

}  // namespace

int nu_q_srf_prc(const nu_surface* srf)
{
  return srf && nu_sub_str_get(const_cast<nu_sub_str**>(&srf->sub), kProceduralKind) ? 1 : 0;
}

nu_prc_srf* nu_get_srf_prc(nu_surface* srf)
{
  return srf ? static_cast<nu_prc_srf*>(nu_sub_str_get(&srf->sub, kProceduralKind)) : nullptr;
}

nu_prc_srf* nu_prc_srf_bld(nu_surface* srf, double parameter, int kind, nu_prc_srf* owner,
                           void* data, nu_prc_srf_eval_fn eval, nu_prc_srf_box_fn box,
                           nu_prc_srf_destroy_fn destroy)
{
  // Setting the destroyer on each build makes sure it is known before the new record can be
  // attached.
  nu__sub_str_set_destroyer(kProceduralKind, destroyRecord);
  auto* rec = static_cast<nu_prc_srf*>(nu_al_mem(sizeof(nu_prc_srf)));
  rec->srf = srf;
  rec->parameter = parameter;
  rec->kind = kind;
  rec->owner = owner ? owner : rec;
  rec->data = data;
  rec->fns = static_cast<nu_prc_srf_fns*>(nu_al_mem(sizeof(nu_prc_srf_fns)));
  std::memset(rec->fns, 0, sizeof(nu_prc_srf_fns));
  rec->fns->eval = eval;
  rec->fns->box = box;
  rec->fns->destroy = destroy;
  return rec;
}

int nu_eval_srf_prc(double u, double v, int uorder, int vorder, nu_surface* srf, double** out)
{
  nu_prc_srf* rec = nu_get_srf_prc(srf);
  // This 0 equals the slot's success but leaves out untouched, so a caller must check for a record
  // first or preset its output.
  if (!rec || !rec->fns->eval) return 0;
  return rec->fns->eval(u, v, uorder, vorder, srf, out);
}

int nu_srf_copy_prc(nu_surface* source, nu_surface* target, int flag)
{
  nu_prc_srf* rec = nu_get_srf_prc(source);
  if (!rec || !target) return 1;
  // This has to come before the clear, which would destroy the record being copied.
  if (target == source) return 0;
  nu_sub_str_clr(&target->sub);
  if (rec->fns->copy) return rec->fns->copy(source, target, flag);
  nu__prc_srf_attach_copy(rec, target);
  return 0;
}

nu_prc_srf* nu__prc_srf_attach_copy(const nu_prc_srf* rec, nu_surface* target)
{
  // Passing rec->owner keeps a copy of a copy tied to the record that frees the payload.
  nu_prc_srf* copy = nu_prc_srf_bld(target, rec->parameter, rec->kind, rec->owner, rec->data,
                                    nullptr, nullptr, nullptr);
  *copy->fns = *rec->fns;
  nu_sub_str_add(&target->sub, copy, kProceduralKind, static_cast<int>(sizeof(nu_prc_srf)), 1);
  return copy;
}

int nu_srf_db_prc(nu_prc_srf** rec)
{
  if (!rec || !*rec) return 0;
  nu_prc_srf* r = *rec;
  if (r->owner == r && r->fns && r->fns->destroy) {
    // The slot gets a pointer of its own to clear, because r is still needed to free the table and
    // the record.
    nu_prc_srf* self = r;
    r->fns->destroy(&self);
  }
  void* fns = r->fns;
  nu_dal_mem(&fns, sizeof(nu_prc_srf_fns));
  void* block = r;
  nu_dal_mem(&block, sizeof(nu_prc_srf));
  *rec = nullptr;
  return 0;
}
