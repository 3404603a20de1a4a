#include "nurbs/ssi/point_segments.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/ssi/point_data.h"
#include "nurbs/ssi/point_rings.h"

namespace {

double distance2(const double* a, const double* b)
{
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

// The best segment found for one side of a chain: an exact match (same
// identifier) wins over the nearest near match.
struct Match {
  nu_xss_ptseg* seg = nullptr;
  bool exact = false;
  double dist2 = 0;
};

// Whether the end point e of one piece may be followed by the start point s
// of the next: e ends (s_e_i 1), s starts (s_e_i -1), neither tangent, and
// either the same identifier or coincident with parallel directions.
void nu_xssdl_add_seg_end(nu_xss_ptseg* seg, const nu_xssd* e, const nu_xssd* s, Match* m)
{
  if (e->s_e_i != 1 || s->s_e_i != -1 || e->ss_tan || s->ss_tan) return;
  if (e->V_id == s->V_id) {
    *m = {seg, true, 0};
    return;
  }
  const double d2 = distance2(e->V, s->V);
  const double c = e->dV[0] * s->dV[0] + e->dV[1] * s->dV[1] + e->dV[2] * s->dV[2];
  if (d2 < NU_tol_dist2 && c > NU_tol_parall && (!m->seg || d2 < m->dist2)) *m = {seg, false, d2};
}

// The side flags of a new segment, from the chain's first point that is not
// tangent or has s_e_i 0; all 0 when there is none.
void nu_xssdl_add_seg_sides(nu_xssd* chain, int sides[4])
{
  sides[0] = sides[1] = sides[2] = sides[3] = 0;
  for (nu_xssd* x = chain; x; x = x->next == chain ? nullptr : x->next)
    if (!x->ss_tan || x->s_e_i == 0) {
      sides[0] = x->pdA.lhs, sides[1] = x->pdA.rhs, sides[2] = x->pdB.lhs, sides[3] = x->pdB.rhs;
      return;
    }
}

}  // namespace

void nu_xssdl_add_to_xss_segs(nu_xss_ptseg** segs, nu_xssd* chain)
{
  if (!segs || !chain) return;
  nu_xssd* const f = chain;
  nu_xssd* const l = chain->prev;
  Match front, back;
  const bool mayJoin = f->V_id != l->V_id && !(f->s_e_i <= -2 && l->s_e_i >= 2) && *segs;
  if (mayJoin) {
    nu_xss_ptseg* S = *segs;
    do {
      if (S->xssd0 && S->xssd1) {
        if (!front.exact) nu_xssdl_add_seg_end(S, S->xssd1, f, &front);
        if (!back.exact) nu_xssdl_add_seg_end(S, l, S->xssd0, &back);
      }
      S = S->next;
    } while (S != *segs && !(front.exact && back.exact));
  }
  if (nu_xss_ptseg* F = front.seg) {
    F->xssd0 = nu_xssd_insert(F->xssd0, chain);
    F->xssd1 = l;
    nu_xss_ptseg* B = back.seg;
    if (B && B != F) {
      F->xssd0 = nu_xssd_insert(F->xssd0, B->xssd0);
      F->xssd1 = B->xssd1;
      B->xssd0 = B->xssd1 = nullptr;
      if (*segs == B) *segs = F;
      nu_db_xss_ptseg(&B);
    }
    return;
  }
  if (nu_xss_ptseg* B = back.seg) {
    B->xssd0 = nu_xssd_insert(chain, B->xssd0);
    return;
  }
  int sides[4];
  nu_xssdl_add_seg_sides(chain, sides);
  *segs = nu_bld_xss_ptseg(*segs, f, l, sides[0], sides[1], sides[2], sides[3]);
}

int nu_new_seg(nu_xssd** ring, nu_xssd* first, nu_xssd* last, nu_xss_ptseg** segs)
{
  if (!ring || !*ring || !first || !last || !segs) return 1;
  nu_xssd_extract(ring, first, last);
  nu_xssdl_add_to_xss_segs(segs, first);
  return 1;
}

nu_xss_ptseg* nu_pseg_extract(nu_xss_ptseg* seg, nu_xss_ptseg** ring)
{
  if (!seg || !ring || !*ring) return seg;
  nu_ring::leaveRing(seg, ring);
  seg->next = seg->prev = seg;
  return seg;
}

nu_xss_ptseg* nu_pseg_insert(nu_xss_ptseg* seg, nu_xss_ptseg** ring)
{
  if (!seg || !ring) return nullptr;
  nu_xss_ptseg* first = *ring;
  nu_ring::appendToRing(*ring, seg);
  return first;
}

nu_xss_ptseg* nu_xss_pseg_f_xd0_xd1(nu_xss_ptseg* segs, int id0, int id1, nu_xssd** x0, nu_xssd** x1)
{
  if (x0) *x0 = nullptr;
  if (x1) *x1 = nullptr;
  for (nu_xss_ptseg* S = segs; S; S = S->next == segs ? nullptr : S->next) {
    nu_xssd* const ring = S->xssd0;
    nu_xssd* start = nullptr;
    for (nu_xssd* x = ring; x; x = x->next == ring ? nullptr : x->next) {
      if (!start) {
        if (x->V_id == id0 && nu_q_xssd_soe(x) == -1) start = x;
      } else if (x->V_id == id1 && nu_q_xssd_soe(x) == 1) {
        if (x0) *x0 = start;
        if (x1) *x1 = x;
        return S;
      }
    }
  }
  return nullptr;
}
