/*
 * Builds and rearranges lists of curves by moving splines between rings and list nodes. Breaking
 * up a curve grows each piece at both ends, taking splines out of the source ring until none meets
 * the piece, then re-parametrises or merges it and appends it. Gathering goes the other way and
 * empties the entries before destroying them, so no spline has two owners. Splitting at tangent
 * breaks cuts an entry repeatedly, putting the rest in a new node after it. After an append or a
 * split, list->crvs points at the node last added.
 */
#include "nurbs/curves/curve_lists.h"

#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/curve_merging.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/spline_chains.h"

#include <vector>

namespace {

nu_crvs* lastNode(nu_crvs_list* list)
{
  nu_crvs* c = list->crvs0;
  while (c && c->next) c = c->next;
  return c;
}

// Takes the spline out of the curve's ring (bs0 moves on, nbs drops) as a
// ring of one.
void takeOut(nu_curve* crv, nu_spline* s)
{
  if (s->next == s) {
    crv->bs0 = nullptr;
  } else {
    // The head moves on while s is still linked, since its successor is read from s.
    if (crv->bs0 == s) crv->bs0 = s->next;
    s->prev->next = s->next;
    s->next->prev = s->prev;
  }
  s->next = s->prev = s;
  --crv->nbs;
  crv->bs = crv->bs0;
}

bool meet(nu_spline* a, int endA, nu_spline* b, int endB)
{
  if (a->dim != b->dim) return false;
  std::vector<double> p(static_cast<std::size_t>(a->dim)), q(static_cast<std::size_t>(a->dim));
  nu_set_pt_soe_bs(a, endA, p.data());
  nu_set_pt_soe_bs(b, endB, q.data());
  // The tolerance is compared with the squared distance.
  return nu_v_dist2(p.data(), q.data(), a->dim) <= NU_tol_machsqrt;
}

// Moves into the piece the next spline of the curve that continues it at
// either end; false when none does.
bool growPiece(nu_curve* piece, nu_curve* rest)
{
  for (nu_spline* r : nu_ring::members(rest->bs0)) {
    nu_spline* first = piece->bs0;
    nu_spline* last = first->prev;
    if (meet(last, 1, r, 0)) {
      // The spline must leave the old ring before it is linked into the piece; this also makes it
      // a ring of one.
      takeOut(rest, r);
      nu_bs_app_bsl(first, r);
    } else if (meet(r, 1, first, 0)) {
      takeOut(rest, r);
      // In a ring the place after the last spline is also the place before the first, so the same
      // append serves here and moving bs0 makes r the new start.
      nu_bs_app_bsl(first, r);
      piece->bs0 = r;
    } else {
      continue;
    }
    ++piece->nbs;
    return true;
  }
  return false;
}

void appendPiece(nu_crvs_list* list, nu_curve* piece, double t0, int merge)
{
  if (merge)
    nu_crv_bs_merge(t0, piece);
  else
    nu_crv_re_par(t0, piece);
  list->crvs = nu_crvl_app_crv(list, piece);
}

// 1 when the one-sided unit tangents at t differ (or the right one cannot
// be evaluated); a vanishing right tangent is no break.
bool breakAt(nu_ob* ob, double t, int dim)
{
  std::vector<double> P(static_cast<std::size_t>(dim)), right(static_cast<std::size_t>(dim)),
      left(static_cast<std::size_t>(dim));
  double* r[2] = {P.data(), right.data()};
  double* l[2] = {P.data(), left.data()};
  if (nu_eval1_n(t, ob, 1, 1, r) < 0) return true;
  if (!nu_V_norm(right.data(), dim)) return false;
  // A failing left side counts as a break as well.
  if (nu_eval1_n(t, ob, -1, 1, l) < 0) return true;
  nu_V_norm(left.data(), dim);
  // Any answer other than 1 counts as a jump.
  return nu_q_V_parallel(left.data(), right.data(), dim) != 1;
}

// The first parameter of the curve where its tangent jumps.
bool findBreak(nu_curve* crv, double* t)
{
  const std::vector<nu_spline*> all = nu_ring::members(crv->bs0);
  for (nu_spline* s : all) {
    crv->bs = s;
    // Nodes of a multiple knot share one pointer, so comparing pointers tests each interior knot
    // once, at the first node of its run.
    for (nu_cnode* c = s->node0->next; c && c != s->noden; c = c->next)
      if (c->t != c->prev->t && breakAt(O(s), *c->t, s->dim)) {
        *t = *c->t;
        return true;
      }
    // At a join the two sides lie on different splines, so the curve is evaluated instead of the
    // spline. The end of the last spline is left out, so the seam of a closed curve is not tested.
    if (s != all.back() && breakAt(O(crv), *s->noden->t, crv->dim)) {
      *t = *s->noden->t;
      return true;
    }
  }
  return false;
}

}  // namespace

nu_crvs* nu_crvl_app_crv(nu_crvs_list* list, nu_curve* crv)
{
  if (!list || !crv) return nullptr;
  nu_crvs* node = nu_bld_crvs(nullptr, lastNode(list), crv);
  if (!list->crvs0) list->crvs0 = node;
  ++list->n;
  return node;
}

nu_crvs_list* nu_crvl_crv(double t0, nu_curve* crv, int merge, nu_crvs_list** listp)
{
  if (!listp) return nullptr;
  if (!*listp) *listp = nu_bld_crvl(nullptr);
  nu_crvs_list* list = *listp;
  if (!crv || !crv->bs0) return list;
  // A connected curve, or one with a single spline, goes in as a copy and keeps its own splines.
  if (crv->nbs == 1 || nu_get_form_crv(crv) != -1) {
    appendPiece(list, nu_crv_copy(crv, nullptr), t0, merge);
    return list;
  }
  while (crv->bs0) {
    nu_curve* piece = nu_bld_crv(crv->dim);
    nu_spline* s = crv->bs0;
    takeOut(crv, s);
    piece->bs0 = s;
    piece->nbs = 1;
    // Each call searches the remaining splines afresh, because a new end may meet one passed over
    // before. With A from 0 to 1, C from 2 to 3 and B from 1 to 2, A first takes B and only then
    // C.
    while (crv->bs0 && growPiece(piece, crv)) {
    }
    piece->bs = piece->bs0;
    nu_set_form_crv_invalid(piece);
    appendPiece(list, piece, t0, merge);
  }
  crv->nbs = 0;
  return list;
}

nu_curve* nu_crv_crvl(nu_crvs_list* list)
{
  if (!list || !list->crvs0 || list->n <= 0) return nullptr;
  nu_curve* out = nu_bld_crv(list->crvs0->crv ? list->crvs0->crv->dim : 0);
  for (nu_crvs* c = list->crvs0; c; c = c->next) {
    if (!c->crv || !c->crv->bs0) continue;
    nu_crv_app_bs(out, c->crv->bs0);
    // The splines now belong to the result; the entry must let go of them before the list nodes
    // are destroyed below.
    c->crv->bs0 = c->crv->bs = nullptr;
    c->crv->nbs = 0;
  }
  nu_db_crvsl(&list->crvs0);
  list->crvs = nullptr;
  list->n = 0;
  return out;
}

void nu_crvl_split_crvs_g1(nu_crvs_list* list)
{
  if (!list) return;
  // The count and each following node are taken before any split, so nodes added on the way are
  // not visited again.
  const int entries = list->n;
  nu_crvs* node = list->crvs0;
  for (int i = 0; i < entries && node; ++i) {
    nu_crvs* following = node->next;
    list->crvs = node;
    double t = 0;
    while (node->crv && node->crv->bs0 && findBreak(node->crv, &t)) {
      nu_curve* before = nu_crv_div(node->crv, t);
      // Without a cut the same break would be found again, so the whole pass ends.
      if (!before || before == node->crv) return;
      nu_curve* rest = node->crv;
      node->crv = before;
      // The front part keeps the old node and the rest goes into a new one right after it, where
      // the search continues. An entry with two kinks becomes three, in curve order.
      node = nu_bld_crvs(node->next, node, rest);
      list->crvs = node;
      ++list->n;
    }
    node = following;
  }
}
