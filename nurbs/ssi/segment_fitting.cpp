/*
 * Walks point segments in runs that stay within one pair of spans, fits each run and joins the
 * pieces into curves. The nu_xss3 functions get three curves per run from nu_xff_fit_piece and
 * give up a segment when one run fails. The others grow a single spline per run through a quad
 * record and leave out runs that cannot be fitted. Both families share runEnd, runLeaves and
 * finishCurve, and both change the surfaces' form flags through FormsHeld while they loop over the
 * header's ring. Finished curves are linked into segs->cseg0.
 */
#include "nurbs/ssi/segment_fitting.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_merging.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/project/quad_fitting.h"
#include "nurbs/project/surface_spans.h"
#include "nurbs/ssi/bispan_trees.h"
#include "nurbs/ssi/segment_chain_fitting.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"

namespace {

// An evaluation record of one surface with its own slots and, optionally,
// the surface's whole domain as its parameter box.
struct SurfaceRecord {
  double uv[2] = {}, P[3] = {}, Pu[3] = {}, Pv[3] = {}, N[3] = {};
  double lo[2] = {}, hi[2] = {};
  // This array holds the addresses of the object's own lo and hi, so a copied record would still
  // point into the original. Records are therefore initialised where they stay and passed on by
  // address.
  const double* box[2] = {lo, hi};
  nu_spts1 table{};
  nu_srfdat data{};

  void init(nu_surface* srf, bool domainBox)
  {
    void* extra = nullptr;
    double dom[4];
    // nu_domain gives (umin, vmin, umax, vmax); it is split into a lower and an upper pair, the
    // layout fitBox reads from the extra slot. When the fitter works on this same surface the
    // limits equal its domain, so fitBox narrows nothing.
    if (domainBox && nu_domain(O(srf), dom) == 0) {
      lo[0] = dom[0], lo[1] = dom[1], hi[0] = dom[2], hi[1] = dom[3];
      extra = box;
    }
    nu_set_srfdat(srf, uv, P, Pu, Pv, N, nu_init_spts1(&table), extra, &data);
    if (srf->stype == NU_PLANE) nu_srfd_init_pl(&data);
  }
};

// Form flags of both surfaces, changed for a fit and put back after it.
class FormsHeld {
 public:
  // With from 1 and to 0, flags 1 and 2 both become 0. With from 2 and to 1, a 2 becomes 1 while 0
  // and 1 stay as they are.
  FormsHeld(nu_surface* A, nu_surface* B, int from, int to) : srf_{A, B}
  {
    for (int s = 0; s < 2; ++s) {
      saved_[s][0] = srf_[s]->formu, saved_[s][1] = srf_[s]->formv;
      if (srf_[s]->formu >= from) srf_[s]->formu = to;
      if (srf_[s]->formv >= from) srf_[s]->formv = to;
    }
  }
  ~FormsHeld()
  {
    for (int s = 0; s < 2; ++s) srf_[s]->formu = saved_[s][0], srf_[s]->formv = saved_[s][1];
  }
  // A copy would write the saved flags back a second time, possibly in the middle of another fit.
  FormsHeld(const FormsHeld&) = delete;
  FormsHeld& operator=(const FormsHeld&) = delete;

 private:
  nu_surface* srf_[2];
  int saved_[2][2];
};

// A span pair stores only its B span directly; the A span is reached through the pair's owner.
nu_snode* spanOfA(const nu_xssd* p) { return p->spAspB && p->spAspB->owner ? p->spAspB->owner->snodeA : nullptr; }
nu_snode* spanOfB(const nu_xssd* p) { return p->spAspB ? p->spAspB->snodeB : nullptr; }

bool sameBispan(const nu_xssd* p, const nu_xssd* q)
{
  // A point without an A span matches nothing, not even another such point, so it can never extend
  // a run.
  return spanOfA(p) && spanOfA(p) == spanOfA(q) && spanOfB(p) == spanOfB(q);
}

// The last point of the bispan run that starts at p.
nu_xssd* runEnd(nu_xssd* p, const nu_xss_ptseg* seg)
{
  // Returns p itself when the next point lies in another span pair, so callers compare the result
  // with p to see whether there is a stretch to fit.
  nu_xssd* q = p;
  while (q != seg->xssd1 && q->next && q->next != seg->xssd0 && sameBispan(q, q->next)) q = q->next;
  return q;
}

// The Bezier data of the two tree leaves holding the run's spans; false
// when either is missing.
bool runLeaves(const nu_Hspsp* H, const nu_xssd* p, nu_biply** bezA, nu_biply** bezB)
{
  nu_xss_node *leafA = nullptr, *leafB = nullptr;
  nu_xss_tree_find_Anode(H->treeA, spanOfA(p), &leafA);
  // The same finder serves both trees; here it is given a span of B.
  nu_xss_tree_find_Anode(H->treeB, spanOfB(p), &leafB);
  if (!leafA || !leafB || !leafA->biply || !leafB->biply) return false;
  *bezA = leafA->biply;
  *bezB = leafB->biply;
  return true;
}

int countSplines(const nu_curve* crv)
{
  if (!crv->bs0) return 0;
  int n = 1;
  // Stops at a null link or on returning to the head, so open lists and rings are both counted.
  for (const nu_spline* bs = crv->bs0->next; bs && bs != crv->bs0; bs = bs->next) ++n;
  return n;
}

// Recount, drop the box, merge what meets and leave the form to be found.
void finishCurve(nu_curve* crv)
{
  // The count is taken from the spline chain itself, because joining pieces may have left nbs and
  // the box out of date. The form is invalidated last, after the merge has had its chance to
  // change the splines.
  crv->nbs = countSplines(crv);
  nu_boxdel(O(crv));
  nu_crv_bs_merge(0.0, crv);
  nu_set_form_crv_invalid(crv);
}

// Appends piece to *collected (which takes it over) or makes it the curve.
void appendPiece(nu_curve** collected, nu_curve* piece)
{
  if (!*collected) {
    *collected = piece;
    return;
  }
  nu_crv_combine(*collected, piece);
  nu_db_crv(&piece);
}

// The three curves of one piece fitter run.
struct Fitted {
  int result = 0;
  nu_curve* crv[3] = {nullptr, nullptr, nullptr};
  double err[3] = {0, 0, 0};

  double sum() const { return err[0] + err[1] + err[2]; }
  void drop()
  {
    for (nu_curve*& c : crv) nu_db_crv(&c);
    result = 0;
  }
};

Fitted fitRun(nu_srfdat* A, nu_srfdat* B, nu_surface* patchA, nu_surface* patchB, double ftol, nu_xssd* first,
              nu_xssd* last)
{
  Fitted f;
  f.result = nu_xff_fit_piece(A, B, patchA, patchB, ftol, first, last, &f.crv[0], &f.crv[1], &f.crv[2], &f.err[0],
                              &f.err[1], &f.err[2]);
  // nu_xff_fit_piece also returns 1 with null curves when it is given no first point, so the 3-D
  // curve is tested as well. After a drop the result is 0, and callers need to look only at
  // result.
  if (f.result != 1 || !f.crv[0]) f.drop();
  return f;
}

// Clearing the source pointers matters: a later drop on the same record would otherwise free
// curves the caller now owns.
void handOver(Fitted* f, nu_curve** crv, nu_curve** pcrvA, nu_curve** pcrvB)
{
  *crv = f->crv[0], *pcrvA = f->crv[1], *pcrvB = f->crv[2];
  f->crv[0] = f->crv[1] = f->crv[2] = nullptr;
}

// Walks a run's stretches, building or extending the spline; false on a
// failed stretch or a broken code sequence.
bool fitStretches(nu_srfdat* A, nu_srfdat* B, nu_xssd* p0, nu_xssd* pn, double ftol, int refine, nu_spline** bs,
                  int* err)
{
  double Pm[3], Tm[3], uvmA[2], duvmA[2], uvmB[2], duvmB[2], t0 = 0, tm = 0, t1 = 0;
  nu_qdata quad{};
  // The quad is set up once on these local arrays and reused; for each stretch only its start and
  // end slots are redirected.
  nu_qd_spsp_init(Pm, Tm, uvmA, duvmA, uvmB, duvmB, &t0, &tm, &t1, &quad);
  nu_xssd* a = p0;
  for (;;) {
    nu_xssd* next = a->next;
    if (!next || next == p0) return false;
    nu_qd_xss_spsp_upd(a, next, &quad);
    // The first stretch creates the spline and later ones extend it. On failure the partial spline
    // stays in *bs, and the caller has to free it.
    if (!*bs) {
      *bs = nu_bs_spsp_init(A, B, &quad, ftol, err);
      if (*err || !*bs) return false;
    } else if (!nu_bs_spsp_ext(*bs, A, B, &quad, ftol, err) || *err) {
      return false;
    }
    if (refine && (!nu_bs_spsp_fit(0, *bs, A, B, ftol, &quad, err) || *err)) return false;
    nu_boxdel(O(*bs));
    // The end is tested before the code, so pn may carry any code.
    if (next == pn) return true;
    // A 0 code makes the point both the end of this stretch and the start of the next. Codes -1,
    // 0, 1 give two stretches sharing the middle point; codes -1, 1, -1, 1 also give two, but the
    // step between the second and third points is skipped.
    if (next->s_e_i == 0) {
      a = next;
    } else if (next->s_e_i > 0) {
      a = next->next;
      // A re-entry point that is already pn would leave no stretch to fit, so it counts as a
      // broken run.
      if (!a || a == p0 || a == pn || a->s_e_i >= 0) return false;
    } else {
      return false;  // a re-entry without a preceding exit
    }
  }
}

}  // namespace

// Only addresses are stored, so both points must outlive the use of the quad. Index 0 is surface A
// and index 1 is surface B; the quad's other slots are left alone.
void nu_qd_xss_spsp_upd(nu_xssd* a, nu_xssd* b, nu_qdata* quad)
{
  quad->P0 = a->V, quad->T0 = a->dV;
  quad->P1 = b->V, quad->T1 = b->dV;
  quad->uv0[0] = a->pdA.pV, quad->duv0[0] = a->pdA.dpV;
  quad->uv0[1] = a->pdB.pV, quad->duv0[1] = a->pdB.dpV;
  quad->uv1[0] = b->pdA.pV, quad->duv1[0] = b->pdA.dpV;
  quad->uv1[1] = b->pdB.pV, quad->duv1[1] = b->pdB.dpV;
}

int nu_xss3_fit_spsp(nu_surface* srfA, nu_surface* srfB, nu_biply* bezA, nu_biply* bezB, nu_xssd* first,
                     nu_xssd* last, double ftol, nu_curve** crv, nu_curve** pcrvA, nu_curve** pcrvB)
{
  *crv = *pcrvA = *pcrvB = nullptr;
  SurfaceRecord A, B;
  A.init(srfA, true);
  B.init(srfB, true);
  nu_surface* patchA = nu_Bez_biply(bezA);
  nu_surface* patchB = nu_Bez_biply(bezB);
  nu_pow_biply(bezA);
  nu_pow_biply(bezB);

  Fitted onPatches;
  if (patchA && patchB) {
    onPatches = fitRun(&A.data, &B.data, patchA, patchB, ftol, first, last);
    // The test is strict. With ftol 0.01, patch errors 0.002, 0.01 and 0.003 do not pass, and the
    // whole surfaces are tried too. If those errors add up to 0.012, they win over the patches'
    // 0.015.
    if (onPatches.result == 1 && onPatches.err[0] < ftol && onPatches.err[1] < ftol && onPatches.err[2] < ftol) {
      handOver(&onPatches, crv, pcrvA, pcrvB);
      return 1;
    }
  }
  // Null patches make nu_xff_fit_piece fall back on the surfaces stored in the two records.
  Fitted onSurfaces = fitRun(&A.data, &B.data, nullptr, nullptr, ftol, first, last);
  Fitted* kept = nullptr;
  if (onPatches.result == 1 && onSurfaces.result == 1)
    kept = onPatches.sum() < onSurfaces.sum() ? &onPatches : &onSurfaces;
  else if (onPatches.result == 1)
    kept = &onPatches;
  else if (onSurfaces.result == 1)
    kept = &onSurfaces;
  // Nothing is left to free here, since fitRun has already dropped any failed fit.
  if (!kept) return 0;
  // Must be read before the drops, because kept points at one of the two records and drop resets
  // its result to 0. The drops then free only the losing fit, as handOver has emptied the winner.
  const int result = kept->result;
  handOver(kept, crv, pcrvA, pcrvB);
  onPatches.drop();
  onSurfaces.drop();
  return result;
}

int nu_xss3_fit_seg(nu_Hspsp* H, double ftol, nu_xss_ptseg* seg, nu_curve** crv, nu_curve** pcrvA,
                    nu_curve** pcrvB)
{
  *crv = *pcrvA = *pcrvB = nullptr;
  if (!seg || !seg->xssd0 || seg->xssd0 == seg->xssd1 || !spanOfA(seg->xssd0)) return 0;
  nu_curve* collected[3] = {nullptr, nullptr, nullptr};
  auto fail = [&collected]() {
    for (nu_curve*& c : collected) nu_db_crv(&c);
    return 0;
  };
  for (nu_xssd* p = seg->xssd0;;) {
    nu_xssd* q = runEnd(p, seg);
    if (q == p) break;
    nu_biply *bezA = nullptr, *bezB = nullptr;
    nu_curve* piece[3] = {nullptr, nullptr, nullptr};
    // One run without leaves or without a fit discards the pieces already collected.
    // nu_xss_fit_cvseg differs here: it skips the run and goes on.
    if (!runLeaves(H, p, &bezA, &bezB) ||
        nu_xss3_fit_spsp(H->srfA, H->srfB, bezA, bezB, p, q, ftol, &piece[0], &piece[1], &piece[2]) != 1)
      return fail();
    for (int i = 0; i < 3; ++i) appendPiece(&collected[i], piece[i]);
    if (q == seg->xssd1 || !q->next || q->next == seg->xssd0) break;
    // The next run starts at the point after q, so the step from q across the span boundary is not
    // fitted.
    p = q->next;
  }
  if (!collected[0]) return fail();
  for (nu_curve* c : collected)
    if (c) finishCurve(c);
  *crv = collected[0], *pcrvA = collected[1], *pcrvB = collected[2];
  return 1;
}

int nu_xss3_fit_segs(nu_Hspsp* H, nu_xss_header* segs, int* dropped)
{
  if (dropped) *dropped = 0;
  if (!segs->pseg0) return 0;
  const double ftol = segs->ftol;
  const FormsHeld open(H->srfA, H->srfB, 1, 0);
  int made = 0;
  nu_xss_ptseg* seg = segs->pseg0;
  do {
    nu_curve *crv = nullptr, *pcrvA = nullptr, *pcrvB = nullptr;
    nu_xss3_fit_seg(H, ftol, seg, &crv, &pcrvA, &pcrvB);
    if (crv) {
      nu_xss_crvseg* c = nu_bld_xss_crvseg(segs->cseg0, seg->xssd0->V_id, seg->xssd1->V_id, O(crv), O(pcrvA),
                                            O(pcrvB), seg->xssd0->ss_tan, seg->xssd1->ss_tan, seg->lhsA, seg->rhsA,
                                            seg->lhsB, seg->rhsB);
      // The first record made becomes the head that later calls receive, so their records join the
      // same ring.
      if (!segs->cseg0) segs->cseg0 = c;
      ++made;
    } else {
      nu_db_crv(&pcrvA);
      nu_db_crv(&pcrvB);
      if (dropped) ++*dropped;
    }
    seg = seg->next;
  } while (seg && seg != segs->pseg0);
  return made;
}

nu_spline* nu_xss_fit_bs_to_spsp(nu_surface* srfA, nu_surface* srfB, nu_biply* bezA, nu_biply* bezB, nu_xssd* p0,
                                 nu_xssd* pn, double ftol, int refine, int use_patches, int* err)
{
  *err = 0;
  if (!p0 || p0 == pn) return nullptr;
  nu_surface* powA = nu_pow_biply(bezA);
  nu_surface* powB = nu_pow_biply(bezB);
  // Missing power forms matter only when they are to be evaluated; the direct fit goes on without
  // them.
  if (use_patches && (!powA || !powB)) return nullptr;
  SurfaceRecord A, B;
  A.init(use_patches ? powA : srfA, false);
  B.init(use_patches ? powB : srfB, false);
  nu_spline* bs = nullptr;
  if (!fitStretches(&A.data, &B.data, p0, pn, ftol, refine, &bs, err)) {
    // Frees the spline that earlier stretches may have built before the failure.
    nu_db_bs(&bs);
    return nullptr;
  }
  return bs;
}

nu_curve* nu_xss_fit_cvseg(nu_Hspsp* H, double ftol, nu_xss_ptseg* seg, int refine, int* err, int* dropped)
{
  *err = 0;
  if (!seg || !seg->xssd0 || seg->xssd0 == seg->xssd1) return nullptr;
  nu_spline* first = nullptr;
  for (nu_xssd* p = seg->xssd0;;) {
    nu_xssd* q = runEnd(p, seg);
    if (q == p) break;
    nu_biply *bezA = nullptr, *bezB = nullptr;
    nu_spline* bs = nullptr;
    if (runLeaves(H, p, &bezA, &bezB)) {
      bs = nu_xss_fit_bs_to_spsp(H->srfA, H->srfB, bezA, bezB, p, q, ftol, refine, 0, err);
      // The patches are a second attempt, made only when the direct fit gave neither a spline nor
      // an error. An error status ends the walk at once.
      if (!*err && !bs) bs = nu_xss_fit_bs_to_spsp(H->srfA, H->srfB, bezA, bezB, p, q, ftol, refine, 1, err);
    }
    if (*err) {
      nu_db_bs(&bs);
      break;
    }
    if (!bs) {
      if (dropped) ++*dropped;
    } else if (!first) {
      first = bs;
    } else {
      nu_bs_app_bsl(first, bs);
    }
    if (q == seg->xssd1 || !q->next || q->next == seg->xssd0) break;
    p = q->next;
  }
  // An error also discards the runs already fitted; the whole spline chain is freed, not just its
  // head.
  if (*err || !first) {
    if (first) nu_db_bs_loop(&first);
    return nullptr;
  }
  nu_curve* crv = nu_crv_bs(first);
  finishCurve(crv);
  return crv;
}

int nu_xss_fit_crv_segs(nu_Hspsp* H, nu_xss_header* segs, int refine, int* err, int* dropped)
{
  *err = 0;
  if (dropped) *dropped = 0;
  if (!segs->pseg0) return 0;
  const double ftol = segs->ftol;
  segs->cseg0 = nullptr;
  const FormsHeld closed(H->srfA, H->srfB, 2, 1);
  int made = 0;
  nu_xss_ptseg* seg = segs->pseg0;
  do {
    int skipped = 0;
    nu_curve* crv = nu_xss_fit_cvseg(H, ftol, seg, refine, err, &skipped);
    if (*err) break;
    // A segment without a curve counts once, however many runs it lost: two failed runs out of two
    // add 1, while one failed run out of three also adds 1 but keeps the curve. A segment that
    // ends in an error is not counted, as the loop has already stopped.
    if (dropped) *dropped += crv ? skipped : 1;
    if (crv) {
      nu_xss_crvseg* c = nu_bld_xss_crvseg(segs->cseg0, seg->xssd0->V_id, seg->xssd1->V_id, O(crv), nullptr,
                                            nullptr, seg->xssd0->ss_tan, seg->xssd1->ss_tan, seg->lhsA, seg->rhsA,
                                            seg->lhsB, seg->rhsB);
      if (!segs->cseg0) segs->cseg0 = c;
      ++made;
    }
    seg = seg->next;
  } while (seg && seg != segs->pseg0);
  return made;
}
