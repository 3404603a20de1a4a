#include "nurbs/blends/fillet_lists.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_merging.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/surfaces/surface_joining.h"

namespace {
namespace records {

template <class T>
void release(T** r)
{
  nu_dal_mem(reinterpret_cast<void**>(r), sizeof(T));
}

nu_spline** splinesOf(wq_fillet* f, int k)
{
  nu_spline** s[4] = {&f->spline1, &f->spline2, &f->spline3, &f->spline4};
  return s[k];
}

}  // namespace records

namespace joining {

// cur's spline followed by nxt's, as one spline; nxt's is consumed.
void appendSpline(nu_spline** cur, nu_spline** nxt)
{
  if (!*nxt) return;
  if (!*cur) {
    *cur = *nxt;
    *nxt = nullptr;
    return;
  }
  nu_curve* tmp = nu_crv_bs(*cur);
  nu_crv_app_bs(tmp, *nxt);
  nu_spline* one = nu_bs_crv(tmp);
  nu_db_crv(&tmp);  // holds both old splines
  *cur = one;
  *nxt = nullptr;
}

// Folds nxt (cur's successor) into cur and frees nxt's node and record.
void absorb(wq_fillets_list* list, wq_fillets_node* cur, wq_fillets_node* nxt)
{
  cur->next = nxt->next;
  if (nxt->next) nxt->next->prev = cur;
  --list->count;
  wq_fillet* a = cur->fillet;
  wq_fillet* b = nxt->fillet;
  records::release(&nxt);
  nu_srf_mrg_u(a->surface, &b->surface);
  for (int k = 0; k < 4; ++k) appendSpline(records::splinesOf(a, k), records::splinesOf(b, k));
  records::release(&b);
}

bool continues(const wq_fillets_node* cur, const wq_fillets_node* nxt)
{
  const wq_fillet* a = cur->fillet;
  const wq_fillet* b = nxt->fillet;
  return a && b && a->tag == b->tag && nu_srf_srf_chku(a->surface, b->surface);
}

}  // namespace joining
}  // namespace

wq_fillets_node* wq_fillets_list_add_fillet(wq_fillets_list** list, nu_surface* surface, nu_spline* spline1,
                                            nu_spline* spline2, nu_spline* spline3, nu_spline* spline4, int tag)
{
  if (!list) return nullptr;
  wq_fillet* f = nu_slot::newPlainRecord<wq_fillet>();
  wq_fillets_node* node = nu_slot::newPlainRecord<wq_fillets_node>();
  if (!f || !node) {
    records::release(&f);
    records::release(&node);
    return nullptr;
  }
  *f = {tag, surface, spline1, spline2, spline3, spline4};
  node->fillet = f;
  if (!*list) {
    wq_fillets_list* l = nu_slot::newPlainRecord<wq_fillets_list>();
    if (!l) {
      records::release(&f);
      records::release(&node);
      return nullptr;
    }
    *l = {1, node};
    *list = l;
    return node;
  }
  wq_fillets_list* l = *list;
  if (!l->first) {
    l->first = node;
    l->count = 1;
    return node;
  }
  wq_fillets_node* last = l->first;
  for (int i = 1; i < l->count && last->next; ++i) last = last->next;
  last->next = node;
  node->prev = last;
  ++l->count;
  return node;
}

void wq_fillets_list_merge(wq_fillets_list* list)
{
  if (!list || list->count < 2 || !list->first) return;
  wq_fillets_node* cur = list->first;
  while (cur->next) {
    wq_fillets_node* nxt = cur->next;
    if (joining::continues(cur, nxt))
      joining::absorb(list, cur, nxt);
    else
      cur = nxt;
  }
}

void wq_db_fillets_list(wq_fillets_list** list, int keep)
{
  if (!list || !*list) return;
  wq_fillets_node* node = (*list)->first;
  for (int i = 0; i < (*list)->count && node; ++i) {
    wq_fillets_node* next = node->next;
    wq_fillet* f = node->fillet;
    if (f && !keep) {
      nu_db_srf(&f->surface);
      for (int k = 0; k < 4; ++k) nu_db_bs(records::splinesOf(f, k));
    }
    records::release(&f);
    records::release(&node);
    node = next;
  }
  records::release(list);
}
