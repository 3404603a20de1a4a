// Splitting faces by curves: the curves are cut into pieces without kinks,
// the pieces become tedge lists clipped to the face, and the lists are
// inserted (tedge_list_insertion.cpp). Also the entries over face rings,
// curve-pair rings and curve lists, and the orientation of a closed 2-D
// curve found by splitting a plane with it.

#include "nurbs/brep/face_splitting.h"

#include "nurbs/project/seam_closest_points.h"
#include "nurbs/brep/curves_onto_faces.h"
#include "nurbs/brep/point_classification.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/brep/tedge_lists.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/core/predicates.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/curve_pairs.h"
#include "nurbs/surfaces/primitive_surfaces.h"
#include "nurbs/surfaces/surface_parameters.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

void dropCurve(nu_curve*& c)
{
  if (c) nu_db_crv(&c);
}

void zeroCounts(int* nfaces, int* nslots)
{
  if (nfaces) *nfaces = 0;
  if (nslots) *nslots = 0;
}

// ----- pieces -------------------------------------------------------------

// A (pcurve, 3-D curve) pair of copies, either null.
struct PiecePair {
  nu_curve* pc;
  nu_curve* c3;
};

// Pieces are cut and projected as clamped splines: a periodic spline's
// unclamped ends are given full multiplicity (the same curve and
// parameters, its form becoming closed).
nu_curve* clamped(nu_curve* crv)
{
  if (!crv) return nullptr;
  nu_spline* bs = crv->bs0;
  for (int k = 0; k < crv->nbs && bs; ++k, bs = bs->next)
    if (!nu_q_bs_mek(bs)) nu_bs_mek(bs, 0);
  nu_set_form_crv(crv);
  return crv;
}

nu_curve* splineAsCurve(nu_spline* bs)
{
  nu_ob* copy = nu_copy(O(bs));
  return copy ? clamped(nu_crv_bs(reinterpret_cast<nu_spline*>(copy))) : nullptr;
}

// The curves as pairs of pieces: whole copies, or, when either curve's
// splines do not join, spline for spline. false when the spline counts of
// such curves differ.
bool piecePairs(nu_curve* pcurve, nu_curve* curve3, std::vector<PiecePair>& out)
{
  const bool disjoint = (pcurve && nu_get_form_crv(pcurve) == -1) || (curve3 && nu_get_form_crv(curve3) == -1);
  if (!disjoint) {
    out.push_back({pcurve ? clamped(nu_crv_copy(pcurve, nullptr)) : nullptr,
                   curve3 ? clamped(nu_crv_copy(curve3, nullptr)) : nullptr});
    return true;
  }
  if (pcurve && curve3 && pcurve->nbs != curve3->nbs) return false;
  nu_spline* p = pcurve ? pcurve->bs0 : nullptr;
  nu_spline* c = curve3 ? curve3->bs0 : nullptr;
  const int n = pcurve ? pcurve->nbs : curve3->nbs;
  for (int k = 0; k < n; ++k) {
    out.push_back({p ? splineAsCurve(p) : nullptr, c ? splineAsCurve(c) : nullptr});
    if (p) p = p->next;
    if (c) c = c->next;
  }
  return true;
}

// ----- smooth pieces ------------------------------------------------------

// The distinct knot values of the curve where a kink may lie: inside each
// spline and at the joins between splines.
std::vector<double> kinkCandidates(nu_curve* crv)
{
  std::vector<double> out;
  std::vector<nu_spline*> splines;
  nu_spline* bs = crv->bs0;
  for (int k = 0; k < crv->nbs && bs; ++k, bs = bs->next) splines.push_back(bs);
  for (std::size_t k = 0; k < splines.size(); ++k) {
    nu_spline* s = splines[k];
    const double first = *s->node0->t;
    double last = first;
    for (nu_cnode* nd = s->node0->next; nd; nd = nd->next) {
      const double t = *nd->t;
      if (t > last + NU_tol_knot) {
        last = t;
        const bool curveEnd = nd == s->noden && k + 1 == splines.size();
        if (!curveEnd) out.push_back(t);
      }
      if (nd == s->noden) break;
    }
  }
  return out;
}

// The unit 3-D tangent of the curve at t from one side: a pcurve's tangent
// is mapped through the surface partials. Negative when it fails, else the
// evaluation's answer (0 smooth, 1 at a break).
int tangent3(nu_curve* crv, nu_surface* srf, bool mapped, double t, int side, double* T)
{
  double D[3] = {}, P[3] = {};
  const int r = nu_eval1_0tk(t, O(crv), side, P, D, nullptr);
  if (r < 0) return r;
  if (!mapped) {
    std::copy(D, D + 3, T);
    return r;
  }
  double S[3] = {}, Su[3] = {}, Sv[3] = {};
  if (nu_eval2_1(P[0], P[1], O(srf), S, Su, Sv) < 0) return -1;
  for (int k = 0; k < 3; ++k) T[k] = D[0] * Su[k] + D[1] * Sv[k];
  const double len = std::sqrt(nu_v_dot(T, T, 3));
  if (len <= NU_tol_mach10) return -1;
  for (int k = 0; k < 3; ++k) T[k] /= len;
  return r;
}

// The first knot of the reference curve where the piece has a kink (tangent
// directions more than 5 degrees apart, or a failed evaluation).
bool firstKink(nu_curve* ref, nu_surface* srf, bool mapped, double* at)
{
  const double cosLimit = std::cos(0.08726646259971647);
  for (double t : kinkCandidates(ref)) {
    double R[3] = {}, L[3] = {};
    const int right = tangent3(ref, srf, mapped, t, 1, R);
    if (right == 0) continue;
    if (right < 0 || tangent3(ref, srf, mapped, t, -1, L) < 0 || nu_v_dot(R, L, 3) < cosLimit) {
      *at = t;
      return true;
    }
  }
  return false;
}

// Cuts the pair at its kinks and appends the tedges of the smooth pieces
// to *list; takes over both curves. false with *status set when a cut or a
// conversion fails (the rest of the pair is dropped).
bool smoothPieces(nu_face* face, nu_curve* pc, nu_curve* c3, double tol, int proj, nu_tedl** list, int* status)
{
  while (pc || c3) {
    nu_curve* ref = c3 ? c3 : pc;
    double t = 0;
    if (!firstKink(ref, face->srf, !c3, &t)) {
      int st = 0;
      nu_tedl* ring = nu_pcrv_or_crv_to_tedls(face, pc, c3, tol, proj, &st);
      nu_tedl_join(list, ring);
      dropCurve(pc);
      dropCurve(c3);
      if (st == 0) return true;
      *status = st;
      return false;
    }
    double tp = t;
    bool ok = true;
    if (pc && c3) {
      double P[4] = {}, uv[2] = {};
      ok = nu_eval1_0(t, O(c3), P) >= 0 && jxw_clspt_srf(face->srf, P, 0, uv) >= 0 &&
           jxw_clspt_crv(O(pc), uv, 0, &tp) == 0;
    }
    nu_curve *pc1 = nullptr, *c31 = nullptr;
    if (ok && pc) {
      pc1 = nu_crv_div(pc, tp);
      ok = pc1 && pc1 != pc;
    }
    if (ok && c3) {
      c31 = nu_crv_div(c3, t);
      ok = c31 && c31 != c3;
    }
    if (!ok) {
      if (pc1 != pc) dropCurve(pc1);
      if (c31 != c3) dropCurve(c31);
      dropCurve(pc);
      dropCurve(c3);
      *status = 1;
      return false;
    }
    if (!smoothPieces(face, pc1, c31, tol, proj, list, status)) {
      dropCurve(pc);
      dropCurve(c3);
      return false;
    }
  }
  return true;
}

// ----- face rings ---------------------------------------------------------

// Takes the face out of its shell's ring (a ring of one afterwards) and
// remembers where it was.
struct RingPlace {
  nu_face* prev = nullptr;
  nu_face* next = nullptr;
  bool wasFirst = false;
  nu_shell* shell = nullptr;

  explicit RingPlace(nu_face* f)
  {
    shell = f->owner;
    if (f->next && f->next != f) {
      prev = f->prev;
      next = f->next;
      prev->next = next;
      next->prev = prev;
    }
    wasFirst = shell && shell->face == f;
    if (wasFirst && next) shell->face = next;
    f->next = f->prev = f;
  }

  // Links the ring of f back in at its old place, f first.
  void restore(nu_face* f)
  {
    if (next) {
      nu_face* last = f->prev;
      prev->next = f;
      f->prev = prev;
      last->next = next;
      next->prev = last;
    }
    if (wasFirst) shell->face = f;
  }
};

}  // namespace

int nu_f_split_t(nu_face* face, nu_curve* curve3, nu_curve* pcurve, int shrink, double tol, int proj, int* nfaces,
                 int* nslots, int* status)
{
  zeroCounts(nfaces, nslots);
  if (!face || (!curve3 && !pcurve)) return -1;
  std::vector<PiecePair> pairs;
  if (!piecePairs(pcurve, curve3, pairs)) return -1;
  nu_tedl* list = nullptr;
  int pieceStatus = 0;
  for (PiecePair& p : pairs) {
    if (p.pc)
      while (p.pc->dim > 2) nu_crv_dim_down(p.pc, p.pc->dim - 1);
    int st = 0;
    if (!smoothPieces(face, p.pc, p.c3, tol, proj, &list, &st) && pieceStatus == 0) pieceStatus = st;
  }
  int result = -1;
  if (list) {
    result = nu_f_split_tedl_t(face, tol, list, shrink, nfaces, nslots, status);
    nu_db_tedl(&list);
  }
  if (result != -2 && pieceStatus != 0) {
    // Pieces that could not be cut or converted are lost to the split: the
    // caller hears of it, the cuts of the other pieces stay.
    if (status) *status = pieceStatus;
    return -2;
  }
  return result;
}

int nu_f_split(nu_face* face, nu_curve* curve3, nu_curve* pcurve, double tol, int proj, int* nfaces, int* nslots,
               int* status)
{
  return nu_f_split_t(face, curve3, pcurve, 1, tol, proj, nfaces, nslots, status);
}

int nu_flist_split(nu_face* face, nu_curve* curve3, nu_curve* pcurve, double tol, int proj, int* nfaces, int* nslots,
                   int* status)
{
  zeroCounts(nfaces, nslots);
  int totalFaces = 0, totalSlots = 0;
  for (nu_face* f : nu_ring::members(face)) {
    int nf = 0, ns = 0, st = 0;
    nu_f_split_t(f, curve3, pcurve, 0, tol, proj, &nf, &ns, &st);
    totalFaces += nf;
    totalSlots += ns;
    if (nfaces) *nfaces = totalFaces;
    if (nslots) *nslots = totalSlots;
    if (st != 0) {
      if (status) *status = st;
      return -2;
    }
  }
  return totalFaces || totalSlots ? totalFaces : -1;
}

int nu_f_split_2crvl(nu_face* face, nu_2crvl* pairs, double tol, int* nfaces, int* status)
{
  zeroCounts(nfaces, nullptr);
  if (!face) return -1;
  RingPlace place(face);
  int total = 0, result = 0;
  for (nu_2crvl* p : nu_ring::members(pairs)) {
    int nf = 0, ns = 0, st = 0;
    nu_flist_split(face, p->crv, p->pcrv, tol, 1, &nf, &ns, &st);
    total += nf;
    if (st != 0) {
      if (status) *status = st;
      result = -2;
      break;
    }
  }
  place.restore(face);
  if (nfaces) *nfaces = total;
  if (result == -2) return -2;
  return total ? total : -1;
}

namespace {

int splitByPairs(nu_face* face, int converted, nu_2crvl* pairs, double tol, int* nfaces, int* status)
{
  int result = -1;
  if (converted != 0) {
    if (status) *status = converted;
    result = -2;
  } else if (pairs) {
    result = nu_f_split_2crvl(face, pairs, tol, nfaces, status);
  }
  nu_db_2crvl(&pairs, 1);
  return result;
}

}  // namespace

int nu_f_split_3dcrvl(nu_face* face, nu_crvs_list* curves, double tol, int proj, int* nfaces, int* status)
{
  zeroCounts(nfaces, nullptr);
  if (!face) return -1;
  nu_2crvl* pairs = nullptr;
  const int converted = nu_3d_crvlist_and_srf_to_2crvl(curves, face->srf, proj, tol, &pairs);
  return splitByPairs(face, converted, pairs, tol, nfaces, status);
}

int nu_f_split_2dcrvl(nu_face* face, nu_crvs_list* pcurves, double tol, int* nfaces, int* status)
{
  zeroCounts(nfaces, nullptr);
  if (!face) return -1;
  nu_2crvl* pairs = nullptr;
  const int converted = nu_2d_crvlist_and_srf_to_2crvl(pcurves, face->srf, tol, &pairs);
  return splitByPairs(face, converted, pairs, tol, nfaces, status);
}

int nu_f_2Dsplit(nu_face* face, nu_curve* pcurve, int shrink, double tol, int* nfaces, int* nslots, int* status)
{
  zeroCounts(nfaces, nslots);
  if (!face || !pcurve) return -1;
  int st = 0;
  nu_tedl* list = nu_pcrv_to_2Dtedls(face, pcurve, tol, &st);
  const int result = nu_f_split_tedl_t(face, tol, list, shrink, nfaces, nslots, status);
  nu_db_tedl(&list);
  return result;
}

int nu_crv_pt_and_ori(nu_curve* curve, double* point)
{
  if (!curve || !point) return 2;
  nu_boxdel(O(curve));
  const nu_mmbox* box = nu_box(O(curve));
  if (!box || box->max[0] < box->min[0]) return 2;
  const double x0 = box->min[0], y0 = box->min[1], x1 = box->max[0], y1 = box->max[1];
  const double dx = x1 - x0, dy = y1 - y0, h = std::max(dx, dy) / 2;
  point[0] = 0.5 * (x0 + x1);
  point[1] = 0.5 * (y0 + y1);
  const double P0[3] = {x0 - h, y0 - h, 0}, P1[3] = {x1 + h, y0 - h, 0}, P2[3] = {x0 - h, y1 + h, 0};
  nu_surface* srf = nu_srf_pln(P0, P1, P2);
  if (!srf) return 2;
  nu_srf_chv_lnu(srf, x0 - h, x1 + h);
  nu_srf_chv_lnv(srf, y0 - h, y1 + h);
  nu_shell* shell = nu_sh_srf(srf);
  if (!shell) return 2;
  nu_curve* c3 = nu_crv_copy(curve, nullptr);
  if (c3)
    while (c3->dim < 3) nu_crv_dim_up(c3, 0.0);
  nu_face* F1 = shell->face;
  int nf = 0, ns = 0, st = 0;
  const int split = nu_f_split_t(F1, c3, curve, 1, std::min(dx, dy) / 1000, 1, &nf, &ns, &st);
  dropCurve(c3);
  int result = 2;
  if (split == 1) {
    // The outer loops' boxes tell the pieces apart: the surface of a
    // one-span plane keeps its whole domain when shrunk.
    nu_face* F2 = F1->next;
    const nu_mmbox* b1 = F1->ob ? nu_box(O(F1->ob)) : nullptr;
    const nu_mmbox* b2 = F2->ob ? nu_box(O(F2->ob)) : nullptr;
    if (b1 && b2) {
      const int r = b2->min[0] <= b1->min[0] ? 1 : 0;
      double u = 0, v = 0;
      if (nu_uv_f_act(F1, &u, &v, (r ? std::max(dx, dy) : std::min(dx, dy)) / 5, nullptr) == 1) {
        point[0] = u;
        point[1] = v;
        result = r;
      }
    }
  }
  nu_ob* ob = O(shell);
  nu_delete(&ob);
  return result;
}
