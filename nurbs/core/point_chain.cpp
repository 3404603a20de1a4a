/*
 * Threads records supplied by the caller into doubly linked chains and points each at its
 * coordinate slot, allocating nothing. The fixed-size setters gather their arguments into arrays
 * for one shared loop, while the setter for consecutive records computes addresses from a stride.
 * Reversal works on a finished list by swapping links.
 */
#include "nurbs/core/point_chain.h"

#include "nurbs/core/point_records.h"

#include <utility>

namespace {

nu_cpoint* link(nu_cpoint* const* records, double* const* points, int count)
{
  for (int i = 0; i < count; ++i) {
    records[i]->prev = i > 0 ? records[i - 1] : nullptr;
    records[i]->next = i + 1 < count ? records[i + 1] : nullptr;
    records[i]->P = points[i];
  }
  return records[0];
}

}  // namespace

nu_cpoint* nu_set_cp1(nu_cpoint* a, nu_cpoint* b, double* pa, double* pb)
{
  nu_cpoint* r[2] = {a, b};
  double* p[2] = {pa, pb};
  return link(r, p, 2);
}

nu_cpoint* nu_set_cp2(nu_cpoint* a, nu_cpoint* b, nu_cpoint* c, double* pa, double* pb, double* pc)
{
  nu_cpoint* r[3] = {a, b, c};
  double* p[3] = {pa, pb, pc};
  return link(r, p, 3);
}

nu_cpoint* nu_set_cp3(nu_cpoint* a, nu_cpoint* b, nu_cpoint* c, nu_cpoint* d, double* pa,
                      double* pb, double* pc, double* pd)
{
  nu_cpoint* r[4] = {a, b, c, d};
  double* p[4] = {pa, pb, pc, pd};
  return link(r, p, 4);
}

nu_cpoint* nu_set_cpn(nu_cpoint* records, double* coordinates, int r, int stride)
{
  // r is the highest index, not the count: r = 2 with stride 4 links three records at offsets 0, 4
  // and 8.
  for (int i = 0; i <= r; ++i) {
    records[i].prev = i > 0 ? &records[i - 1] : nullptr;
    records[i].next = i < r ? &records[i + 1] : nullptr;
    records[i].P = coordinates + static_cast<long>(i) * stride;
  }
  return records;
}

nu_cpoint* nu_set_cpn_inc(nu_cpoint** records, double** coordinates, int r, int stride)
{
  nu_cpoint* first = nu_set_cpn(*records, *coordinates, r, stride);
  *records += r + 1;
  *coordinates += static_cast<long>(r + 1) * stride;
  return first;
}

void nu_cpl_rev(nu_cp_list* list)
{
  if (!list) return;
  nu_cpoint* first = list->cp1;
  for (nu_cpoint* p = first; p;) {
    // The successor is read before the swap, since afterwards p->next leads backwards.
    nu_cpoint* next = p->next;
    std::swap(p->next, p->prev);
    p = next == first ? nullptr : next;
  }
  std::swap(list->cp1, list->cpn);
}
