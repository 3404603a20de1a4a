// Copy, transfer, division, trimming and the periodic window shifts.

#include "nurbs/curves/spline_division.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/knot_insertion.h"
#include "nurbs/curves/span_lookup.h"

#include <cmath>

namespace {

nu_cnode* lastNode(nu_cnode* c)
{
  while (c && c->next) c = c->next;
  return c;
}

nu_cnode* firstNode(nu_cnode* c)
{
  while (c && c->prev) c = c->prev;
  return c;
}

void destroy(nu_spline* bs)
{
  nu_ob* ob = O(bs);
  nu_delete(&ob);
}

}  // namespace

nu_spline* nu_bs_copy(const nu_spline* src, nu_spline* next, nu_spline* prev)
{
  if (!src || !src->node0 || src->m < 1 || src->n < 1) return nullptr;
  nu_spline* bs = nu_bld_bs(src->dim, next, prev, src->ctype, src->m, src->n, src->rat,
                            nu_get_form_bs(const_cast<nu_spline*>(src)));
  nu_set_bs_dup_kn(src, bs);
  const int width = nu_bs_width(src);
  const nu_cnode* s = src->node0;
  // Nodes without a point in the copy are knot-only and skipped. Where the copy has a point but
  // the source has none, zeros are stored so that no unset values remain.
  for (nu_cnode* d = bs->node0; d && s; d = d->next, s = s->next) {
    if (!d->Pw) continue;
    if (s->Pw)
      nu_V_copy(s->Pw, d->Pw, width);
    else
      nu_V_zero(d->Pw, width);
  }
  if (src->box) {
    bs->box = nu_bld_mmbox(src->dim);
    nu_box_copy(src->box, bs->box, src->dim);
  }
  bs->node = bs->node0;
  return bs;
}

int nu_bs_transfer(nu_spline* p, nu_spline** q)
{
  if (!p || !q || !*q) return 0;
  nu_spline* src = *q;
  // p's old contents are released while p still has its old rat and dim, because the stored point
  // width and the box size depend on them.
  nu_db_cnd_l(&p->node0, nu_bs_width(p));
  nu_db_mmbox(&p->box, p->dim);
  nu_sub_str_clr(&p->sub);
  p->ctype = src->ctype;
  p->dim = src->dim;
  p->m = src->m;
  p->n = src->n;
  p->rat = src->rat;
  p->form = nu_get_form_bs(src);
  p->node0 = src->node0;
  p->noden = src->noden;
  p->node = src->node;
  p->box = src->box;
  // The nodes and box now belong to p; clearing them here keeps the deletion of the source record
  // from freeing them.
  src->node0 = src->noden = src->node = nullptr;
  src->box = nullptr;
  nu_ob* ob = O(*q);
  const int rc = nu_delete(&ob);
  *q = as<nu_spline>(ob);
  return rc;
}

nu_spline* nu_bs_div(nu_spline* bs, double t)
{
  if (!bs || !bs->node0 || !bs->noden || !std::isfinite(t)) return nullptr;
  nu_sub_str_clr(&bs->sub);
  const double a = *bs->node0->t, b = *bs->noden->t;
  if (nu_get_form_bs(bs) == 2 && b > a) {
    // fmod keeps the sign of its first argument, hence the correction. On [0, 4], t = 5 wraps to
    // 1, while t = -1 gives remainder -1 and is lifted to 3.
    t = a + std::fmod(t - a, b - a);
    if (t < a) t += b - a;
  }
  if (std::fabs(t - a) <= NU_tol_knot)
    t = a;
  else if (std::fabs(t - b) <= NU_tol_knot)
    t = b;
  // Clamping comes before the two early returns, so bs can have changed its nodes even when no
  // division takes place.
  nu_bs_mek(bs, 0);
  if (t <= a) return nullptr;
  if (t >= b) return bs;

  const int m = bs->m;
  // At t the knot is brought to m + 1 nodes: m of them close the first piece and the last one
  // becomes node0 of the second.
  nu_bs_add_knot(t, m + 1, bs, NU_tol_knot);
  nu_find_cnode(t, bs);
  nu_cnode* K = bs->node;
  // K must be the first node of the run at t. If the node found already lies on t, the run is
  // followed back to its start; otherwise the run begins at the next node.
  if (std::fabs(*K->t - t) <= NU_tol_knot) {
    while (K->prev && K->prev->t == K->t) K = K->prev;
  } else {
    K = K->next;
  }
  int H = 0;
  for (nu_cnode* c = bs->node0; c != K; c = c->next) ++H;

  nu_spline* first = nu_bld_bs_won(bs->dim, bs, bs->prev, bs->ctype, m, H, bs->rat, 0);
  first->node0 = first->node = bs->node0;
  first->noden = K;

  nu_cnode* start = K;
  for (int k = 0; k < m; ++k) start = start->next;
  start->prev->next = nullptr;
  start->prev = nullptr;
  // The second piece gets a knot value of its own, so later shifts of one piece do not move the
  // other. The m - 1 knot-only nodes put in front share it and complete the clamped start.
  start->t = nu_bld_knot(*start->t);
  for (int k = 1; k < m; ++k) nu_bld_cnd(firstNode(start), nullptr, nullptr, start->t);
  bs->node0 = bs->node = start;
  // H steps went to the first piece and m lie within the run at t. Dividing a one-span cubic gives
  // n = 5 after insertion and H = 1, leaving 5 - 1 - 3 = 1.
  bs->n -= H + m;
  nu_set_form_bs_invalid(first);
  nu_set_form_bs_invalid(bs);
  nu_boxdel(O(bs));
  return first;
}

nu_spline* nu_bs_trim(double a, double b, nu_spline* bs)
{
  nu_spline* copy = nu_bs_copy(bs, nullptr, nullptr);
  if (!copy) return nullptr;
  // On a domain [0, 10] with a = 2 and b = 5, the piece [0, 2] is split off and destroyed, the
  // copy keeps [2, 10], and the second division returns [2, 5]. If the first division returns the
  // copy itself, a lies at or after the end and nothing is left.
  nu_spline* before = nu_bs_div(copy, a);
  if (before == copy) {
    destroy(copy);
    return nullptr;
  }
  if (before) destroy(before);
  nu_spline* piece = nu_bs_div(copy, b);
  if (piece == copy) return copy;
  // The copy now holds only what follows b. A null piece means that b lies at or before the start,
  // and null is returned.
  destroy(copy);
  return piece;
}

namespace {

bool loopable(nu_spline* bs)
{
  return bs && bs->node0 && bs->noden && nu_get_form_bs(bs) == 2 && bs->n >= bs->m &&
         !nu_q_bs_mek(bs);
}

}  // namespace

int nu_bsp_loop_right(nu_spline* bs)
{
  if (!loopable(bs)) return 0;
  const int m = bs->m;
  nu_cnode* old0 = bs->node0;
  nu_cnode* q = old0;
  for (int k = 0; k < m; ++k) q = q->next;
  // The new last knot repeats the spacing found one period earlier, at q. With a step of 0.5 there
  // and a last knot of 6 it becomes 6.5.
  const double stepValue = *q->t - *q->prev->t;
  if (bs->node == old0) bs->node = old0->next;
  bs->node0 = old0->next;
  bs->noden = bs->noden->next;
  // The first node goes to the end with old node0's point array.
  nu_cnode* moved = firstNode(old0);
  nu_cnode* last = lastNode(old0);
  if (moved == old0) return 0;  // degree 1: the first node is node0
  moved->next->prev = nullptr;
  // The old node0 turns into a knot-only node, so its point array is reused by the moved node,
  // which then takes the values of q, its counterpart one period back.
  moved->Pw = old0->Pw;
  old0->Pw = nullptr;
  nu_V_copy(q->Pw, moved->Pw, nu_bs_width(bs));
  const bool shared = moved->prev == nullptr && moved->next && moved->next->t == moved->t;
  // The moved node needs its own storage before a new value is written; otherwise the knot it
  // shared with its former neighbour would change too.
  if (shared) moved->t = nu_bld_knot(0);
  *moved->t = *last->t + stepValue;
  moved->prev = last;
  moved->next = nullptr;
  last->next = moved;
  nu_set_form_bs_invalid(bs);
  nu_boxdel(O(bs));
  return 1;
}

int nu_bsp_loop_left(nu_spline* bs)
{
  if (!loopable(bs)) return 0;
  nu_cnode* oldN = bs->noden;
  const double stepValue = *oldN->t - *oldN->prev->t;
  nu_cnode* last = lastNode(oldN);
  nu_cnode* first = firstNode(bs->node0);
  // Tested before anything is altered, so a refusal leaves the spline as it was.
  if (last == oldN || first == bs->node0) return 0;
  bs->noden = oldN->prev;
  bs->node0 = bs->node0->prev;
  bs->node = bs->node0;
  // The new node0 was a knot-only node and takes over the array of the last node, which becomes
  // knot-only in turn. Its values come from the new noden, the same point one period later.
  bs->node0->Pw = last->Pw;
  last->Pw = nullptr;
  nu_V_copy(bs->noden->Pw, bs->node0->Pw, nu_bs_width(bs));
  last->prev->next = nullptr;
  if (last->prev->t == last->t) last->t = nu_bld_knot(0);
  *last->t = *first->t - stepValue;
  last->prev = nullptr;
  last->next = first;
  first->prev = last;
  nu_set_form_bs_invalid(bs);
  nu_boxdel(O(bs));
  return 1;
}
