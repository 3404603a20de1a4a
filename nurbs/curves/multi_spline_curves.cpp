/*
 * Edits a curve as a doubly linked ring of splines, where bs0 marks the first spline, its prev is
 * the last and bs is the cursor. Splitting, joining and reversing relink the existing splines,
 * while trimming and range removal apply the same split to a deep copy. Joined splines are
 * normally shifted to start at their predecessor's end, so they have to be visited in ring order.
 * Code that relinks must also bring nbs, the cursor, the form and the box into line with the new
 * ring.
 */
#include "nurbs/curves/multi_spline_curves.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/degree_change.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/curves/span_lookup.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/curves/spline_division.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double startOf(const nu_spline* s) { return *s->node0->t; }
double endOf(const nu_spline* s) { return *s->noden->t; }

// A first spline without a prev link counts as its own last, so a lone unlinked spline gives a
// valid domain too.
nu_spline* lastOf(const nu_curve* crv) { return crv->bs0->prev ? crv->bs0->prev : crv->bs0; }

bool hasSplines(const nu_curve* crv) { return crv && crv->bs0; }

// Expects bs0 to be set on a ring that is already closed. The cursor goes back to the first
// spline, and form and box are discarded because they described the former set of splines.
void restructured(nu_curve* crv)
{
  nu_set_nbs(crv);
  crv->bs = crv->bs0;
  nu_set_form_crv_invalid(crv);
  nu_boxdel(O(crv));
}

// Closes the ring from first to last (along next).
void closeRing(nu_spline* first, nu_spline* last)
{
  last->next = first;
  first->prev = last;
}

// Forgets the splines without freeing them, so they must already belong to another curve or have
// been destroyed.
void empty(nu_curve* crv)
{
  crv->bs0 = crv->bs = nullptr;
  crv->nbs = 0;
}

}  // namespace

nu_curve* nu_crv_bs(nu_spline* bs)
{
  if (!bs) return nullptr;
  nu_curve* crv = nu_bld_crv(bs->dim);
  nu_crv_app_bs(crv, bs);
  return crv;
}

void nu_crv_app_bs(nu_curve* crv, nu_spline* bs)
{
  if (!crv || !bs) return;
  // A half-linked spline cannot be walked as a ring. It is cut out of its chain, neighbours
  // pointing back at it are detached, and it is then appended alone.
  if (!bs->next || !bs->prev) {
    if (bs->next && bs->next->prev == bs) bs->next->prev = nullptr;
    if (bs->prev && bs->prev->next == bs) bs->prev->next = nullptr;
    bs->next = bs->prev = bs;
  }
  bs->prev->next = bs;
  bs->next->prev = bs;
  if (!crv->bs0) {
    crv->bs0 = crv->bs = bs;
    crv->nbs = 0;
  } else {
    nu_bs_app_bsl(crv->bs0, bs);
  }
  nu_boxdel(O(crv));
  nu_set_form_crv_invalid(crv);
  nu_spline* s = bs;
  // The walk starts at the first appended spline and ends on reaching bs0, so it counts just the
  // new ones, or the whole ring if the curve was empty. Going forward matters: each shift reads
  // the end of a predecessor that is already in its final place. A spline that became bs0 keeps
  // its own start.
  do {
    ++crv->nbs;
    if (s != crv->bs0) nu_bs_re_par(endOf(s->prev), s);
    s = s->next;
  } while (s != crv->bs0);
}

nu_curve* nu_crv_copy(const nu_curve* crv, nu_curve* target)
{
  if (!crv) return nullptr;
  nu_curve* out = target ? target : nu_bld_crv(crv->dim);
  if (target) {
    // Whatever the target held is replaced, not leaked.
    for (nu_spline* s : nu_ring::members(target->bs0)) {
      // Each spline is made a ring of one before it is destroyed, so its links no longer lead to
      // neighbours that are already gone.
      s->next = s->prev = s;
      nu_db_bs(&s);
    }
    empty(target);
    nu_db_mmbox(&target->box, target->dim);
    target->dim = crv->dim;
  }
  for (nu_spline* s : nu_ring::members(crv->bs0)) {
    nu_spline* copy = nu_bs_copy(s, nullptr, nullptr);
    // A failed copy undoes the partial ring. A record made here is destroyed, whereas the caller's
    // target survives, but empty: its former splines are not restored.
    if (!copy) {
      for (nu_spline* c : nu_ring::members(out->bs0)) {
        c->next = c->prev = c;
        nu_db_bs(&c);
      }
      empty(out);
      if (!target) nu_db_crv(&out);
      return nullptr;
    }
    nu_ring::appendToRing(out->bs0, copy);
  }
  nu_set_nbs(out);
  out->bs = out->bs0;
  out->form = crv->form;
  if (nu_q_box_valid(crv->box)) nu_slot::setBox(&out->box, crv->dim, crv->box->min, crv->box->max);
  return out;
}

nu_curve* nu_crv_combine(nu_curve* A, nu_curve* B)
{
  if (!A) return B ? nu_crv_copy(B, nullptr) : nullptr;
  if (!hasSplines(B)) return A;
  if (!A->bs0) {
    if (nu_q_box_valid(B->box)) nu_slot::setBox(&A->box, B->dim, B->box->min, B->box->max);
    A->bs0 = A->bs = B->bs0;
  } else {
    // Form -1 on A means that a parameter gap is allowed, so B keeps its parameters; nu_crv_rem
    // relies on this. The joint box is kept only if both boxes are valid, since otherwise it would
    // not cover all splines.
    if (A->form != -1) nu_crv_re_par(endOf(lastOf(A)), B);
    if (nu_q_box_valid(A->box) && nu_q_box_valid(B->box))
      nu_box_box_join(A->box, B->box, A->box, A->dim);
    else
      nu_db_mmbox(&A->box, A->dim);
    nu_bs_app_bsl(A->bs0, B->bs0);
  }
  A->nbs += B->nbs;
  empty(B);
  nu_set_form_crv_invalid(A);
  return A;
}

nu_curve* nu_crv_chain_up(nu_curve** Ap, nu_curve** Bp)
{
  if (!Ap || !Bp || !hasSplines(*Ap) || !hasSplines(*Bp) || (*Ap)->dim != (*Bp)->dim) return nullptr;
  nu_curve *A = *Ap, *B = *Bp;
  const int d = A->dim;
  std::vector<double> A0(d), A1(d), B0(d), B1(d);
  nu_set_pt_soe_crv(A, 0, A0.data());
  nu_set_pt_soe_crv(A, 1, A1.data());
  nu_set_pt_soe_crv(B, 0, B0.data());
  nu_set_pt_soe_crv(B, 1, B1.data());
  auto meet = [&](const std::vector<double>& x, const std::vector<double>& y) {
    return nu_v_dist2(x.data(), y.data(), d) <= NU_tol_dist2;
  };
  nu_curve* joined = nullptr;
  nu_curve* emptied = nullptr;
  // The order of the tests decides when several ends meet, as with two halves of a closed curve: A
  // followed by B wins. When A's start is the meeting point, B's record survives and leads. With
  // A0 at B0 and B on [0, 2], the reversed B covers [-2, 0] and A is normally shifted to start at
  // 0.
  if (meet(A1, B0)) {
    joined = nu_crv_combine(A, B), emptied = B;
  } else if (meet(A1, B1)) {
    nu_crv_rev_dir(B);
    joined = nu_crv_combine(A, B), emptied = B;
  } else if (meet(A0, B1)) {
    joined = nu_crv_combine(B, A), emptied = A;
  } else if (meet(A0, B0)) {
    nu_crv_rev_dir(B);
    joined = nu_crv_combine(B, A), emptied = A;
  } else {
    return nullptr;
  }
  nu_db_crv(&emptied);
  *Ap = *Bp = nullptr;
  return joined;
}

nu_curve* nu_crv_div(nu_curve* crv, double t)
{
  if (!hasSplines(crv)) return nullptr;
  nu_spline* oldFirst = crv->bs0;
  nu_spline* oldLast = lastOf(crv);
  nu_spline* s = nullptr;
  if (nu_find_bs(t, crv)) {
    s = crv->bs;
  } else if (std::fabs(t - endOf(oldLast)) <= NU_tol_knot) {
    s = oldLast;
  } else if (std::fabs(t - startOf(oldFirst)) <= NU_tol_knot) {
    s = oldFirst;
  } else {
    return nullptr;
  }
  // Three results are told apart: null puts the split in front of s, s itself puts it behind s,
  // and a new piece is the part of s before t, which must be linked in front of s for the rings
  // below to close.
  nu_spline* piece = nu_bs_div(s, t);
  nu_boxdel(O(crv));
  nu_spline *firstStart = oldFirst, *firstEnd, *secondStart;
  if (!piece) {
    if (s == oldFirst) return nullptr;
    firstEnd = s->prev;
    secondStart = s;
  } else if (piece == s) {
    if (s == oldLast) return crv;
    firstEnd = s;
    secondStart = s->next;
  } else {
    if (s == oldFirst) firstStart = piece;
    firstEnd = piece;
    secondStart = s;
  }
  // Both rings are closed from end pointers read beforehand, since closing the first overwrites
  // links at the split. With splines [0,1], [1,2], [2,3] and t = 1.5, the new curve gets [0,1],
  // [1,1.5] and crv keeps [1.5,2], [2,3].
  closeRing(firstStart, firstEnd);
  closeRing(secondStart, oldLast);
  nu_curve* before = nu_bld_crv(crv->dim);
  before->bs0 = firstStart;
  restructured(before);
  crv->bs0 = secondStart;
  restructured(crv);
  return before;
}

nu_curve* nu_crv_trim(const nu_curve* crv, double a, double b)
{
  double d[2];
  if (nu_dom_def_crv(crv, d) != 0) return nullptr;
  // Clamping keeps a and b inside the domain, so a null from the first division means that a is at
  // the start, with nothing to cut off.
  a = std::clamp(a, d[0], d[1]);
  b = std::clamp(b, d[0], d[1]);
  nu_curve* copy = nu_crv_copy(crv, nullptr);
  if (!copy) return nullptr;
  nu_curve* before = nu_crv_div(copy, a);
  if (before == copy) {
    nu_db_crv(&copy);
    return nullptr;
  }
  nu_db_crv(&before);
  // The copy now starts at a. For [0, 3] with a = 1 and b = 2 it covers [1, 3]; the division
  // returns [1, 2] and leaves [2, 3] to be destroyed. If b is not beyond a, the division gives
  // null, which becomes the result.
  nu_curve* piece = nu_crv_div(copy, b);
  if (piece == copy) return copy;
  nu_db_crv(&copy);
  return piece;
}

nu_curve* nu_crv_rem(const nu_curve* crv, double a, double b)
{
  nu_curve* copy = nu_crv_copy(crv, nullptr);
  if (!copy) return nullptr;
  // Cutting at b first leaves a inside the returned front part, and the second cut then isolates
  // [a, b] in upToB for deletion.
  nu_curve* upToB = nu_crv_div(copy, b);
  nu_curve* after = copy;
  if (upToB == copy) after = nullptr;  // nothing lies after b
  if (!upToB) return after;
  nu_curve* before = nu_crv_div(upToB, a);
  if (!before) {
    nu_db_crv(&upToB);
    return after;
  }
  if (before != upToB) nu_db_crv(&upToB);
  if (!after) return before;
  // Set just before combining so that the tail is not shifted: removing [1, 2] from [0, 3] leaves
  // [0, 1] and [2, 3].
  before->form = -1;
  nu_crv_combine(before, after);
  nu_db_crv(&after);
  return before;
}

void nu_crv_rev_dir(nu_curve* crv)
{
  if (!hasSplines(crv)) return;
  // The members are collected before any links are swapped, because a walk along next would turn
  // back at the first swapped spline.
  std::vector<nu_spline*> all = nu_ring::members(crv->bs0);
  crv->bs0 = lastOf(crv);
  for (nu_spline* s : all) {
    nu_bs_rev_dir(s);
    std::swap(s->next, s->prev);
  }
}

void nu_crv_dir_rev(nu_curve* crv)
{
  if (!hasSplines(crv)) return;
  const double start = startOf(crv->bs0);
  nu_crv_rev_dir(crv);
  nu_crv_re_par(start, crv);
}

void nu_crv_rev_par(nu_curve* crv)
{
  double d[2];
  if (nu_dom_def_crv(crv, d) != 0) return;
  // One common shift preserves any gaps between splines: [2, 5] is shifted by -7 to [-5, -2].
  const double shift = -(d[0] + d[1]);
  for (nu_spline* s : nu_ring::members(crv->bs0)) nu_bs_re_par(startOf(s) + shift, s);
}

void nu_crv_re_par(double t0, nu_curve* crv)
{
  if (!hasSplines(crv)) return;
  nu_bs_re_par(t0, crv->bs0);
  // Starts from the predecessor's new end, so gaps in the old parameters disappear.
  for (nu_spline* s = crv->bs0->next; s && s != crv->bs0; s = s->next) nu_bs_re_par(endOf(s->prev), s);
}

void nu_crv_chv_ln(nu_curve* crv, double a, double b)
{
  double d[2];
  if (nu_dom_def_crv(crv, d) != 0 || !(d[1] - d[0] > NU_tol_mach) || !std::isfinite(a) || !std::isfinite(b))
    return;
  auto map = [&](double t) { return a + (b - a) * (t - d[0]) / (d[1] - d[0]); };
  std::vector<nu_spline*> all = nu_ring::members(crv->bs0);
  for (std::size_t i = 0; i < all.size(); ++i) {
    nu_spline* s = all[i];
    // The outer ends take a and b directly, so rounding in the map cannot move the domain's
    // limits. Inner splines are mapped: from [0, 4] to [0, 1], a spline on [1, 2] goes to [0.25,
    // 0.5].
    const double sa = i == 0 ? a : map(startOf(s)), sb = i + 1 == all.size() ? b : map(endOf(s));
    // A spline of practically no length has no usable scale factor and is only shifted.
    if (endOf(s) - startOf(s) > NU_tol_mach)
      nu_bs_chv_ln(s, sa, sb);
    else
      nu_bs_re_par(sa, s);
  }
}

int nu_crv_set_bs0(nu_curve* crv)
{
  if (!hasSplines(crv) || crv->nbs < 2 || nu_get_form_crv(crv) < 0) return 0;
  nu_spline* best = crv->bs0;
  for (nu_spline* s : nu_ring::members(crv->bs0))
    if (startOf(s) < startOf(best)) best = s;
  if (best == crv->bs0) return 0;
  crv->bs0 = best;
  return 1;
}

int nu_q_t_crv_e(const nu_curve* crv, double* t)
{
  double d[2];
  if (!crv) return -2;
  if (nu_dom_def_crv(crv, d) != 0) return -2;
  // The start is tested first, so it wins in a domain so short that both tolerance zones overlap.
  if (*t < d[0] + NU_tol_knot) {
    *t = d[0];
    return -1;
  }
  if (*t > d[1] - NU_tol_knot) {
    *t = d[1];
    return 1;
  }
  return 0;
}

int nu_dom_def_crv(const nu_curve* crv, double* out)
{
  if (!hasSplines(crv) || !out || !crv->bs0->node0 || !lastOf(crv)->noden) return -1;
  out[0] = startOf(crv->bs0);
  out[1] = endOf(lastOf(crv));
  return 0;
}

namespace {

// The start of the spline's last non-empty span.
nu_cnode* lastSpanStart(const nu_spline* s)
{
  // Repeated end knots form empty spans, so the walk goes back to the last node whose successor
  // has a different parameter. Knots are compared exactly, without a tolerance.
  nu_cnode* c = s->noden->prev;
  while (c != s->node0 && c->t == c->next->t) c = c->prev;
  return c;
}

nu_cnode* firstSpanStart(const nu_spline* s)
{
  nu_cnode* c = s->node0;
  while (c->next != s->noden && c->t == c->next->t) c = c->next;
  return c;
}

int answer(nu_spline* s, nu_cnode* c, nu_spline** bs, nu_cnode** node)
{
  if (bs) *bs = s;
  if (node) *node = c;
  return s ? 1 : 0;
}

}  // namespace

int nu_next_span_crv(nu_curve* crv, nu_spline** bs, nu_cnode** node)
{
  if (!hasSplines(crv)) return answer(nullptr, nullptr, bs, node);
  nu_spline* s = crv->bs ? crv->bs : crv->bs0;
  nu_cnode* c = s->node ? s->node : s->node0;
  if (c != lastSpanStart(s)) {
    // On a repeated knot this stops at its last node, where the non-empty span begins.
    c = c->next;
    while (c->next != s->noden && c->t == c->next->t) c = c->next;
    return answer(s, c, bs, node);
  }
  // Wrapping from the last spline to bs0 needs a positive form; zero and negative forms end the
  // stepping here.
  if (s->next == crv->bs0 && nu_get_form_crv(crv) <= 0) return answer(nullptr, nullptr, bs, node);
  s = s->next;
  return answer(s, firstSpanStart(s), bs, node);
}

int nu_prev_span_crv(nu_curve* crv, nu_spline** bs, nu_cnode** node)
{
  if (!hasSplines(crv)) return answer(nullptr, nullptr, bs, node);
  nu_spline* s = crv->bs ? crv->bs : crv->bs0;
  nu_cnode* c = s->node ? s->node : s->node0;
  // The cursor may rest on node0 although repeated knots put the first real span further on; both
  // positions count as the first span.
  if (c != firstSpanStart(s) && c != s->node0) {
    c = c->prev;
    while (c != s->node0 && c->t == c->next->t) c = c->prev;
    return answer(s, c, bs, node);
  }
  if (s == crv->bs0 && nu_get_form_crv(crv) <= 0) return answer(nullptr, nullptr, bs, node);
  s = s->prev;
  return answer(s, lastSpanStart(s), bs, node);
}

void nu_crv_dim_up(nu_curve* crv, double value)
{
  if (!crv) return;
  for (nu_spline* s : nu_ring::members(crv->bs0)) nu_bs_dim_up(s, value);
  const int d = crv->dim;
  if (crv->box) {
    if (nu_q_box_valid(crv->box)) {
      nu_mmbox* box = nu_bld_mmbox(d + 1);
      nu_V_copy(crv->box->min, box->min, d);
      nu_V_copy(crv->box->max, box->max, d);
      box->min[d] = box->max[d] = value;
      // The old box is released with the old dimension, so crv->dim may change only after this.
      nu_db_mmbox(&crv->box, d);
      crv->box = box;
    } else {
      nu_db_mmbox(&crv->box, d);
    }
  }
  crv->dim = d + 1;
}

void nu_crv_dim_down(nu_curve* crv, int index)
{
  if (!crv || crv->dim < 2 || index < 0 || index >= crv->dim) return;
  for (nu_spline* s : nu_ring::members(crv->bs0)) nu_bs_dim_down(s, index);
  const int d = crv->dim;
  if (crv->box) {
    nu_mmbox* box = nu_bld_mmbox(d - 1);
    // The counter o skips the dropped coordinate: with d = 3 and index 1, coordinates 0 and 2 move
    // to 0 and 1.
    if (nu_q_box_valid(crv->box))
      for (int k = 0, o = 0; k < d; ++k)
        if (k != index) {
          box->min[o] = crv->box->min[k];
          box->max[o++] = crv->box->max[k];
        }
    nu_db_mmbox(&crv->box, d);
    crv->box = box;
  }
  crv->dim = d - 1;
}
