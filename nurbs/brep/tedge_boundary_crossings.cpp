/*
 * Crosses one tedge's 3-D curve with the edges around a face's boundaries and turns the hits into
 * a ring of tedge/face points. For each boundary tedge, crossings fetches the raw entries, clean
 * thins them, the main loop refines and filters them, and makePoint evaluates parameters and
 * tangency. The points gather in a vector, are ordered and merged by sortAndMerge once all
 * boundaries are done, and are linked into the caller's ring last. Helpers report trouble by
 * throwing Failure, which the entry point catches, so no half-built ring reaches the caller.
 */
#include "nurbs/brep/tedge_boundary_crossings.h"

#include "nurbs/brep/tedge_face_data.h"
#include "nurbs/brep/tedge_face_intersection.h"
#include "nurbs/cci/tolerant_curve_pairs.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/extremal_iterations.h"
#include "nurbs/project/tedge_evaluation.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kRoutine = 4347;

// Caught in nu_x_te_bnd_eps, where step becomes the second argument of nu_error.
struct Failure {
  int step;
};

bool nearEnd(double x, const double* d, double tol) { return std::fabs(x - d[0]) < tol || std::fabs(x - d[1]) < tol; }

// A one-span straight spline.
bool straight(nu_ob* crv)
{
  if (!crv || crv->id != NU_CURVE_ID) return false;
  nu_curve* c = reinterpret_cast<nu_curve*>(crv);
  nu_spline* bs = c->bs0;
  return bs && bs->next == bs && bs->m == 1 && bs->n == 1;
}

// -- clean: the curve/curve entries reduced to one per contact and the two
// ends of every coincident stretch.
bool atEnd(const nu_ccxd_eps& e, const double* a, const double* b)
{
  return nearEnd(e.s, a, NU_tol_knot) || nearEnd(e.t, b, NU_tol_knot);
}
bool atBothEnds(const nu_ccxd_eps& e, const double* a, const double* b)
{
  return nearEnd(e.s, a, NU_tol_knot) && nearEnd(e.t, b, NU_tol_knot);
}

// Compares neighbours only, so it relies on the entries arriving in order along A. A from or to of
// 0 means the edges run together before or after the entry in A's direction; makePoint turns it
// into side code 4.
void clean(std::vector<nu_ccxd_eps>& e, nu_ob* A, nu_ob* B, const double* a, const double* b)
{
  if (e.size() < 2) return;
  if (straight(A) && straight(B)) {
    // Straight edges meet once or share one stretch. A lone end hit therefore displaces the other
    // entry, while two end hits are the ends of the stretch and both stay.
    if (e.size() == 2) {
      const bool e0 = atEnd(e[0], a, b), e1 = atEnd(e[1], a, b);
      if (e0 != e1) e.erase(e.begin() + (e0 ? 1 : 0));
      if (e0 || e1) return;
    } else if (e.size() == 3 && atEnd(e[0], a, b) && atEnd(e[2], a, b)) {
      e.erase(e.begin() + 1);
      return;
    }
  }
  for (std::size_t i = 0; i + 1 < e.size();) {
    nu_ccxd_eps &f = e[i], &g = e[i + 1];
    // Closeness in space is not enough: a closed edge has one point at both ends of its range, and
    // the parameter tests keep those two entries apart.
    if (nu_v_dist2(f.A, g.A, 3) >= NU_tol_dist2 || std::fabs(f.t - g.t) >= 0.01 * std::fabs(b[1] - b[0]) ||
        std::fabs(f.s - g.s) >= 0.01 * std::fabs(a[1] - a[0])) {
      ++i;
      continue;
    }
    // An entry at an end of both edges wins, then one at an end of either, then the smaller
    // distance; a tie keeps the first.
    bool keepSecond;
    if (atBothEnds(g, a, b)) keepSecond = true;
    else if (atBothEnds(f, a, b)) keepSecond = false;
    else if (atEnd(g, a, b)) keepSecond = !(atEnd(f, a, b) && f.dist <= g.dist);
    else keepSecond = !(atEnd(f, a, b) || f.dist <= g.dist);
    // Copied by value because f is overwritten below. The merged entry begins as f did and ends as
    // g did, and i stays put so that a third duplicate folds into the result.
    nu_ccxd_eps m = keepSecond ? g : f;
    m.at_s_knot = f.at_s_knot | g.at_s_knot;
    m.at_t_knot = f.at_t_knot | g.at_t_knot;
    m.md_A_to_B = f.md_A_to_B | g.md_A_to_B;
    m.md_B_to_A = f.md_B_to_A | g.md_B_to_A;
    m.parallel = f.parallel | g.parallel;
    m.from = f.from;
    m.to = g.to;
    f = m;
    e.erase(e.begin() + static_cast<long>(i) + 1);
  }
  for (nu_ccxd_eps& x : e) {
    if (std::fabs(x.s - a[0]) < NU_tol_machsqrt) x.from = -1;
    else if (std::fabs(x.s - a[1]) < NU_tol_machsqrt) x.to = -1;
    if ((x.from == 0 || x.to == 0) && nearEnd(x.t, b, NU_tol_machsqrt)) {
      double TA[3] = {}, TB[3] = {};
      if (nu_eval1_t(x.s, A, TA) >= 0 && nu_eval1_t(x.t, B, TB) >= 0) {
        const bool same = nu_v_dot(TA, TB, 3) > 0;
        const bool atStart = std::fabs(x.t - b[0]) < NU_tol_machsqrt;
        // Example: B runs over [0, 1] against A's direction and the entry is at t = 1. Just before
        // it on A, t would exceed 1, where B does not exist, so from becomes -1; atStart and same
        // are both false, hence equal.
        if (x.from == 0 && atStart == same) x.from = -1;
        if (x.to == 0 && !atStart == same) x.to = -1;
      }
    }
  }
  // An inner entry with the edges together on both sides is the middle of a stretch. The first and
  // last entries are never dropped here.
  for (std::size_t i = 1; i + 1 < e.size();) {
    if (e[i].from == 0 && e[i].to == 0) e.erase(e.begin() + static_cast<long>(i));
    else ++i;
  }
}

std::vector<nu_ccxd_eps> crossings(nu_ob* A, nu_ob* B, double eps)
{
  std::vector<nu_ccxd_eps> out;
  if (nu_x_crv_crv_eps_entries(A, B, eps, out) != 0) throw Failure{4};
  return out;
}

// The face's effective tangency with another face at the point, as
// nu_ff_tan; evaluation failures are the given step.
int tangency(nu_face* face, const double* uvF, const double* nF, nu_face* other, const double* uv, int step)
{
  double P[3] = {}, n[3] = {};
  if (nu_eval_srf_0_n(uv[0], uv[1], other->srf, P, n) < 0) throw Failure{step};
  return nu_ff_tan(face, uvF, nF, other, uv, n);
}

// -- point: one tefxd point of entry x against boundary tedge T.
nu_tefxdp* makePoint(nu_tedge* te, nu_face* ownFace, nu_face* twinFace, nu_face* face, nu_tedge* T,
                     const nu_ccxd_eps& x, double s, double t, const double* PA)
{
  double uv4[4] = {NU_TEFX_PARAM_UNSET, NU_TEFX_PARAM_UNSET, NU_TEFX_PARAM_UNSET, NU_TEFX_PARAM_UNSET};
  double pt = NU_TEFX_PARAM_UNSET, pt_tw = NU_TEFX_PARAM_UNSET;
  // The first two slots of uv4 belong to te's face, the last two to the twin's; whatever is not
  // evaluated keeps the unset mark.
  if (ownFace && nu_eval_te(s, 0, te, 0, nullptr, uv4, twinFace ? uv4 + 2 : nullptr, &pt,
                            twinFace ? &pt_tw : nullptr, nullptr, nullptr) != 0)
    throw Failure{5};
  double uvF[2] = {};
  if (nu_eval_te(t, 0, T, 0, nullptr, uvF, nullptr, nullptr, nullptr, nullptr, nullptr) != 0) throw Failure{6};
  int tan = NU_TEFX_CODE_UNSET, tan_tw = NU_TEFX_CODE_UNSET;
  if (ownFace) {
    double P[3] = {}, nF[3] = {};
    if (nu_eval_srf_0_n(uvF[0], uvF[1], face->srf, P, nF) < 0) throw Failure{1};
    tan = tangency(face, uvF, nF, ownFace, uv4, 2);
    if (twinFace) tan_tw = tangency(face, uvF, nF, twinFace, uv4 + 2, 3);
  }
  // Both records are built after the last throw, so a Failure from this function leaves nothing to
  // free.
  nu_tefxd* r = nu_bld_tefxd(nullptr, face, uvF, tan, tan_tw, x.from == 0 ? 4 : 100, x.to == 0 ? 4 : 100, T, t);
  r->bdist = 0;
  return nu_bld_tefxdp(nullptr, 1, PA, uv4, s, pt, pt_tw, nullptr, r);
}

double sum1(const double* a, const double* b, int n)
{
  double d = 0;
  for (int k = 0; k < n; ++k) d += std::fabs(a[k] - b[k]);
  return d;
}

// -- sort: in t order; at one place the point running along a boundary
// comes out first, and points at one place merge (a vertex of the face
// seen from both of its tedges) unless both carry a stretch.
void sortAndMerge(std::vector<nu_tefxdp*>& pts)
{
  std::stable_sort(pts.begin(), pts.end(), [](const nu_tefxdp* a, const nu_tefxdp* b) { return a->t < b->t; });
  auto samePlace = [](const nu_tefxdp* r, const nu_tefxdp* q) {
    return sum1(r->P, q->P, 3) < NU_tol_dist && std::fabs(r->t - q->t) < 10 * NU_tol_knot;
  };
  // Puts the point where a stretch ends before the one where another begins, which is the order
  // the merge test below looks for when it keeps both.
  for (std::size_t i = 0; i + 1 < pts.size(); ++i)
    if (samePlace(pts[i], pts[i + 1]) && (pts[i]->fxl->side_a == 4 || pts[i + 1]->fxl->side_b == 4))
      std::swap(pts[i], pts[i + 1]);
  for (std::size_t i = 1; i < pts.size();) {
    nu_tefxdp *r = pts[i - 1], *q = pts[i];
    // Points with different (u, v) on the face stay separate even at one place in space, as on the
    // two sides of a seam.
    if (!samePlace(r, q) || sum1(r->fxl->uv, q->fxl->uv, 2) >= 10 * NU_tol_knot ||
        (r->fxl->side_b == 4 && q->fxl->side_a == 4)) {
      ++i;
      continue;
    }
    for (int k = 0; k < 2; ++k) {
      int& from = k == 0 ? r->fxl->side_b : r->fxl->side_a;
      int& to = k == 0 ? q->fxl->side_b : q->fxl->side_a;
      // The survivor q inherits each side code 4 of r, and with it the boundary tedge and
      // parameter that r ran along.
      if (from == 4) {
        to = 4;
        q->fxl->bte = r->fxl->bte;
        q->fxl->bt = r->fxl->bt;
      }
    }
    nu_db_tefxdp(&r);
    // After the erase q sits at i - 1 and i is not advanced, so a further point at the same place
    // is compared with q.
    pts.erase(pts.begin() + static_cast<long>(i) - 1);
  }
}

void freeAll(std::vector<nu_tefxdp*>& pts)
{
  for (nu_tefxdp* p : pts) nu_db_tefxdp(&p);
  pts.clear();
}

}  // namespace

int nu_x_te_bnd_eps(nu_tedge* te, nu_face* face, double eps, nu_tefxdp** holder, int* flag, int* status)
{
  if (!holder) return 0;
  *holder = nullptr;
  if (!te || !face) return 0;
  nu_ob* curve = te->edge ? te->edge : (te->owner && te->twin ? te->twin->edge : nullptr);
  if (!curve) return 0;
  eps = std::max(eps, NU_tol_dist);
  nu_face* ownFace = te->owner ? nu_face_of_te(te) : nullptr;
  nu_face* twinFace = ownFace && te->twin ? nu_face_of_te(te->twin) : nullptr;
  double a[2] = {};
  if (nu_domain(curve, a) != 0) return 0;
  std::vector<nu_tefxdp*> pts;
  try {
    for (nu_boundary* b : nu_ring::members(face->ob)) {
      for (nu_tedge* T : nu_ring::members(b->te0)) {
        nu_ob* bc = nu_edge_of_te(T);
        double bd[2] = {};
        if (!bc || nu_domain(bc, bd) != 0) continue;
        std::vector<nu_ccxd_eps> xs = crossings(curve, bc, eps);
        clean(xs, curve, bc, a, bd);
        for (const nu_ccxd_eps& x : xs) {
          double s = x.s, t = x.t, PA[3], PB[3];
          nu_V_copy(x.A, PA, 3);
          nu_V_copy(x.B, PB, 3);
          // An entry already within tolerance at an end of either edge keeps its parameters, since
          // iterating could move them off the end. The others are refined from s and t.
          if (!(x.dist < NU_tol_dist && (nearEnd(s, a, NU_tol_knot) || nearEnd(t, bd, NU_tol_knot)))) {
            int err = 0;
            nu_md_te_te_it(te, T, &s, &t, PA, PB, &err);
            if (err) throw Failure{4};
          }
          // Entries were accepted up to eps apart, which may be wider than NU_tol_dist; near
          // misses that stay apart after refinement are dropped here.
          if (nu_v_dist(PA, PB, 3) >= NU_tol_dist) continue;
          pts.push_back(makePoint(te, ownFace, twinFace, face, T, x, s, t, PA));
        }
      }
    }
  } catch (const Failure& f) {
    freeAll(pts);
    if (flag) *flag = 2;
    nu_error(kRoutine, f.step, 904, 2, status);
    return 1;
  }
  sortAndMerge(pts);
  for (nu_tefxdp* p : pts) nu_ring::appendToRing(*holder, p);
  return 0;
}
