/*
 * Intersects two offset surfaces and turns the resulting point segments into segments that also
 * carry data of the base surfaces. nu_xoo_segs runs the intersection, nu_pseg_to_oseg copies each
 * point segment and cuts it at kinks, and the pieces join the ring at h->oseg0. Points and
 * segments both live in circular rings, where the first member's prev is the last; appending,
 * cutting and freeing all rely on that.
 */
#include "nurbs/ssi/offset_segments.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/ssi/surface_intersection.h"
#include "nurbs/ssi/surface_overlap.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>

namespace {

void baseData(nu_surface* base, const nu_xss_pdat& from, nu_xood_pdat* to)
{
  to->node = from.node;
  nu_V_copy(from.pV, to->pV, 2);
  nu_V_copy(from.dpV, to->dpV, 2);
  to->sing = from.sing, to->udir = from.udir, to->vdir = from.vdir;
  to->pc_on_s = from.pc_on_s, to->lhs = from.lhs, to->rhs = from.rhs;
  double Su[3] = {}, Sv[3] = {}, T[3];
  // The offset's parameters are used unchanged on the base surface, so P is the base point that
  // belongs to the offset point.
  nu_eval_srf_1(from.pV[0], from.pV[1], base, to->P, Su, Sv);
  // The chain rule turns the parameter direction dpV into a space direction on the base, which is
  // then scaled to unit length as the contact tangent.
  nu_V_aApbB(from.dpV[0], Su, from.dpV[1], Sv, T, 3);
  nu_V_unit_eps(T, to->T, 3, NU_tol_mach10);
}

// Two copies of one point at a bispan boundary (an end, then a start)
// whose curve or contact tangents turn there.
bool kink(const nu_xood* p, const nu_xood* q)
{
  if (p->V_id != q->V_id || p->s_e_i <= 0 || q->s_e_i >= 0) return false;
  // One turning tangent of the three is enough, so a contact curve may force a cut where the
  // intersection curve itself runs smoothly.
  return nu_v_dot(p->dV, q->dV, 3) < NU_tol_parall || nu_v_dot(p->pdA.T, q->pdA.T, 3) < NU_tol_parall ||
         nu_v_dot(p->pdB.T, q->pdB.T, 3) < NU_tol_parall;
}

// The first point q of the segment's ring (not its first point) that
// follows a kink, or null.
nu_xood* cutAfterKink(const nu_xoo_seg* seg)
{
  // Starting at the second point leaves the step from the last point back to the first untested,
  // and guarantees that a cut leaves points on both sides.
  for (nu_xood* q = seg->xood0->next; q != seg->xood0; q = q->next)
    if (kink(q->prev, q)) return q;
  return nullptr;
}

void freePoint(void** p) { nu_dal_mem(p, sizeof(nu_xood)); }

}  // namespace

void nu_copy_xd_to_od(nu_surface* baseA, nu_surface* baseB, const nu_xssd* x, nu_xood* target, int kind)
{
  // The target becomes a ring of one; links it had before are overwritten, so it must not be a
  // member of another ring.
  target->next = target->prev = target;
  target->kind = kind;
  target->V_id = x->V_id, target->ss_tan = x->ss_tan, target->s_e_i = x->s_e_i;
  nu_V_copy(x->V, target->V, 3);
  nu_V_copy(x->dV, target->dV, 3);
  target->m_seg = 0;
  baseData(baseA, x->pdA, &target->pdA);
  baseData(baseB, x->pdB, &target->pdB);
}

nu_xood* nu_xssd_to_xood(nu_surface* baseA, nu_surface* baseB, const nu_xssd* x, int kind)
{
  auto* od = static_cast<nu_xood*>(nu_al_loop(nullptr, nullptr, static_cast<int>(sizeof(nu_xood))));
  nu_copy_xd_to_od(baseA, baseB, x, od, kind);
  return od;
}

void nu_xood_insert(nu_xood** ring, nu_xood* points)
{
  if (!points) return;
  if (!*ring) {
    *ring = points;
    return;
  }
  nu_xood* head = *ring;
  nu_xood* last = head->prev;
  // Both last members are read before any link changes. Appending the ring c, d to a, b gives a,
  // b, c, d with the head still a.
  nu_xood* pointsLast = points->prev;
  last->next = points, points->prev = last;
  pointsLast->next = head, head->prev = pointsLast;
}

nu_xoo_seg* nu_bld_xoo_seg(nu_xoo_seg* ring, nu_xood* xood0, nu_xood* xood1, int lhsA, int rhsA, int lhsB,
                           int rhsB, nu_spline* const* rails)
{
  auto* s = static_cast<nu_xoo_seg*>(nu_al_loop(ring, ring ? ring->prev : nullptr, static_cast<int>(sizeof(nu_xoo_seg))));
  s->xood0 = xood0, s->xood1 = xood1;
  s->lhsA = lhsA, s->rhsA = rhsA, s->lhsB = lhsB, s->rhsB = rhsB;
  // The segment takes over the rails: nu_db_xoo_seg frees them with it.
  for (int k = 0; k < 5; ++k) s->rail[k] = rails ? rails[k] : nullptr;
  return s;
}

void nu_db_xoodl(nu_xood** ring) { nu_db_loop(reinterpret_cast<void**>(ring), freePoint); }

void nu_db_xoo_seg(nu_xoo_seg** seg)
{
  if (!seg || !*seg) return;
  nu_xoo_seg* s = *seg;
  // The neighbours are joined while the links are still readable; in a ring of one this only
  // rewrites the segment's own links.
  s->prev->next = s->next, s->next->prev = s->prev;
  nu_db_xoodl(&s->xood0);
  for (nu_spline*& r : s->rail) nu_db_bs(&r);
  nu_ob* srf = O(s->srf);
  nu_delete(&srf);
  nu_dal_mem(reinterpret_cast<void**>(seg), sizeof(nu_xoo_seg));
}

void nu_db_xoo_segl(nu_xoo_seg** ring)
{
  if (!ring) return;
  while (*ring) {
    nu_xoo_seg* s = *ring;
    *ring = s->next == s ? nullptr : s->next;
    // The ring head has already moved on, or become null for the last segment, so it never points
    // to freed memory.
    nu_db_xoo_seg(&s);
  }
}

nu_xoo_seg* nu_pseg_to_oseg(nu_surface* baseA, nu_surface* baseB, const nu_xss_ptseg* seg)
{
  if (!seg || !seg->xssd0) return nullptr;
  nu_xood* ring = nullptr;
  const nu_xssd* x = seg->xssd0;
  do {
    nu_xood_insert(&ring, nu_xssd_to_xood(baseA, baseB, x, 0));
    x = x->next;
  } while (x != seg->xssd0);
  nu_xoo_seg* first = nu_bld_xoo_seg(nullptr, ring, ring->prev, seg->lhsA, seg->rhsA, seg->lhsB, seg->rhsB, nullptr);
  for (nu_xoo_seg* last = first;;) {
    // Only the newest piece is searched, because the pieces before it end at their first kink.
    nu_xood* q = cutAfterKink(last);
    if (!q) break;
    nu_xood* p = q->prev;
    nu_xood* end = last->xood0->prev;
    // Cuts one ring into two. For points a, b, c, d with a kink between b and c, p is b, q is c
    // and end is d: a, b close into one ring and c, d into the other.
    p->next = last->xood0, last->xood0->prev = p;
    q->prev = end, end->next = q;
    last->xood1 = p;
    // Passing first as the ring appends the piece at the end, which keeps the pieces in order
    // along the curve.
    last = nu_bld_xoo_seg(first, q, end, seg->lhsA, seg->rhsA, seg->lhsB, seg->rhsB, nullptr);
  }
  return first;
}

void nu_xoo_segs(nu_xoo_header* h, int* flag, nu_Hspsp* Hspsp, nu_xss_header* Hsegs, int* err)
{
  *err = 0;
  // An h->eps of 0, for example, is raised to NU_tol_dist.
  const double eps = std::max(h->eps, NU_tol_dist);
  *Hsegs = nu_xss_header{};
  Hsegs->id = NU_XSS_HEADER_ID;
  Hsegs->srfA = O(h->srfA);
  Hsegs->srfB = O(h->srfB);
  Hsegs->eps = eps, Hsegs->ftol = h->ftol;
  *Hspsp = nu_Hspsp{};
  Hspsp->srfA = h->srfA, Hspsp->srfB = h->srfB;
  Hspsp->eps = eps, Hspsp->ftol = h->ftol;
  // Surfaces that do not overlap are no error: *err stays 0, both headers hold no results and
  // h->oseg0 is unchanged.
  if (!nu_xss_q_srf2_ov(h->srfA, h->srfB, eps)) return;

  // On failure nothing is converted. In either case the records in Hspsp and Hsegs are not freed
  // here and stay with the caller.
  if (!nu_xss_psegs(Hspsp, Hsegs, 0, eps, flag, err)) return;

  if (const nu_xss_ptseg* s = Hsegs->pseg0) do {
      if (nu_xoo_seg* segs = nu_pseg_to_oseg(h->baseA, h->baseB, s)) {
        if (!h->oseg0) {
          h->oseg0 = segs;
        } else {
          // Joins two whole rings, since one point segment may have given several pieces; existing
          // segments of h stay in front.
          nu_xoo_seg* last = h->oseg0->prev;
          nu_xoo_seg* segsLast = segs->prev;
          last->next = segs, segs->prev = last;
          segsLast->next = h->oseg0, h->oseg0->prev = segsLast;
        }
      }
      s = s->next;
    } while (s != Hsegs->pseg0);
}
