#include "nurbs/ssi/singular_points.h"

#include "nurbs/core/hooks.h"

#include <cstring>

nu_xss_sing_pt* nu_bld_xss_sing_pt(nu_xss_sing_pt* prev, nu_xss_sing_pt* next)
{
  if ((prev && prev->next != next) || (next && next->prev != prev)) return nullptr;
  auto* rec = static_cast<nu_xss_sing_pt*>(nu_al_mem(sizeof(nu_xss_sing_pt)));
  if (!rec) return nullptr;
  std::memset(rec, 0, sizeof(nu_xss_sing_pt));
  rec->prev = prev;
  rec->next = next;
  if (prev) prev->next = rec;
  if (next) next->prev = rec;
  return rec;
}

int nu_db_xss_sing_pt(nu_xss_sing_pt** rec)
{
  if (!rec || !*rec) return 1;
  nu_xss_sing_pt* r = *rec;
  if (r->prev) r->prev->next = r->next;
  if (r->next) r->next->prev = r->prev;
  void* block = r;
  nu_dal_mem(&block, sizeof(nu_xss_sing_pt));
  *rec = nullptr;
  return 0;
}

void nu_db_xss_sing_pt_lst(nu_xss_sing_pt** list)
{
  if (!list || !*list) return;
  nu_xss_sing_pt* r = *list;
  while (r->prev) r = r->prev;
  while (r) {
    nu_xss_sing_pt* next = r->next;
    nu_db_xss_sing_pt(&r);
    r = next;
  }
  *list = nullptr;
}
