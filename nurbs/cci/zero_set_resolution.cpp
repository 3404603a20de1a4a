// Resolution of zero-set roots into chains, and the zero-set drivers.

#include "nurbs/cci/zero_set_resolution.h"

#include "nurbs/cci/intersection_results.h"
#include "nurbs/cci/working_records.h"
#include "nurbs/cci/zero_set_fitting.h"
#include "nurbs/cci/zero_sets.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/ptr_to_int.h"
#include "nurbs/core/ring_splice.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/surface_conversions.h"
#include "nurbs/surfaces/bezier_patch_split.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Compared with "depth > kMaxDepth" and the grid's own bispans start at 0, so depth 10 is still
// worked on and depth 11 is given up. A split both ways counts as one level.
constexpr int kMaxDepth = 10;

// A listed data point names its segment in its otherwise unused span-pair slot.
nu_xss_ptseg* segmentOf(const nu_xssd* p) { return reinterpret_cast<nu_xss_ptseg*>(p->spAspB); }
void setSegment(nu_xssd* p, nu_xss_ptseg* seg) { p->spAspB = reinterpret_cast<nu_spAspB*>(seg); }

// The bounds must lie on one side of zero by more than the tolerance. A range that merely touches
// the band round zero is kept for resolution.
bool cannotVanish(const nu_surface* patch)
{
  double lo, hi;
  nu_bez_value_range(patch, &lo, &hi);
  return lo > NU_tol_dist || hi < -NU_tol_dist;
}

void freeList(nu_zero_bisp* b)
{
  while (b->list) {
    // Frees the list records but not the members they name, which belong to the point segments'
    // rings. The list head moves on first, because the record is gone after the call.
    nu_zero_ref* r = b->list;
    b->list = r->next;
    nu_dal_mem(reinterpret_cast<void**>(&r), sizeof(nu_zero_ref));
  }
}

// (deciding) the unjoined members listed in the bispan.
void collect(const nu_zero_bisp* b, std::vector<nu_xssd*>* starts, std::vector<nu_xssd*>* ends)
{
  for (const nu_zero_ref* r = b->list; r; r = r->next) {
    nu_xssd* p = r->p;
    // Neighbouring bispans list the same member, so one already joined elsewhere must not be
    // paired a second time.
    if (p->m_seg) continue;
    // The limit of 10 per kind is needed by resolveStep, whose key s + 11 * e is unique only while
    // s stays below 11. The search drops a member named by more than one record.
    if (p->s_e_i == -1 && starts->size() < 10 && std::find(starts->begin(), starts->end(), p) == starts->end())
      starts->push_back(p);
    if (p->s_e_i == 1 && ends->size() < 10 && std::find(ends->begin(), ends->end(), p) == ends->end())
      ends->push_back(p);
  }
}

// Despite the name, k = 0 gives u and k = 1 gives v.
double uOf(const nu_xssd* p, int k) { return p->pdA.pV[k]; }

// (two pairs) the four members joined across one of the two chords
// between the mid-points of their perimeter gaps, when f keeps one sign
// along the chord.
int twoPairs(nu_zero_bisp* b, nu_xssd* s1, nu_xssd* e1, nu_xssd* s2, nu_xssd* e2, nu_surface* derived,
             nu_xss_header* header)
{
  nu_xssd* m[4] = {s1, e1, s2, e2};
  const double per = 2 * ((b->umax - b->umin) + (b->vmax - b->vmin));
  double M[4][2];
  for (int i = 0; i < 4; ++i) {
    const double t0 = nu_zero_perim_t(m[i], b->umin, b->umax, b->vmin, b->vmax);
    const double t1 = nu_zero_perim_t(m[(i + 1) % 4], b->umin, b->umax, b->vmin, b->vmax);
    double gap = t1 - t0;
    // The next member may lie past the point where the perimeter count restarts. With a perimeter
    // of 8, t0 = 7 and t1 = 1 give -6 + 8 = 2, and the mid-point falls at 8, which is the corner
    // (umin, vmax) again.
    if (gap < 0) gap += per;
    nu_zero_perim_pt(t0 + gap / 2, b->umin, b->umax, b->vmin, b->vmax, M[i]);
  }
  // Measures how far a chord runs along the members' directions. The chord with the larger sum is
  // taken, since a line separating two curves should run beside them rather than across; a tie
  // goes to M[1]-M[3].
  auto score = [&](const double* a, const double* c) {
    double d[2] = {c[0] - a[0], c[1] - a[1]};
    const double len = std::hypot(d[0], d[1]);
    double s = 0;
    for (nu_xssd* p : m) s += std::fabs(d[0] * p->pdA.dpV[0] + d[1] * p->pdA.dpV[1]);
    return len > 0 ? s / len : 1e300;
  };
  const bool chordA = !(score(M[0], M[2]) <= score(M[1], M[3]));
  const double* a = chordA ? M[0] : M[1];
  const double* c = chordA ? M[2] : M[3];
  bool above = false, below = false;
  // Ten samples, at 0.05, 0.15 and so on to 0.95. Values within the tolerance count for neither
  // sign. If both signs occur the chord crosses a zero curve, and the 0 returned makes resolveStep
  // split instead.
  for (double x = 0.05; x < 1; x += 0.1) {
    double f;
    nu_eval_srf_0(a[0] + x * (c[0] - a[0]), a[1] + x * (c[1] - a[1]), b->patch, &f);
    above = above || f > NU_tol_dist;
    below = below || f < -NU_tol_dist;
  }
  if (above && below) return 0;
  // M[0] lies between s1 and e1, and M[2] between s2 and e2, so this chord leaves e1 and s2 on one
  // side and e2 and s1 on the other. The other chord parts s1, e1 from s2, e2.
  if (chordA) {
    nu_zero_connect(s1, e2, derived, header);
    nu_zero_connect(e1, s2, derived, header);
  } else {
    nu_zero_connect(e1, s1, derived, header);
    nu_zero_connect(s2, e2, derived, header);
  }
  return 1;
}

// (split point) the median gap of the members sorted by u and by v.
int medianGap(const nu_zero_bisp* b, std::vector<nu_xssd*> all, double* su, double* sv)
{
  const int n = static_cast<int>(all.size());
  double best = -1;
  int code = 0;
  for (int k = 0; k < 2; ++k) {
    std::stable_sort(all.begin(), all.end(), [k](const nu_xssd* x, const nu_xssd* y) { return uOf(x, k) < uOf(y, k); });
    const double width = k == 0 ? b->umax - b->umin : b->vmax - b->vmin;
    // An even count has one middle gap, an odd count two: n = 4 tries g = 2, n = 5 tries 2 and 3.
    // For u values 0, 1, 4, 5 in a bispan 5 wide, the gap from 1 to 4 scores 3 * 5 = 15 and puts
    // su at 2.5.
    for (int g = n / 2; g <= (n + 1) / 2 && g < n; ++g) {
      if (g < 1) continue;
      const double a = uOf(all[static_cast<std::size_t>(g - 1)], k), c = uOf(all[static_cast<std::size_t>(g)], k);
      const double score = (c - a) * width;
      if (score > best) {
        best = score;
        code = k + 1;
        (k == 0 ? *su : *sv) = (a + c) / 2;
      }
    }
  }
  // 1 means split in u, 2 split in v. Both su and sv may have been written, but the caller reads
  // the one the code names. With two or more members a gap is found, as even a zero gap beats the
  // initial -1.
  return code;
}

// Returns 0 when the bispan needs no more work, else a split code: 1 or 5 in u, 2 or 6 in v, 7 in
// both.
int resolveStep(int depth, nu_zero_bisp* b, nu_surface* derived, nu_xss_header* header, double* su, double* sv)
{
  if (b->umax - b->umin < NU_tol_dist || b->vmax - b->vmin < NU_tol_dist || depth > kMaxDepth) return 0;
  const int cn = nu_zero_common_normal(b->patch, su, sv);
  std::vector<nu_xssd*> starts, ends;
  collect(b, &starts, &ends);
  // The critical point goes before the count of roots. A closed zero curve inside the bispan meets
  // no side and lists no root, yet it encloses a critical point of f; splitting there makes the
  // curve cross a side.
  if (cn) return cn;
  const std::size_t s = starts.size(), e = ends.size();
  const std::size_t key = s + 11 * e;
  // No root, or a single start or end: there is nothing to pair here. Key 12 is one of each, and
  // 24 = 2 + 11 * 2 is two of each.
  if (key == 0 || key == 1 || key == 11) return 0;
  if (key == 12) {
    nu_zero_connect(starts[0], ends[0], derived, header);
    return 0;
  }
  if (key == 24 && twoPairs(b, starts[0], ends[0], starts[1], ends[1], derived, header)) return 0;
  std::vector<nu_xssd*> all = starts;
  all.insert(all.end(), ends.begin(), ends.end());
  return medianGap(b, all, su, sv);
}

void distribute(nu_zero_bisp* b, nu_zero_bisp* lower, nu_zero_bisp* upper)
{
  // Each record is offered to both halves, as a root on the split line borders both. The old
  // records are freed after the walk.
  for (nu_zero_ref* r = b->list; r; r = r->next) {
    nu_zero_bisp_add(r->end, r->start, lower);
    nu_zero_bisp_add(r->end, r->start, upper);
  }
  freeList(b);
}

nu_zero_bisp* newHalf(const nu_zero_bisp* b)
{
  nu_zero_bisp* h = static_cast<nu_zero_bisp*>(nu_al_mem(sizeof(nu_zero_bisp)));
  if (!h) return nullptr;
  *h = *b;
  // The structure copy also copied the list pointer. Left in place, the half and its parent would
  // own the same records and free them twice.
  h->list = nullptr;
  h->patch = nu_bez_copy(b->patch);
  return h;
}

void dropHalf(nu_zero_bisp** h)
{
  // Accepts a half that was not made, so callers can clean up without checking how far a split
  // got.
  if (!*h) return;
  freeList(*h);
  if ((*h)->patch) nu_db_srf(&(*h)->patch);
  nu_dal_mem(reinterpret_cast<void**>(h), sizeof(nu_zero_bisp));
}

// (splitting) halves at x in u (alongU) or v, with the roots distributed,
// the split line's crossings made, and a split line that is itself a zero
// curve joined along it.
bool split(nu_zero_bisp* b, bool alongU, double x, nu_zero_bisp** lower, nu_zero_bisp** upper,
           nu_surface* derived, nu_xss_header* header)
{
  *lower = newHalf(b);
  *upper = newHalf(b);
  if (!*lower || !*upper || !(*lower)->patch || !(*upper)->patch) {
    dropHalf(lower);
    dropHalf(upper);
    return false;
  }
  if (alongU) {
    nu_Bezs_spl_u((*upper)->patch, x, (*lower)->patch);
    (*lower)->umax = (*upper)->umin = x;
  } else {
    nu_Bezs_spl_v((*upper)->patch, x, (*lower)->patch);
    (*lower)->vmax = (*upper)->vmin = x;
  }
  distribute(b, *lower, *upper);
  int status = 0;
  // A u split line runs along v: the edge is not along u.
  if (!nu_zero_edge_roots(alongU ? 0 : 1, *lower, *upper, nullptr, header, &status)) return true;
  std::vector<nu_xssd*> on;
  const int k = alongU ? 0 : 1;
  // The lower half's list is enough, since the split line is a side of both halves. A member
  // qualifies if it is unjoined, lies on the line and has no direction component across it.
  for (nu_zero_ref* r = (*lower)->list; r; r = r->next) {
    nu_xssd* p = r->p;
    if (!p->m_seg && std::fabs(p->pdA.pV[k] - x) <= NU_tol_dist && std::fabs(p->pdA.dpV[k]) < NU_tol_dist &&
        std::find(on.begin(), on.end(), p) == on.end())
      on.push_back(p);
  }
  const int along = 1 - k;
  // Adjacent swaps are used because nu_zero_ordered compares within a tolerance, which is not the
  // strict weak ordering std::sort requires. The fixed loop bounds end the sort even when a tie is
  // answered 0 both ways.
  for (std::size_t i = 0; i + 1 < on.size(); ++i)
    for (std::size_t j = 0; j + 1 < on.size() - i; ++j) {
      nu_xssd *a = on[j], *c = on[j + 1];
      if (!nu_zero_ordered(a->pdA.pV[along], c->pdA.pV[along], a->pdA.dpV[along], a->s_e_i))
        std::swap(on[j], on[j + 1]);
    }
  // After sorting, members 0-1, 2-3 and so on bound successive spans of the curve. An odd last
  // member stays unjoined, and a pair of equal signs is ignored by nu_zero_connect.
  for (std::size_t i = 0; i + 1 < on.size(); i += 2) nu_zero_connect(on[i], on[i + 1], derived, header);
  return true;
}

void resolveBispan(int depth, nu_zero_bisp* b, nu_surface* derived, nu_xss_header* header)
{
  if (!b->patch || cannotVanish(b->patch)) return;
  double su = 0, sv = 0;
  const int code = resolveStep(depth, b, derived, header, &su, &sv);
  if (code == 0) {
    freeList(b);
    return;
  }
  nu_zero_bisp *lo = nullptr, *hi = nullptr;
  if (code == 1 || code == 5 || code == 7) {
    if (!split(b, true, su, &lo, &hi, derived, header)) return;
    if (code == 7) {
      // Each u half is cut again at the same sv, so the critical point becomes a corner of all
      // four quarters.
      for (nu_zero_bisp* h : {lo, hi}) {
        nu_zero_bisp *q0 = nullptr, *q1 = nullptr;
        if (split(h, false, sv, &q0, &q1, derived, header)) {
          resolveBispan(depth + 1, q0, derived, header);
          resolveBispan(depth + 1, q1, derived, header);
        }
        dropHalf(&q0);
        dropHalf(&q1);
      }
    } else {
      resolveBispan(depth + 1, lo, derived, header);
      resolveBispan(depth + 1, hi, derived, header);
    }
  } else {
    if (!split(b, false, sv, &lo, &hi, derived, header)) return;
    resolveBispan(depth + 1, lo, derived, header);
    resolveBispan(depth + 1, hi, derived, header);
  }
  // The halves can go once the recursion is done: joins are recorded on the members and their
  // segments, and V_ids refer to the grid bispan's patch, not to a half's.
  dropHalf(&lo);
  dropHalf(&hi);
}

bool onClosingSeam(const nu_xssd* a, const nu_xssd* b, const nu_surface* srf, int k)
{
  const int form = k == 0 ? srf->formu : srf->formv;
  if (!form) return false;
  // The closing line is at the last knot in direction k. Both points must lie on it and run along
  // it; a curve that merely crosses the seam is joined as usual.
  const double last = k == 0 ? *srf->noden->u : *srf->noden->v;
  for (const nu_xssd* p : {a, b})
    if (std::fabs(p->pdA.pV[k] - last) > NU_tol_dist || std::fabs(p->pdA.dpV[k]) >= NU_tol_dist) return false;
  return true;
}

// Members that were listed somewhere and never joined.
int unjoinedListed(const nu_xss_header* header)
{
  int n = 0;
  const nu_xss_ptseg* s = header->pseg0;
  if (!s) return 0;
  do {
    const nu_xssd* p = s->xssd0;
    if (p) do {
        // A nonzero pdB.sing marks a member as listed. nu_zero_connect clears it for pairs on the
        // closing seam, which keeps them out of this count.
        if (p->pdB.sing && !p->m_seg) ++n;
        p = p->next;
      } while (p != s->xssd0);
    s = s->next;
  } while (s != header->pseg0);
  return n;
}

// Closed curves: first and last control points equal in all four
// homogeneous coordinates within NU_tol_dist.
void markClosed(nu_ob* list)
{
  nu_crvs_list* l = reinterpret_cast<nu_crvs_list*>(list);
  if (!l || !l->crvs0) return;
  nu_crvs* c = l->crvs0;
  do {
    nu_curve* crv = c->crv;
    if (crv && crv->bs0) {
      const nu_spline* a = crv->bs0;
      // The splines form a ring, so the first one's prev is the last; a null prev means a single
      // spline.
      const nu_spline* z = a->prev ? a->prev : a;
      const nu_cnode* last = z->node0;
      for (int k = 0; k < z->n + z->m - 1 && last->next; ++k) last = last->next;
      const int w = a->dim + (a->rat ? 1 : 0);
      bool same = true;
      for (int k = 0; k < w; ++k) same = same && std::fabs(a->node0->Pw[k] - last->Pw[k]) <= NU_tol_dist;
      if (same) crv->form = 1;
    }
    c = c->next;
  } while (c && c != l->crvs0);
}

// A rational homogeneous copy of srf, or srf itself when it already is.
nu_surface* workingSurface(nu_surface* srf, bool always)
{
  // May return srf itself, so the caller must compare pointers before freeing. With always set,
  // the result is a separate copy or null.
  if (!always && nu_srf_homogeneous(srf)) return srf;
  nu_surface* w = reinterpret_cast<nu_surface*>(nu_copy(O(srf)));
  if (!w) return nullptr;
  nu_srf_to_rat(w);
  nu_srf_to_hom(w);
  return w;
}

void run(nu_xss_header* header, int refine, int* status, int* dropped, bool twoCurves)
{
  *status = 0;
  int left = 0, notFitted = 0;
  if (nu_zero_gather(header) == 0) {
    left = nu_zero_resolve(header);
    if (twoCurves) nu_zero2_fit(header, refine, status, &notFitted);
    else nu_zero_fit(header, refine, status, &notFitted);
  }
  // Runs whether or not gathering succeeded, and after the fit, which still looks up derived
  // patches by V_id.
  nu_zero_ungather();
  if (dropped) *dropped = left + notFitted;
}

}  // namespace

int nu_zero_resolve(nu_xss_header* header)
{
  nu_zero_run* r = nu_zero_state();
  for (int iv = 0; iv < r->NV; ++iv)
    for (int iu = 0; iu < r->NU; ++iu) {
      // The grid is stored with v running fastest: with NV = 3, iu = 2 and iv = 1 give index 7.
      // The undivided b->patch is passed down as the derived patch, so it outlives the halves made
      // in the recursion.
      nu_zero_bisp* b = r->bisp[iu * r->NV + iv];
      if (b) resolveBispan(0, b, b->patch, header);
    }
  return unjoinedListed(header);
}

int nu_zero_connect(nu_xssd* a, nu_xssd* b, nu_surface* derived, nu_xss_header* header)
{
  if (!a || !b || a->s_e_i * b->s_e_i >= 0) return 0;
  const nu_surface* srf = reinterpret_cast<const nu_surface*>(header->srfB);
  // Tested before anything is marked, so a seam pair keeps m_seg 0 and its segments stay
  // unspliced.
  if (srf && (onClosingSeam(a, b, srf, 0) || onClosingSeam(a, b, srf, 1))) {
    // The curve along the closing seam is found on the seam's first side:
    // these two are not lost.
    a->pdB.sing = b->pdB.sing = 0;
    return 0;
  }
  // Callers may pass the pair in either order; from here S is the start member and E the end
  // member.
  nu_xssd* E = a->s_e_i > 0 ? a : b;
  nu_xssd* S = a->s_e_i > 0 ? b : a;
  E->m_seg = S->m_seg = 1;
  nu_xss_ptseg* segS = segmentOf(S);
  nu_xss_ptseg* segE = segmentOf(E);
  if (!segS || !segE) return 0;
  S->V_id = nu_ptr_to_int_generate_id(derived);
  // Both ends of one chain have met, so the curve is closed. With a ring E, P, S the segment now
  // starts and ends at S, and a walk from S passes E and P and comes back to S.
  if (segS == segE) {
    segS->xssd0 = segS->xssd1;
    return 0;
  }
  // Both ends of E's chain are noted before the splice; the relabelling below needs them to know
  // where to start and stop.
  nu_xssd* lastE = segE->xssd1;
  nu_xssd* firstE = segE->xssd0;
  // S's ring (ending at S), then E's ring (starting at E).
  nu_ring::spliceRings(segS->xssd0, firstE);
  segS->xssd1 = lastE;
  // Every point moved must name its new segment, or a later join would find the record freed
  // below.
  for (nu_xssd* p = firstE;; p = p->next) {
    setSegment(p, segS);
    if (p == lastE) break;
  }
  // segE is about to be freed, so the header must not keep it as the head of its ring. Its point
  // links are cleared because the points now belong to segS.
  if (header->pseg0 == segE) header->pseg0 = segS;
  segE->xssd0 = segE->xssd1 = nullptr;
  nu_db_xss_ptseg(&segE);
  return 0;
}

// The gradient is tested before each step, so a step taken in the tenth pass goes unchecked and
// yields 0. For f = (u-1)^2 + (v-2)^2 from (0, 0), det is 4, the step is (1, 2), and the second
// pass returns 1. The result may lie outside the patch; the caller has to check.
int nu_zero_cn_iterate(nu_surface* patch, double* u, double* v)
{
  for (int k = 0; k < 10; ++k) {
    double f, fu, fv, fuu, fuv, fvv;
    if (nu_eval_srf_2(*u, *v, patch, &f, &fu, &fv, &fuu, &fuv, &fvv) < 0) return 0;
    const double det = fuu * fvv - fuv * fuv;
    if (std::fabs(det) < NU_tol_dist) return 0;
    if (std::fabs(fu) < NU_tol_dist && std::fabs(fv) < NU_tol_dist) return 1;
    *u += (fuv * fv - fvv * fu) / det;
    *v += (fuv * fu - fuu * fv) / det;
  }
  return 0;
}

int nu_zero_common_normal(nu_surface* patch, double* su, double* sv)
{
  double umin, umax, vmin, vmax;
  nu_bez_range(patch, &umin, &umax, &vmin, &vmax);
  const int mu = patch->mu, mv = patch->mv;
  std::vector<double> c(static_cast<std::size_t>((mu + 1) * (mv + 1)));
  nu_snode* row = patch->node0;
  for (int j = 0; j <= mv; ++j, row = row->vnext) {
    nu_snode* n = row;
    for (int i = 0; i <= mu; ++i, n = n->unext) c[static_cast<std::size_t>(j * (mu + 1) + i)] = n->Pw[0];
  }
  auto at = [&](int i, int j) { return c[static_cast<std::size_t>(j * (mu + 1) + i)]; };
  for (int j = 0; j <= mv; ++j)
    for (int i = 0; i <= mu; ++i) {
      const double x = at(i, j);
      bool candidate = false;
      // Inside a row, a value that does not rise or fall strictly through its neighbours is a
      // candidate, equal values included. On the first and last columns the test runs along v
      // instead, and corners are left out.
      if (i > 0 && i < mu) {
        const double a = at(i - 1, j), b = at(i + 1, j);
        candidate = !((a < x && x < b) || (b < x && x < a));
      } else if (j > 0 && j < mv) {
        const double a = at(i, j - 1), b = at(i, j + 1);
        candidate = (a <= x && b <= x) || (a >= x && b >= x);
      }
      if (!candidate) continue;
      // The start point is the control value's evenly spaced place: degree 3 on [0, 6] puts i = 1
      // at u = 2.
      double u = (i * umax + (mu - i) * umin) / mu, v = (j * vmax + (mv - j) * vmin) / mv;
      if (!nu_zero_cn_iterate(patch, &u, &v)) continue;
      const double d[4] = {u - umin, umax - u, v - vmin, vmax - v};
      int count = 0;
      bool outside = false;
      for (double x4 : d) {
        count += x4 > NU_tol_dist;
        outside = outside || x4 < -NU_tol_dist;
      }
      // Two or fewer clear distances mean a corner, where any split would cut off an empty strip.
      // Three mean a point on one side, which allows a split in the direction running along that
      // side.
      if (outside || count <= 2) continue;
      *su = u;
      *sv = v;
      if (count == 4) return 7;
      return d[0] > NU_tol_dist && d[1] > NU_tol_dist ? 5 : 6;
    }
  return 0;
}

// Sides are tested in the order vmax, umax, vmin, umin, and a corner takes the first match. On [0,
// 2] x [0, 1] the point (2, 0.25) gives 2 + 0.75 = 2.75. A point on no side is reported and gets
// 0, the same value as the corner (umin, vmax).
double nu_zero_perim_t(const nu_xssd* p, double umin, double umax, double vmin, double vmax)
{
  const double u = p->pdA.pV[0], v = p->pdA.pV[1], t = NU_tol_dist;
  const double w = umax - umin, h = vmax - vmin;
  if (std::fabs(v - vmax) <= t) return u - umin;
  if (std::fabs(u - umax) <= t) return w + (vmax - v);
  if (std::fabs(v - vmin) <= t) return w + h + (umax - u);
  if (std::fabs(u - umin) <= t) return 2 * w + h + (v - vmin);
  std::fputs("Dilemma: a boundary root not on any boundary.\n", stderr);
  return 0;
}

void nu_zero_perim_pt(double t, double umin, double umax, double vmin, double vmax, double* uv)
{
  // t must not be negative but may exceed the perimeter, as the mid-points in twoPairs can. The
  // test on per keeps an empty rectangle from looping forever.
  const double w = umax - umin, h = vmax - vmin, per = 2 * (w + h);
  while (per > 0 && t > per) t -= per;
  if (t <= w) uv[0] = umin + t, uv[1] = vmax;
  else if (t <= w + h) uv[0] = umax, uv[1] = vmax - (t - w);
  else if (t <= 2 * w + h) uv[0] = umax - (t - w - h), uv[1] = vmin;
  else uv[0] = umin, uv[1] = vmin + (t - 2 * w - h);
}

int nu_zero_ordered(double a, double b, double d, int indicator)
{
  if (std::fabs(b - a) >= NU_tol_dist) return a < b ? 1 : 0;
  // At a shared position, the member that closes the preceding span goes first: a start heading
  // back (d < 0) or an end reached from below (d > 0). The pairing in split depends on this.
  if (indicator == -1) return d < 0 ? 1 : 0;
  if (indicator == 1) return d > 0 ? 1 : 0;
  return 0;
}

void nu_srf_zero_eps(nu_xss_header* header, int refine, int* status, int* dropped)
{
  run(header, refine, status, dropped, false);
}

void nu_srf_zero2_eps(nu_xss_header* header, int refine, int* status, int* dropped)
{
  run(header, refine, status, dropped, true);
}

nu_surface* nu_derived_srf_zero(nu_xss_3d_header* h, nu_zero_fn_cb callback, void* data, int refine, int* status,
                                int* dropped)
{
  *status = 0;
  if (dropped) *dropped = 0;
  nu_surface* srf = h ? reinterpret_cast<nu_surface*>(h->srfB) : nullptr;
  if (!srf) return nullptr;
  nu_surface* work = workingSurface(srf, false);
  if (!work) {
    *status = 1;
    return srf;
  }
  nu_zero_fn fn{callback, data};
  nu_xss_header segs{NU_XSS_HEADER_ID, O(&fn), O(work), h->ftol, h->ftol,
                     nullptr, nullptr, nullptr};
  nu_srf_zero_eps(&segs, refine, status, dropped);
  // fn is a local of this call, so the header lets go of it before its contents are freed.
  segs.srfA = nullptr;
  if (*status == 0) {
    nu_xss_extr_seg_cvs_pts(h, &segs, 0);
    // Walks the whole x_crvs list, so curves that were there before the call are tested as well.
    markClosed(h->x_crvs);
  }
  nu_db_Hsegs_contents(&segs);
  if (work != srf) nu_db_srf(&work);
  return srf;
}

int nu_derived_srf_zero2(nu_xss_header* header, nu_zero_fn_cb callback, void* data, int refine, int* status,
                         int* dropped)
{
  *status = 0;
  if (dropped) *dropped = 0;
  if (!header || !header->srfB) return 0;
  nu_surface* srf = reinterpret_cast<nu_surface*>(header->srfB);
  nu_surface* work = workingSurface(srf, true);
  if (!work) {
    *status = 1;
    return 0;
  }
  nu_zero_fn fn{callback, data};
  // Done after the copy has succeeded, so a failed copy leaves the caller's rings as they were.
  nu_db_Hsegs_contents(header);
  header->srfA = O(&fn);
  header->srfB = O(work);
  nu_srf_zero2_eps(header, refine, status, dropped);
  // The callback record is local and the copy is about to be freed, so the caller's header gets
  // its own surface back first.
  header->srfA = nullptr;
  header->srfB = O(srf);
  nu_db_srf(&work);
  return 0;
}
