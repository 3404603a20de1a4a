/*
 * Keeps two parallel arrays ordered by the parameter on curve A, then reads an entry's from and to
 * off the slots next to its own. Enter every candidate before setting flags, since a later one may
 * become the nearer neighbour.
 */
#include "nurbs/cci/candidate_tables.h"

#include "nurbs/core/startup.h"

#include <algorithm>
#include <cmath>

namespace {

int slotOf(const nu_ccx_brk* table, double x)
{
  for (std::size_t i = 0; i < table->s.size(); ++i)
    if (std::fabs(table->s[i] - x) < NU_tol_knot) return static_cast<int>(i);
  return -1;
}

}  // namespace

void nu_ccx_brk_add(nu_ccx_brk* table, double x, double y, int swap, double dist)
{
  const double s = swap ? y : x;
  const int i = slotOf(table, s);
  if (i >= 0) {
    double& d = table->d[static_cast<std::size_t>(i)];
    d = std::min(d, dist);
    return;
  }
  const auto it = std::upper_bound(table->s.begin(), table->s.end(), s);
  // The distance goes in first because inserting into s invalidates it, from which the offset is
  // taken.
  table->d.insert(table->d.begin() + (it - table->s.begin()), dist);
  table->s.insert(it, s);
}

int nu_ccx_brk_flags(nu_xcc_header* list, double threshold, const nu_ccx_brk* table)
{
  if (!list || !list->ccxd0) return 0;
  const int n = static_cast<int>(table->s.size());
  auto side = [&](int i) { return table->d[static_cast<std::size_t>(i)] > threshold ? 1 : 0; };
  nu_ccxd_eps* e = list->ccxd0;
  do {
    const int i = slotOf(table, e->s);
    if (i < 0) return 1;
    // With distances 0, 5, 0 and threshold 1, an entry at the first slot gets from -1 and to 1.
    e->from = i == 0 ? -1 : side(i - 1);
    e->to = i == n - 1 ? -1 : side(i + 1);
    e = e->next;
  } while (e != list->ccxd0);
  return 0;
}
