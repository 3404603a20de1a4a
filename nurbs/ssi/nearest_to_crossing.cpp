/*
 * Finds the ring record nearest to an edge crossing. The three public functions share the search
 * in nearest and differ in two small functions they pass to it: which records count, and which
 * point stands for a record.
 */
#include "nurbs/ssi/nearest_to_crossing.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/ssi/crossing_descriptor.h"

#include <cmath>

namespace {

// Walks the ring once; keep(r) says whether r counts, at(r, m) writes the
// point r stands for into m.
template <class Record, class Keep, class At>
Record* nearest(Record* ring, const nu_csxd_eps* crossing, double* dist, Keep keep, At at)
{
  *dist = HUGE_VAL;
  if (!ring) return nullptr;
  double c[3];
  nu_V_mid(crossing->C, crossing->S, c, 3);
  Record* best = nullptr;
  Record* r = ring;
  do {
    if (keep(r)) {
      double m[3];
      at(r, m);
      const double d = nu_v_dist(c, m, 3);
      // The first record that counts is taken whatever its distance; after that only a strictly
      // smaller distance replaces it.
      if (!best || d < *dist) {
        best = r;
        *dist = d;
      }
    }
    r = r->next;
  } while (r != ring);
  return best;
}

}  // namespace

nu_inactd* nu_find_near_inact_to_exbi(nu_inactd* ring, int limit, const nu_exbidat* d, double* dist)
{
  // A limit below 1 lets no record through, so the result is null.
  return nearest(
      ring, d->crossing, dist, [limit](const nu_inactd* p) { return p->type >= 1 && p->type <= limit; },
      [](const nu_inactd* p, double* m) { nu_V_mid(p->Va, p->Vb, m, 3); });
}

nu_cnormd* nu_find_near_cnorm_to_csxd(nu_cnormd* ring, const nu_csxd_eps* crossing, double* dist)
{
  // The stored distance is compared by absolute value, so its sign does not matter.
  return nearest(
      ring, crossing, dist, [](const nu_cnormd* p) { return std::fabs(p->dist) < NU_tol_dist; },
      [](const nu_cnormd* p, double* m) { nu_V_mid(p->Va, p->Vb, m, 3); });
}

nu_xssd* nu_find_near_xssd_to_csxd(nu_xssd* ring, const nu_csxd_eps* crossing, double* dist)
{
  return nearest(
      ring, crossing, dist, [](const nu_xssd*) { return true; },
      [](const nu_xssd* p, double* m) { nu_V_copy(p->V, m, 3); });
}
