/*
 * Edits splines and curves by working directly on their node chains and rings. Extraction copies
 * the source, divides the copy with divideCopyAt and drops the unwanted pieces, so the caller's
 * spline is not cut; throughSeam assembles a range that crosses the seam of a closed spline.
 * Orientation, list reversal and knot scaling instead change their argument in place. Two pointer
 * rules matter throughout: splines sit in circular rings, so a piece is detached before it is
 * dropped, and neighbouring nodes may share one knot, which is recognised by its address.
 */
#include "nurbs/api/curve_editing.h"

#include "nurbs/api/curve_joining.h"
#include "nurbs/api/tolerances.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/project/closest_curve_points.h"
#include "nurbs/surfaces/ruled_surfaces.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Takes the spline out of its ring (a ring of one afterwards).
void detach(nu_spline* bs)
{
  if (!bs || bs->next == bs) return;
  bs->prev->next = bs->next;
  bs->next->prev = bs->prev;
  bs->next = bs->prev = bs;
}

void dropSpline(nu_spline* bs)
{
  // Unlinking first keeps the ring's neighbours from pointing at a deleted spline.
  detach(bs);
  nu_db_bs(&bs);
}

// Which of two consecutive splines to reverse (bit 0 the first, bit 1 the
// second) from the touching pairs of their ends; -1 when none touches.
int orientation(bool s00, bool s01, bool s10, bool s11)
{
  // In each flag the first digit is the end of the first spline and the second digit that of the
  // second, 0 being the start. If only s01 holds, as with runs 0 to 1 and 2 to 0, both are
  // reversed (3) and give 1 to 0 to 2. When s00 and s11 both hold either reversal would do, and
  // the second spline is picked.
  if (s00) return s11 ? 2 : 1;
  if (s01) return s10 ? (s11 ? 2 : 0) : 3;
  if (s10) return s11 ? 2 : 0;
  if (s11) return 2;
  return -1;
}

bool endPoints(nu_spline* bs, std::vector<double>& start, std::vector<double>& end)
{
  start.assign(static_cast<std::size_t>(bs->dim), 0);
  end.assign(static_cast<std::size_t>(bs->dim), 0);
  return nu_set_pt_soe_bs(bs, 0, start.data()) == 0 && nu_set_pt_soe_bs(bs, 1, end.data()) == 0;
}

// The pieces of a copy of bs divided at a and then at b, in order along
// the spline; a missing piece (a division at an end) is null.
struct Pieces {
  nu_spline* before = nullptr;  // [start, a]
  nu_spline* after = nullptr;   // [a, end]
};

Pieces divideCopyAt(nu_spline* bs, double a)
{
  Pieces p;
  p.after = nu_bs_copy(bs, nullptr, nullptr);
  if (!p.after) return p;
  nu_spline* head = nu_bs_div(p.after, a);
  // The result of nu_bs_div is taken as the part before a. The same pointer coming back means the
  // copy lies wholly before a; a null result leaves it wholly in after.
  if (head == p.after) {
    p.before = p.after;
    p.after = nullptr;
  } else {
    p.before = head;
  }
  detach(p.before);
  return p;
}

// The part of a closed spline through its seam: [t1, end] followed by
// [start, t2].
nu_spline* throughSeam(nu_spline* bs, double t1, double t2)
{
  // With a domain of [0, 10], t1 = 8 and t2 = 3, the first division gives [8, 10] and [0, 8]; the
  // second cuts [0, 8] at 3, [3, 8] is dropped, and the join runs 8 to 10, then 0 to 3.
  Pieces first = divideCopyAt(bs, t1);
  nu_spline* tail = first.after;
  nu_spline* start = first.before;
  nu_spline* head = nullptr;
  if (start) {
    nu_spline* s = nu_bs_div(start, t2);
    if (s == start) {
      head = start;
      start = nullptr;
    } else {
      head = s;
      detach(head);
    }
  }
  dropSpline(start);
  // With one side missing there is nothing to join, so the other is handed over itself.
  if (!tail || !head) return tail ? tail : head;
  nu_spline* joined = nullptr;
  NUI_joinCurves(tail, head, 1, 1, &joined);
  dropSpline(tail);
  dropSpline(head);
  return joined;
}

}  // namespace

nu_spline* NUI_curveSubCopy(int k, nu_spline* bs)
{
  if (k < 1 || !bs || !bs->node0) return nullptr;
  const int m = bs->m, width = nu_bs_width(bs);
  const nu_cnode* src = bs->node ? bs->node : bs->node0;
  for (int i = 1; i < m && src; ++i) src = src->prev;
  // Enough nodes for k spans?
  const nu_cnode* probe = src;
  // The copy needs k + 2m - 1 nodes counted from src: for m = 4 and k = 2 that is 9 nodes, or 8
  // steps. Too few nodes before the current one leave src null, which is refused here as well.
  for (int i = 1; i < k + 2 * m - 1 && probe; ++i) probe = probe->next;
  if (!src || !probe) return nullptr;
  nu_spline* out = nu_bld_bs_kn(bs->dim, nullptr, nullptr, 0, m, k, bs->rat, 0, 0);
  if (!out) return nullptr;
  nu_cnode* dst = out->node0;
  while (dst->prev) dst = dst->prev;
  for (; dst && src; dst = dst->next, src = src->next) {
    if (dst->Pw && src->Pw) std::copy(src->Pw, src->Pw + width, dst->Pw);
    // Sharing is tested by address, not by value. The first copied node has no dst->prev and so
    // gets a knot of its own, even if src shares one with a node left out of the copy.
    if (dst->prev && src->prev && src->prev->t == src->t)
      dst->t = dst->prev->t;
    else
      dst->t = nu_bld_knot(*src->t);
  }
  return out;
}

int NUI_orientSplines(nu_curve* crv)
{
  if (!crv || !crv->bs0) return -1;
  std::vector<nu_spline*> splines = nu_ring::members(crv->bs0);
  if (splines.size() < 2) return 0;
  double tol = 0;
  NUI_getObjectTolerance(&tol);
  // Squared distances compare with the squared tolerance.
  const double tol2 = tol * tol;
  int status = 0;
  for (std::size_t i = 0; i + 1 < splines.size(); ++i) {
    nu_spline* s1 = splines[i];
    nu_spline* s2 = splines[i + 1];
    std::vector<double> a0, a1, b0, b1;
    // End points are read afresh for each pair, since the previous pass may have reversed s1.
    if (!endPoints(s1, a0, a1) || !endPoints(s2, b0, b1)) {
      status = -1;
      break;
    }
    const int d = s1->dim;
    const int reverse = orientation(nu_v_dist2(a0.data(), b0.data(), d) < tol2, nu_v_dist2(a0.data(), b1.data(), d) < tol2,
                                    nu_v_dist2(a1.data(), b0.data(), d) < tol2, nu_v_dist2(a1.data(), b1.data(), d) < tol2);
    if (reverse < 0) {
      status = -1;
      break;
    }
    if (reverse & 1) nu_bs_dir_rev(s1);
    if (reverse & 2) nu_bs_dir_rev(s2);
  }
  nu_set_form_crv_invalid(crv);
  nu_set_form_crv(crv);
  return status;
}

int NUI_reverseListOfCurves(nu_list* list)
{
  if (!list || !list->link0) return 0;
  list->link = list->link0;
  for (nu_link* k = list->link0;;) {
    if (k->object && k->object->id == NU_CURVE_ID) nu_crv_dir_rev(reinterpret_cast<nu_curve*>(k->object));
    k = k->next;
    // The walk stops at a null link as well as on returning to link0, so open and circular chains
    // both end.
    if (!k || k == list->link0) break;
  }
  return 0;
}

int NUI_convertCurveToCurveList(nu_curve* crv, nu_crvs_list** out)
{
  if (!out) return -1;
  *out = nullptr;
  if (!crv || !crv->bs0) return -1;
  std::vector<nu_spline*> splines = nu_ring::members(crv->bs0);
  // The list then refers to the caller's own curve, not to a copy as in the branch below.
  if (splines.size() == 1) {
    *out = nu_bld_crvl(crv);
    return 0;
  }
  nu_crvs_list* list = nu_bld_crvl(nullptr);
  nu_crvs* last = nullptr;
  for (nu_spline* s : splines) {
    nu_curve* one = nu_bld_crv(crv->dim);
    nu_crv_app_bs(one, nu_bs_copy(s, nullptr, nullptr));
    last = nu_bld_crvs(nullptr, last, one);
    if (!list->crvs0) list->crvs0 = list->crvs = last;
    ++list->n;
  }
  *out = list;
  return 0;
}

void NUI_scaleSplineKnots(nu_spline* bs, double factor)
{
  if (!bs || !bs->node0) return;
  nu_cnode* c = bs->node0;
  while (c->prev) c = c->prev;
  for (const double* previous = nullptr; c && c->t; c = c->next) {
    // A shared knot must be scaled once only: a triple knot at 2 with factor 3 becomes 6, not 54.
    if (c->t != previous) *c->t *= factor;
    previous = c->t;
  }
  nu_set_form_bs_invalid(bs);
}

int NUI_extractPartOfCurve(nu_spline* bs, const double* P1, const double* P2, double* t1, double* t2,
                           nu_spline** out)
{
  if (out) *out = nullptr;
  if (!bs || !t1 || !t2 || !out || !bs->node0 || !bs->noden) return -1;
  double a = *t1, b = *t2;
  if (a == b) {
    if (!P1 || !P2) return -1;
    int status = 0;
    if (nu_cls_pt_bs(bs, P1, &a, &status) != 1 || nu_cls_pt_bs(bs, P2, &b, &status) != 1) return -2;
    if (a == b) return -2;
  }
  const bool closed = nu_q_bs_clsd(bs) == 1;
  if (!closed && a > b) std::swap(a, b);
  const double lo = *bs->node0->t - NU_tol_knot, hi = *bs->noden->t + NU_tol_knot;
  if (a < lo || a > hi || b < lo || b > hi) return -3;
  *t1 = a;
  *t2 = b;
  // The parameters have been written back by now, so the caller sees them even when the result is
  // -4.
  nu_spline* piece = nullptr;
  if (b > a) {
    Pieces p = divideCopyAt(bs, a);
    dropSpline(p.before);
    if (p.after) {
      nu_spline* middle = nu_bs_div(p.after, b);
      // The same pointer back means nothing lies beyond b and the whole remainder is the piece;
      // otherwise the part after b is dropped.
      if (middle != p.after) {
        detach(middle);
        dropSpline(p.after);
      }
      piece = middle;
    }
  } else {
    piece = throughSeam(bs, a, b);
  }
  if (!piece) return -4;
  *out = piece;
  return 0;
}

int NUI_extrudeCurve(nu_spline* bs, const double* dir, double distance, nu_surface** out)
{
  if (out) *out = nullptr;
  if (!bs || !dir || !out) return -1;
  if (bs->dim != 3) return -2;
  if (std::fabs(distance) <= NU_tol_dist) return -3;
  // The direction goes to the extrusion as given; only its length is
  // looked at.
  if (std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]) <= NU_tol_mach) return -4;
  *out = nu_srf_extr_bs(bs, dir, distance, 0, 1);
  return *out ? 0 : -5;
}
