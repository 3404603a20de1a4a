/*
 * Turns the intersection points of a face pair into trimmed point segments, and those into paired
 * edge curves. nu_xff_psegs converts the pair's points, merges them into the traced segments, has
 * nu_xff_psegs_cut keep the pieces inside both faces, and settles the domain side of pieces that
 * run along one; nu_xff_te_psegs then fits curves to the pieces. The steps share the segment ring
 * and the s_e_i codes of its points: merging sets -3 where a piece begins and 3 where one ends,
 * and cutting reads them. So merging has to be complete before cutting, and cutting before
 * fitting.
 */
#include "nurbs/brep/face_pair_segments.h"

#include "nurbs/brep/face_pair_points.h"
#include "nurbs/brep/point_classification.h"
#include "nurbs/brep/straight_face_pairs.h"
#include "nurbs/cci/face_quad_data.h"
#include "nurbs/cci/working_records.h"
#include "nurbs/core/bezier_roots.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_link.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/curve_merging.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/ray_helpers.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/project/quad_fitting.h"
#include "nurbs/project/surface_spans.h"
#include "nurbs/ssi/bispan_trees.h"
#include "nurbs/ssi/common_point_iteration.h"
#include "nurbs/ssi/segment_chain_fitting.h"
#include "nurbs/ssi/point_data.h"
#include "nurbs/ssi/point_rings.h"
#include "nurbs/ssi/point_segments.h"
#include "nurbs/ssi/segment_edges.h"
#include "nurbs/ssi/span_pair_placement.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

// ---- walking the segments ---------------------------------------------------

// Calls fn(seg, point) for every point of every segment in ring order until
// it returns true; returns that pair's point (null when none).
template <class Fn>
nu_xssd* findPoint(nu_xss_header* segs, nu_xss_ptseg** segOut, Fn fn)
{
  // Either ring may be closed or end in null. A callback that keeps returning false turns the
  // search into a visit of every point, as bestPlace and nearestLikePoint use it. The callback
  // must not unlink its point, since next is read afterwards.
  if (nu_xss_ptseg* seg = segs ? segs->pseg0 : nullptr) do {
      if (nu_xssd* p = seg->xssd0) do {
          if (fn(seg, p)) {
            if (segOut) *segOut = seg;
            return p;
          }
          p = p->next;
        } while (p && p != seg->xssd0);
      seg = seg->next;
    } while (seg && seg != segs->pseg0);
  return nullptr;
}

bool sameTangentAndPlace(const nu_xssd* p, const nu_xssd* x, double cosine, double dist)
{
  return nu_v_dot(p->dV, x->dV, 3) > cosine && nu_v_dist(p->V, x->V, 3) < dist;
}

// ---- converting ---------------------------------------------------------------

void fillSurfaceData(nu_surface* srf, const double* uv, const double* duv, double sign, nu_xss_pdat* pd)
{
  // The span lookup leaves its result in srf->node, so it is copied before another lookup on the
  // same surface replaces it.
  nu_find_snode(uv[0], uv[1], srf);
  pd->node = srf->node;
  pd->pV[0] = uv[0], pd->pV[1] = uv[1];
  pd->dpV[0] = sign * duv[0], pd->dpV[1] = sign * duv[1];
}

// ---- merging ------------------------------------------------------------------

nu_spAspB* bispanOf(const nu_xssd* p) { return p ? p->spAspB : nullptr; }

// The point must already be out of its segment ring; linked to itself, it is all that the list
// deletion can reach.
void freePoint(nu_xssd** x)
{
  (*x)->next = (*x)->prev = *x;
  nu_db_xssdl(x);
}

// The crossing parameters of the cubic Bezier arc from p to q (end
// tangents, a third of the chord c) with the plane through X normal to T.
int arcCrossings(const double* B, const double* X, const double* T, double* roots)
{
  // The four values are the Bezier coefficients of the signed distance from the plane along T, so
  // their roots are the arc's crossings. Values -1, 0, 1, 2 rise linearly and give one root at
  // 1/3. A cubic can have three, which sizes the caller's array.
  double f[4];
  for (int i = 0; i < 4; ++i) {
    double d[3];
    nu_V_AmB(B + 3 * i, X, d, 3);
    f[i] = nu_v_dot(d, T, 3);
  }
  return nu_Bez_zero(f, 3, 0.0, 1, 1.0, 1, roots);
}

void deCasteljau(const double* B, double s, double* out)
{
  double w[12];
  for (int i = 0; i < 12; ++i) w[i] = B[i];
  for (int level = 3; level > 0; --level)
    for (int i = 0; i < level; ++i)
      for (int k = 0; k < 3; ++k) w[3 * i + k] = (1 - s) * w[3 * i + k] + s * w[3 * (i + 1) + k];
  for (int k = 0; k < 3; ++k) out[k] = w[k];
}

// How far the arc from p to q may pass from x: twice the arc's deviation
// at its middle from the common point of the surfaces there (the chord c
// when that point is not found), at least tol.
double allowedDistance(nu_Hspsp* H, const nu_xssd* p, const nu_xssd* q, const double* B, double c, double tol)
{
  double d = c;
  double M[3], uvA[2], uvB[2], PA[3], PB[3], dist = 0;
  deCasteljau(B, 0.5, M);
  // The mean of the end parameters starts the iteration, which replaces PA by the common point it
  // finds. If an evaluation or the iteration fails, d stays at the chord c.
  for (int k = 0; k < 2; ++k) {
    uvA[k] = 0.5 * (p->pdA.pV[k] + q->pdA.pV[k]);
    uvB[k] = 0.5 * (p->pdB.pV[k] + q->pdB.pV[k]);
  }
  if (H && H->srfA && H->srfB && nu_eval2_0(uvA[0], uvA[1], O(H->srfA), PA) == 0 &&
      nu_eval2_0(uvB[0], uvB[1], O(H->srfB), PB) == 0 &&
      nu_uvuv_to_ss_it(H->srfA, H->srfB, uvA, uvB, PA, PB, uvA, uvB, PA, PB, &dist) > 0)
    d = 2 * nu_v_dist(M, PA, 3);
  return d < tol ? tol : d;
}

// The point after which x fits best (null: none).
nu_xssd* bestPlace(nu_xss_header* segs, nu_Hspsp* H, const nu_xssd* x, double tol)
{
  nu_xssd* best = nullptr;
  double bestDist = 0;
  findPoint(segs, nullptr, [&](nu_xss_ptseg* seg, nu_xssd* p) {
    // The last point has no arc after it; following next from there would join the segment's end
    // to its start.
    if (p == seg->xssd1) return false;
    const nu_xssd* q = p->next;
    const double c = nu_v_dist(p->V, q->V, 3);
    if (c <= 0.01 * NU_tol_dist) return false;
    double B[12];
    for (int k = 0; k < 3; ++k) {
      B[k] = p->V[k];
      B[3 + k] = p->V[k] + c / 3 * p->dV[k];
      B[6 + k] = q->V[k] - c / 3 * q->dV[k];
      B[9 + k] = q->V[k];
    }
    double roots[3];
    const int n = arcCrossings(B, x->V, x->dV, roots);
    if (n == 0) return false;
    const double d = allowedDistance(H, p, q, B, c, tol);
    for (int i = 0; i < n; ++i) {
      double C[3];
      deCasteljau(B, roots[i], C);
      const double e = nu_v_dist(C, x->V, 3);
      if (e < d && (!best || e < bestDist)) best = p, bestDist = e;
    }
    return false;
  });
  return best;
}

// Moves x into the bispan it was given, over the two span patches.
void placeInBispan(nu_Hspsp* H, nu_xssd* x, double tol, int* status)
{
  // The A span is held by the pair's owner, the B span by the pair itself. When a leaf or patch is
  // missing, the point keeps its position and no failure is reported.
  nu_spAspB* pair = x->spAspB;
  if (!H || !pair || !pair->owner) return;
  nu_xss_node *leafA = nullptr, *leafB = nullptr;
  nu_xss_tree_find_Anode(H->treeA, pair->owner->snodeA, &leafA);
  nu_xss_tree_find_Anode(H->treeB, pair->snodeB, &leafB);
  if (!leafA || !leafB || !leafA->biply || !leafB->biply) return;
  nu_surface* patchA = nu_Bez_biply(leafA->biply);
  nu_surface* patchB = nu_Bez_biply(leafB->biply);
  if (patchA && patchB) nu_xssd_adj_to_spsp(H->srfA, H->srfB, patchA, patchB, x, pair, tol, status);
}

// Side -1 marks a crossing where a piece begins, code -3; another side gives 3, where one ends.
int boundaryCode(const nu_xssd* x) { return nu_q_xssd_soe(x) == -1 ? -3 : 3; }

// The nearest point closer than 1.0 of code -2..2 with x's side and a
// tangent within 0.999 of x's.
nu_xssd* nearestLikePoint(nu_xss_header* segs, const nu_xssd* x)
{
  nu_xssd* best = nullptr;
  double bestDist = 1.0;
  const int side = nu_q_xssd_soe(x);
  findPoint(segs, nullptr, [&](nu_xss_ptseg*, nu_xssd* p) {
    const double d = nu_v_dist(p->V, x->V, 3);
    if (p->s_e_i >= -2 && p->s_e_i <= 2 && nu_q_xssd_soe(p) == side && nu_v_dot(p->dV, x->dV, 3) > 0.999 &&
        d < bestDist)
      best = p, bestDist = d;
    return false;
  });
  return best;
}

// The target's s_e_i, ss_tan, spAspB and surface nodes stay as they were, so the point keeps its
// role in the segment and takes over only place, directions and id.
void takeData(const nu_xssd* from, nu_xssd* to)
{
  to->V_id = from->V_id;
  nu_V_copy(from->V, to->V, 3);
  nu_V_copy(from->dV, to->dV, 3);
  for (auto [f, t] : {std::pair{&from->pdA, &to->pdA}, std::pair{&from->pdB, &to->pdB}}) {
    t->pV[0] = f->pV[0], t->pV[1] = f->pV[1];
    t->dpV[0] = f->dpV[0], t->dpV[1] = f->dpV[1];
  }
}

// ---- cutting ------------------------------------------------------------------

bool insideFace(nu_face* face, const double* uv)
{
  // The code starts at 0, so a classification that sets nothing counts as outside.
  int code = 0;
  nu_act_pt_face(face, uv, NU_tol_dist, &code, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  return code >= 2;
}

bool insideBoth(nu_face* A, nu_face* B, const nu_xssd* p) { return insideFace(A, p->pdA.pV) && insideFace(B, p->pdB.pV); }

int pointCount(const nu_xss_ptseg* seg)
{
  int n = 0;
  if (const nu_xssd* p = seg->xssd0) do ++n, p = p->next;
    while (p && p != seg->xssd0);
  return n;
}

// An evaluation record of one surface with its own slots and, when given,
// a parameter box (lower, upper (u, v)) in its extra slot.
struct SurfaceSlots {
  double uv[2] = {}, P[3] = {}, Pu[3] = {}, Pv[3] = {}, N[3] = {};
  double lo[2] = {}, hi[2] = {};
  const double* box[2] = {lo, hi};
  nu_spts1 table{};
  // This record holds pointers into the object's own arrays, so the object must outlive each use
  // of it and cannot be copied.
  nu_srfdat data{};

  // With boxed set, the box is srf's domain.
  SurfaceSlots(nu_surface* srf, bool boxed)
  {
    double dom[4];
    void* extra = nullptr;
    if (boxed && nu_domain(O(srf), dom) == 0) {
      lo[0] = dom[0], lo[1] = dom[1], hi[0] = dom[2], hi[1] = dom[3];
      extra = box;
    }
    nu_set_srfdat(srf, uv, P, Pu, Pv, N, nu_init_spts1(&table), extra, &data);
    if (srf->stype == NU_PLANE) nu_srfd_init_pl(&data);
  }
  SurfaceSlots(const SurfaceSlots&) = delete;
  SurfaceSlots& operator=(const SurfaceSlots&) = delete;
};

// The middle of a segment of two points on both surfaces, from the quad of
// its end tangents: 1 with the middle's uv on A and B; 0 when it cannot be
// found (*status on a failing direction).
int twoPointMiddle(nu_Hspsp* H, nu_xssd* p, nu_xssd* q, double* uvA, double* uvB, int* status)
{
  if (!H || !H->srfA || !H->srfB) return 0;
  double X1[3], X2[3], Q[3], N[3];
  const int mode = nu_quad_rayray(p->V, p->dV, q->V, q->dV, X1, X2);
  if (!nu_pln_quad_midchd(p->V, X1, X2, q->V, mode, Q, N)) return 0;
  double Pm[3], Tm[3], duvA[2], duvB[2], t0 = 0, tm = 0, t1 = 1;
  nu_fqd quad{};
  nu_fqd_init(Pm, Tm, uvA, duvA, uvB, duvB, &t0, &tm, &t1, &quad);
  nu_fqd_upd(p, q, &quad);
  SurfaceSlots A(H->srfA, false), B(H->srfB, false);
  return nu_fqd_Qm_set(Q, N, &A.data, &B.data, &quad, status);
}

// Whether a segment without piece survives whole: no crossing inside it
// and its middle inside both faces.
bool keptWhole(nu_face* A, nu_face* B, nu_Hspsp* H, nu_xss_ptseg* seg, int* status)
{
  for (nu_xssd* p = seg->xssd0->next; p && p != seg->xssd1 && p != seg->xssd0; p = p->next)
    if (p->s_e_i == 3 || p->s_e_i == -3) return false;
  // Two points have none between them to test, so a middle is computed. Otherwise the point n / 2
  // steps from the start stands for the whole segment, the third of five.
  const int n = pointCount(seg);
  if (n == 2) {
    double uvA[2], uvB[2];
    if (!twoPointMiddle(H, seg->xssd0, seg->xssd1, uvA, uvB, status)) return false;
    return insideFace(A, uvA) && insideFace(B, uvB);
  }
  nu_xssd* m = seg->xssd0;
  for (int i = 0; i < n / 2; ++i) m = m->next;
  return insideBoth(A, B, m);
}

// A closed loop turns to start at its first crossing of code -3.
void turnLoop(nu_xss_ptseg* seg)
{
  nu_xssd* f = seg->xssd0;
  nu_xssd* l = seg->xssd1;
  // Only a loop without tangent ends, with codes -1 and 1 there and one common id, is turned.
  // Codes -1, 3, 0, -3, 1 become -3, 1, -1, 3, 0, so a piece that runs over the old seam is found
  // in one pass. Without a -3 nothing changes.
  if (f->s_e_i != -1 || l->s_e_i != 1 || f->ss_tan || l->ss_tan || f->V_id != l->V_id) return;
  nu_xssd* p = f;
  do {
    if (p->s_e_i == -3) {
      seg->xssd0 = p, seg->xssd1 = p->prev;
      return;
    }
    p = p->next;
  } while (p && p != f);
}

// ---- fitting ------------------------------------------------------------------

// Periodic directions of both surfaces marked closed for the fit and put
// back after it.
class ClosedForFit {
 public:
  ClosedForFit(nu_surface* A, nu_surface* B) : srf_{A, B}
  {
    for (int s = 0; s < 2; ++s) {
      form_[s][0] = srf_[s]->formu, form_[s][1] = srf_[s]->formv;
      if (srf_[s]->formu == 2) srf_[s]->formu = 1;
      if (srf_[s]->formv == 2) srf_[s]->formv = 1;
    }
  }
  ~ClosedForFit()
  {
    for (int s = 0; s < 2; ++s) srf_[s]->formu = form_[s][0], srf_[s]->formv = form_[s][1];
  }
  ClosedForFit(const ClosedForFit&) = delete;
  ClosedForFit& operator=(const ClosedForFit&) = delete;

 private:
  nu_surface* srf_[2];
  int form_[2][2];
};

nu_snode* spanA(const nu_xssd* p) { return p->spAspB && p->spAspB->owner ? p->spAspB->owner->snodeA : nullptr; }
nu_snode* spanB(const nu_xssd* p) { return p->spAspB ? p->spAspB->snodeB : nullptr; }

bool sameBispan(const nu_xssd* p, const nu_xssd* q)
{
  // Points without an A span match nothing, not even each other, so each forms a run of its own
  // and fitSegment gives up on the segment.
  return spanA(p) && spanA(p) == spanA(q) && spanB(p) == spanB(q);
}

// The three curves of one segment gathered run by run, with their errors.
struct Piece {
  nu_curve* crv[3] = {nullptr, nullptr, nullptr};
  double err[3] = {0, 0, 0};

  // The run's curves pass to the piece and the caller's pointers are cleared, so they have one
  // owner. The errors keep the largest value over the runs, not the sum.
  void add(nu_curve* run[3], const double runErr[3])
  {
    for (int i = 0; i < 3; ++i) {
      if (!crv[i]) {
        crv[i] = run[i];
      } else {
        nu_crv_combine(crv[i], run[i]);
        nu_db_crv(&run[i]);
      }
      if (runErr[i] > err[i]) err[i] = runErr[i];
      run[i] = nullptr;
    }
  }
  void drop()
  {
    for (nu_curve*& c : crv) nu_db_crv(&c);
  }
};

// One run over the whole surfaces (boxes their domains), else over the two
// span patches; false when both fail.
bool fitRun(nu_Hspsp* H, double ftol, nu_xssd* first, nu_xssd* last, Piece* piece)
{
  nu_curve* run[3] = {nullptr, nullptr, nullptr};
  double err[3] = {0, 0, 0};
  {
    SurfaceSlots A(H->srfA, true), B(H->srfB, true);
    if (nu_xff_fit_piece(&A.data, &B.data, nullptr, nullptr, ftol, first, last, &run[0], &run[1], &run[2], &err[0],
                         &err[1], &err[2]) == 1 &&
        run[0]) {
      piece->add(run, err);
      return true;
    }
  }
  // Looking up the patches from the first point is enough, because fitSegment puts only points of
  // one bispan into a run.
  nu_xss_node *leafA = nullptr, *leafB = nullptr;
  nu_xss_tree_find_Anode(H->treeA, spanA(first), &leafA);
  nu_xss_tree_find_Anode(H->treeB, spanB(first), &leafB);
  nu_surface* patchA = leafA && leafA->biply ? nu_Bez_biply(leafA->biply) : nullptr;
  nu_surface* patchB = leafB && leafB->biply ? nu_Bez_biply(leafB->biply) : nullptr;
  if (!patchA || !patchB) return false;
  SurfaceSlots A(patchA, true), B(patchB, true);
  if (nu_xff_fit_piece(&A.data, &B.data, nullptr, nullptr, ftol, first, last, &run[0], &run[1], &run[2], &err[0],
                       &err[1], &err[2]) != 1 ||
      !run[0]) {
    for (nu_curve*& c : run) nu_db_crv(&c);
    return false;
  }
  piece->add(run, err);
  return true;
}

// Every run of the segment fitted into one piece; false (nothing kept)
// when a run has one point or cannot be fitted.
bool fitSegment(nu_Hspsp* H, double ftol, nu_xss_ptseg* seg, Piece* piece)
{
  if (!seg->xssd0 || seg->xssd0 == seg->xssd1) return false;
  for (nu_xssd* p = seg->xssd0;;) {
    // A run ends where the bispan changes, and the next one starts at the following point, not at
    // a shared one. Spans s, s, t, t give two runs; s, s, t leaves a last run of one point, which
    // drops the whole segment.
    nu_xssd* q = p;
    while (q != seg->xssd1 && q->next != seg->xssd0 && sameBispan(q, q->next)) q = q->next;
    if (q == p || !fitRun(H, ftol, p, q, piece)) {
      piece->drop();
      return false;
    }
    if (q == seg->xssd1 || q->next == seg->xssd0) return true;
    p = q->next;
  }
}

// One spline for the whole curve, the splines merged where they meet, the
// curve starting at t0 and its form recomputed.
nu_curve* finished(nu_curve* crv, double t0)
{
  // The curve passed in may be deleted here, so the caller must store the result in its place. If
  // nu_bs_crv gives nothing, the original goes on with its several splines.
  if (crv->bs0 && crv->bs0->next != crv->bs0) {
    nu_spline* bs = nu_bs_crv(crv);
    if (bs) {
      nu_db_crv(&crv);
      crv = nu_crv_bs(bs);
    }
  }
  nu_crv_bs_merge(t0, crv);
  nu_set_form_crv(crv);
  return crv;
}

}  // namespace

nu_xssd* nu_xff_ff_to_ss(nu_face* A, nu_face* B, const nu_ffxd* f)
{
  if (!A || !B || !f || !A->srf || !B->srf) return nullptr;
  // When the flipnorm flags differ, the direction of travel is reversed: P and both uv stay, while
  // dir, both duv and kind change sign, so a kind of 3 becomes s_e_i -3.
  const double s = A->flipnorm != B->flipnorm ? -1.0 : 1.0;
  nu_xssd x{};
  x.V_id = f->vid_a;
  x.ss_tan = f->ptype;
  x.s_e_i = s < 0 ? -f->kind : f->kind;
  for (int k = 0; k < 3; ++k) x.V[k] = f->P[k], x.dV[k] = s * f->dir[k];
  fillSurfaceData(A->srf, f->uv_a, f->duv_a, s, &x.pdA);
  fillSurfaceData(B->srf, f->uv_b, f->duv_b, s, &x.pdB);
  x.next = x.prev = &x;
  return nu_xssd_copy(&x);
}

int nu_xff_f_eq_xssd(nu_xss_header* segs, nu_xssd* x, nu_xss_ptseg** seg, nu_xssd** existing)
{
  *seg = nullptr, *existing = nullptr;
  if (!x) return 0;
  const int side = nu_q_xssd_soe(x);
  // A point of code -2 to 2 on the same side is looked for first and gives 1. Only then does a
  // crossing of code 3 or -3 on the opposite side give -1, the case where one piece ends as
  // another begins.
  nu_xssd* p = findPoint(segs, seg, [&](nu_xss_ptseg*, nu_xssd* q) {
    return q->s_e_i >= -2 && q->s_e_i <= 2 && nu_q_xssd_soe(q) == side &&
           sameTangentAndPlace(q, x, 0.99999, NU_tol_dist);
  });
  if (p) {
    *existing = p;
    return 1;
  }
  p = findPoint(segs, seg, [&](nu_xss_ptseg*, nu_xssd* q) {
    return (q->s_e_i == 3 || q->s_e_i == -3) && nu_q_xssd_soe(q) == -side &&
           sameTangentAndPlace(q, x, 0.99999, NU_tol_dist);
  });
  if (p) {
    *existing = p;
    return -1;
  }
  *seg = nullptr;
  return 0;
}

// On 1, *x is a point of the segments: the one passed in, now linked, or an existing one that
// stands for it after the original was freed. On 0 with *status unset the caller still owns *x;
// with *status set the point may already be linked and must not be freed.
int nu_xff_mrg_xssd(nu_xss_header* segs, nu_Hspsp* H, nu_xssd** x, double tol, int* status)
{
  if (!x || !*x || !segs) return 0;
  nu_xssd* n = *x;
  nu_xss_ptseg* seg = nullptr;
  nu_xssd* e = nullptr;
  const int eq = nu_xff_f_eq_xssd(segs, n, &seg, &e);
  if (eq == 1) {
    e->s_e_i = boundaryCode(e);
    e->V_id = n->V_id;
    freePoint(x);
    *x = e;
    return 1;
  }
  if (eq == -1) {
    // Here e begins a piece, so the new end goes in front of it and the ring reads 3, -3; in the
    // other branch the new start goes behind e, with the same order of codes. The bispan comes
    // from the neighbour on n's own side, and the segment's first or last point moves when n is
    // put beyond it.
    if (nu_q_xssd_soe(e) == -1) {
      n->s_e_i = 3;
      nu_ring::linkBetween(n, e, e->prev);
      n->spAspB = bispanOf(n->prev);
      if (seg->xssd0 == e) seg->xssd0 = n;
    } else {
      n->s_e_i = -3;
      nu_ring::linkBetween(n, e->next, e);
      n->spAspB = bispanOf(n->next);
      if (seg->xssd1 == e) seg->xssd1 = n;
    }
    return 1;
  }
  if (nu_xssd* p = bestPlace(segs, H, n, tol)) {
    n->s_e_i = boundaryCode(n);
    // The bispan is read before linking, because afterwards p->next is n itself.
    n->spAspB = bispanOf(p->next);
    nu_ring::linkBetween(n, p->next, p);
    placeInBispan(H, n, tol, status);
    return *status ? 0 : 1;
  }
  // With no arc to hold it, n gives its data to the nearest similar point. That point keeps its
  // own code, so no crossing of code 3 or -3 is added.
  if (nu_xssd* p = nearestLikePoint(segs, n)) {
    takeData(n, p);
    freePoint(x);
    *x = p;
    return 1;
  }
  return 0;
}

// Returns 0 on success, also when no segment survives the cut, 1 for null input or a point that
// cannot be converted, and 3 when a later step fails.
int nu_xff_psegs(nu_fAfBxd* pair, nu_xss_header* segs, nu_Hspsp* H, double tol, int* status)
{
  if (!pair || !segs) return 1;
  nu_face* A = pair->faceA;
  nu_face* B = pair->faceB;
  if (nu_ffxd* f = pair->points) do {
      nu_xssd* x = nu_xff_ff_to_ss(A, B, f);
      if (!x) return 1;
      const int merged = nu_xff_mrg_xssd(segs, H, &x, tol, status);
      // On a status the point may already be linked into a segment.
      if (*status) return 3;
      if (!merged && x) freePoint(&x);
      f = f->next;
    } while (f && f != pair->points);

  if (!nu_xff_psegs_cut(A, B, segs, status) || *status) return 3;
  if (!segs->pseg0) return 0;

  const bool flipped = A->flipnorm != B->flipnorm;
  nu_xss_ptseg* seg = segs->pseg0;
  do {
    int edge[2] = {-1, -1};
    nu_ptseg_on_edge(H->srfA, H->srfB, seg, &edge[0], &edge[1], status);
    if (*status) return 3;
    if (edge[0] != -1 || edge[1] != -1) {
      double dir[3];
      nu_V_copy(seg->xssd0->dV, dir, 3);
      // The pair's points still have their unflipped directions and kinds, so the sign change of
      // nu_xff_ff_to_ss is undone for the search: a start of code -3 came from kind 3 when the
      // flags differ.
      if (flipped) nu_V_neg(dir, dir, 3);
      const nu_ffxd* f = nu_ffxd_find_dV(seg->xssd0->V_id, flipped ? 1 : -1, dir, pair->points, NU_tol_ortho);
      for (int s = 0; f && s < 2; ++s) {
        if (edge[s] == -1) continue;
        nu_surface* srf = s == 0 ? H->srfA : H->srfB;
        const double* uv = s == 0 ? f->uv_a : f->uv_b;
        const double* duv = s == 0 ? f->duv_a : f->duv_b;
        double dom[4];
        if (nu_domain(O(srf), dom) != 0) continue;
        // A direction mainly in u runs along a side of constant v, 0 or 2, otherwise along 3 or 1.
        // On the domain [0, 1] by [0, 1], uv (0.5, 0.9) with duv (1, 0) gives side 2.
        const int nearest = std::fabs(duv[0]) > 0.5 ? (uv[1] - dom[1] < dom[3] - uv[1] ? 0 : 2)
                                                     : (uv[0] - dom[0] < dom[2] - uv[0] ? 3 : 1);
        // Equal parity means the same or the opposite side: side 0 can become 2, but not 1 or 3.
        if (nearest % 2 == edge[s] % 2) nu_pseg_to_e_no(H, seg, s, nearest);
      }
    }
    seg = seg->next;
  } while (seg && seg != segs->pseg0);
  return 0;
}

int nu_xff_find_pseg(nu_face* A, nu_face* B, nu_xss_ptseg* seg, nu_xssd** cursor, nu_xssd** start, nu_xssd** end,
                     int* status)
{
  (void)status;
  *start = *end = nullptr;
  if (!seg || !cursor || !*cursor) return 0;
  // A piece starts at a -3 crossing or at a tangent -2 point inside both faces, and ends at the
  // first 3, or tangent 2 point inside both, after it. Further starts in between are passed over.
  // The cursor moves only on success, to the point after the end, or to null when the piece ends
  // the segment.
  nu_xssd* p = *cursor;
  for (;;) {
    if (p->s_e_i == -3 || (p->s_e_i == -2 && p->ss_tan && insideBoth(A, B, p))) break;
    if (p == seg->xssd1) return 0;
    p = p->next;
    if (!p || p == seg->xssd0) return 0;
  }
  nu_xssd* q = p;
  for (;;) {
    if (q == seg->xssd1) return 0;
    q = q->next;
    if (!q || q == seg->xssd0) return 0;
    if (q->s_e_i == 3 || (q->s_e_i == 2 && q->ss_tan && insideBoth(A, B, q))) break;
  }
  *start = p, *end = q;
  *cursor = q == seg->xssd1 ? nullptr : q->next;
  return 1;
}

int nu_xff_psegs_cut(nu_face* A, nu_face* B, nu_xss_header* segs, int* status)
{
  if (!segs || !segs->pseg0) return 1;
  nu_xss_ptseg* kept = nullptr;
  // Working from a list of the segments: pieces and whole segments leave
  // the old ring as they are taken.
  std::vector<nu_xss_ptseg*> old;
  nu_xss_ptseg* s = segs->pseg0;
  do old.push_back(s), s = s->next;
  while (s && s != segs->pseg0);

  nu_Hspsp H{};
  H.srfA = A ? A->srf : nullptr;
  H.srfB = B ? B->srf : nullptr;
  for (nu_xss_ptseg* seg : old) {
    if (!seg->xssd0) continue;
    turnLoop(seg);
    // The pieces are all found before the first is extracted, because extraction relinks the ring
    // that the search walks.
    std::vector<std::pair<nu_xssd*, nu_xssd*>> pieces;
    nu_xssd* cursor = seg->xssd0;
    nu_xssd *start = nullptr, *end = nullptr;
    while (cursor && nu_xff_find_pseg(A, B, seg, &cursor, &start, &end, status)) pieces.push_back({start, end});
    if (*status) {
      nu_db_xss_ptsegl(&kept);
      return 0;
    }
    if (!pieces.empty()) {
      for (auto [f, l] : pieces) {
        nu_xssd_extract(&seg->xssd0, f, l);
        nu_xssdl_add_to_xss_segs(&kept, f);
      }
      // The old last point may have gone into a piece, so the end is taken anew from the ring.
      seg->xssd1 = seg->xssd0 ? seg->xssd0->prev : nullptr;
      continue;
    }
    const bool whole = keptWhole(A, B, &H, seg, status);
    if (*status) {
      nu_db_xss_ptsegl(&kept);
      return 0;
    }
    if (whole) {
      nu_pseg_extract(seg, &segs->pseg0);
      nu_pseg_insert(seg, &kept);
    }
  }
  // Points that went into no piece or whole segment are freed with the old ring before the kept
  // ring takes its place.
  nu_db_xss_ptsegl(&segs->pseg0);
  segs->pseg0 = kept;
  return 1;
}

int nu_xff_te_psegs(nu_face* A, nu_face* B, nu_Hspsp* H, nu_xss_header* segs, nu_tedl** ringA, nu_tedl** ringB,
                    int* status)
{
  (void)A, (void)B, (void)status;
  if (!H || !segs || !segs->pseg0 || !H->srfA || !H->srfB) return 0;
  int made = 0;
  std::vector<nu_tedl*> made_pieces;
  {
    const ClosedForFit closed(H->srfA, H->srfB);
    nu_xss_ptseg* seg = segs->pseg0;
    do {
      Piece piece;
      // A segment that cannot be fitted is passed over without a status, so the count returned may
      // be below the number of segments.
      if (fitSegment(H, segs->ftol, seg, &piece)) {
        const double eTol = piece.err[0];
        // The last record before the append is remembered, since the new one is found as its next,
        // or as the ring's head when the ring was empty.
        nu_tedl* tail = *ringA ? (*ringA)->prev : nullptr;
        nu_tedl_app_piece(piece.crv[0], piece.crv[1], eTol, piece.err[1], piece.crv[2], eTol, piece.err[2], 0,
                          seg->xssd0->V_id, seg->xssd1->V_id, seg->xssd0->ss_tan, seg->xssd1->ss_tan, 1, -1, -1, 1,
                          ringA, ringB);
        made_pieces.push_back(tail ? tail->next : *ringA);
        ++made;
      }
      seg = seg->next;
    } while (seg && seg != segs->pseg0);
  }
  // Each piece's curves start where its 3-D curve starts, as one spline
  // where the pieces of its runs meet.
  for (nu_tedl* a : made_pieces) {
    nu_tedge* TA = a->tedge;
    nu_tedge* TB = TA->twin;
    double dom[2] = {0, 0};
    nu_domain(TA->edge, dom);
    TA->edge = O(finished(reinterpret_cast<nu_curve*>(TA->edge), dom[0]));
    // The domain is read again from the finished edge, so that both pedges start at the same
    // parameter as the curve they belong to.
    nu_domain(TA->edge, dom);
    TA->pedge = O(finished(reinterpret_cast<nu_curve*>(TA->pedge), dom[0]));
    if (TB) TB->pedge = O(finished(reinterpret_cast<nu_curve*>(TB->pedge), dom[0]));
  }
  return made;
}
