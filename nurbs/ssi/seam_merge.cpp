#include "nurbs/ssi/seam_merge.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/ssi/point_rings.h"
#include "nurbs/ssi/point_segments.h"
#include "nurbs/ssi/segment_edges.h"

namespace {

// Groups by the edge classes of A and B (5 x 5, no edge counting as 4).
constexpr int kBuckets = 25;
constexpr int kNoEdge = kBuckets - 1;

bool samePlace(const nu_xssd* a, const nu_xssd* b)
{
  return a && b && a->V_id == b->V_id && a->ss_tan == 0 && b->ss_tan == 0 && nu_q_dist(a->V, b->V, NU_tol_dist, 3) &&
         nu_q_dist(a->dV, b->dV, NU_tol_ortho, 3) && nu_q_dist(a->pdA.pV, b->pdA.pV, 10 * NU_tol_knot, 2) &&
         nu_q_dist(a->pdB.pV, b->pdB.pV, 10 * NU_tol_knot, 2);
}

// Puts a segment along the seam of a closed direction on its lower side.
void snapToSeam(nu_Hspsp* H, nu_xss_ptseg* seg, int surface, int edge)
{
  const nu_surface* s = surface == 0 ? H->srfA : H->srfB;
  if (edge == 3 && s->formu > 0) nu_pseg_to_e_no(H, seg, surface, 3);
  if (edge == 0 && s->formv > 0) nu_pseg_to_e_no(H, seg, surface, 0);
}

void freeAll(nu_xss_ptseg* buckets[kBuckets], nu_xss_header* Hsegs)
{
  for (int b = 0; b < kBuckets; ++b) nu_db_xss_ptsegl(&buckets[b]);
  nu_db_xss_ptsegl(&Hsegs->pseg0);
}

// s takes over t's points (t continues s: which 1) or puts t's in front
// (s continues t: which 2); t's record is freed.
void absorb(nu_xss_ptseg* s, nu_xss_ptseg* t, int which)
{
  if (which == 1) {
    s->xssd0 = nu_xssd_insert(s->xssd0, t->xssd0);
    s->xssd1 = t->xssd1;
  } else {
    s->xssd0 = nu_xssd_insert(t->xssd0, s->xssd0);
  }
  t->xssd0 = t->xssd1 = nullptr;
  nu_db_xss_ptseg(&t);
}

// Takes segments out of the bucket one by one; each absorbs the others of
// the bucket that continue it, then goes to the header.
void mergeBucket(nu_xss_ptseg** bucket, nu_xss_header* Hsegs)
{
  while (*bucket) {
    nu_xss_ptseg* s = nu_pseg_extract(*bucket, bucket);
    bool grew = true;
    while (grew && *bucket) {
      grew = false;
      for (nu_xss_ptseg* t = *bucket; t; t = t->next == *bucket ? nullptr : t->next) {
        const int which = nu_q_pseg_join(s, t);
        if (!which) continue;
        nu_pseg_extract(t, bucket);
        absorb(s, t, which);
        grew = true;
        break;
      }
    }
    nu_pseg_insert(s, &Hsegs->pseg0);
  }
}

}  // namespace

int nu_q_pseg_join(const nu_xss_ptseg* s, const nu_xss_ptseg* t)
{
  if (!s || !t) return 0;
  if (samePlace(s->xssd1, t->xssd0)) return 1;
  if (samePlace(t->xssd1, s->xssd0)) return 2;
  return 0;
}

void nu_psegs_to_edge(nu_Hspsp* H, nu_xss_header* Hsegs, int* status)
{
  *status = 0;
  if (!H || !Hsegs || !Hsegs->pseg0) return;
  nu_xss_ptseg* buckets[kBuckets] = {};
  while (Hsegs->pseg0) {
    nu_xss_ptseg* seg = nu_pseg_extract(Hsegs->pseg0, &Hsegs->pseg0);
    int edgeA = -1, edgeB = -1;
    nu_ptseg_on_edge(H->srfA, H->srfB, seg, &edgeA, &edgeB, status);
    if (*status) {
      nu_db_xss_ptseg(&seg);
      freeAll(buckets, Hsegs);
      return;
    }
    snapToSeam(H, seg, 0, edgeA);
    snapToSeam(H, seg, 1, edgeB);
    nu_pseg_insert(seg, &buckets[5 * ((edgeA + 5) % 5) + (edgeB + 5) % 5]);
  }
  while (buckets[kNoEdge]) nu_pseg_insert(nu_pseg_extract(buckets[kNoEdge], &buckets[kNoEdge]), &Hsegs->pseg0);
  for (int b = 0; b < kNoEdge; ++b) mergeBucket(&buckets[b], Hsegs);
}
