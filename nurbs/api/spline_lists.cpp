#include "nurbs/api/spline_lists.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/curve_merging.h"
#include "nurbs/curves/spline_division.h"

int nu__add_as_spline(nu_list* list, nu_ob* ob)
{
  if (!list || !ob) return 0;
  nu_spline* bs = nullptr;
  if (ob->id == NU_SPLINE_ID) bs = nu_bs_copy(reinterpret_cast<nu_spline*>(ob), nullptr, nullptr);
  if (ob->id == NU_CURVE_ID) bs = nu_bs_crv(reinterpret_cast<nu_curve*>(ob));
  int added = 0;
  for (nu_spline* s : nu_ring::members(bs)) {
    s->next = s->prev = s;
    nu_add_link(list, O(s), 1);
    ++added;
  }
  return added;
}
