#include "nurbs/brep/tedge_segment_routing.h"

#include "nurbs/brep/new_tedge_segments.h"
#include "nurbs/brep/tedge_face_lookup.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/tedge_face_records.h"

#include <cmath>

namespace {

constexpr int kRoutingRoutine = 6358;

// ---- one end ----------------------------------------------------------------

// The point of the entry nearest t among those that name a refined piece
// (the first of equal distances), or null.
nu_tefxdp* nearestPiecePoint(nu_tefxde* entry, double t)
{
  nu_tefxdp* best = nullptr;
  double bestDist = 0;
  for (nu_tefxdp* p : nu_ring::members(entry->pts)) {
    if (!p->piece) continue;
    const double d = std::fabs(p->t - t);
    if (!best || d < bestDist) best = p, bestDist = d;
  }
  return best;
}

// Re-points *te (when set) at the refined piece meeting parameter t; false
// after reporting a failed look-up.
bool routeEnd(nu_tefxdh* head, nu_tedge** te, double t, int* status)
{
  if (!*te) return true;
  nu_tefxde* entry = nu_tefxde_find(*te, head);
  if (!entry) {
    nu_error(kRoutingRoutine, 2, 904, 2, status);
    return false;
  }
  nu_tefxdp* p = nearestPiecePoint(entry, t);
  if (!p) {
    nu_error(kRoutingRoutine, 1, 904, 2, status);
    return false;
  }
  // The entry holds the edge's tedge; a boundary tedge on the other side
  // of the edge takes the piece's twin, which lies on its own face.
  const bool viaTwin = !(*te)->edge && (*te)->twin;
  *te = viaTwin ? p->piece->twin : p->piece;
  return true;
}

}  // namespace

void nu_te_segs_upd_rte(nu_tefxdh* head, nu_ftes** lists, int* status)
{
  if (status) *status = 0;
  if (!lists || !*lists) return;
  for (nu_ftes* f : nu_ring::members(*lists))
    for (nu_tesegl* s = f->segs; s; s = s->next)
      for (nu_tedl* r = s->first; r; r = r->next) {
        if (!routeEnd(head, &r->te_start, r->t_start, status)) return;
        if (!routeEnd(head, &r->te_end, r->t_end, status)) return;
        if (r == s->last) break;
      }
}
