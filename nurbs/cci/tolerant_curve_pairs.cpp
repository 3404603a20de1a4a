/*
 * Finds where two curves come within eps of each other and gathers the places in a circular,
 * doubly linked list of entries on the header. The driver rejects unfit or distant pairs, tries
 * the closed-form solvers for one-spline curves, and otherwise descends both span trees with a
 * stack of node pairs down to pairs of leaves. The flag pass then runs over the finished list, and
 * last comes the reconciling of neighbours at equal s, which needs those flags. The curves' spline
 * counts must be set before the flag pass, since it looks up splines by parameter.
 */
#include "nurbs/cci/tolerant_curve_pairs.h"

#include "nurbs/cci/exact_curve_pairs.h"
#include "nurbs/cci/point_lists.h"
#include "nurbs/cci/polynomial_span_pairs.h"
#include "nurbs/cci/tolerant_line_pairs.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/project/curve_span_trees.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using V3 = std::array<double, 3>;

V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const V3& a) { return std::sqrt(dot(a, a)); }

// The arc type of the spline goes with its span, so that arc spans are
// solved in closed form.
void keepArcType(nu_scv_tr* leaf, nu_ply* ply)
{
  if (leaf->data->bs->ctype == NU_CIRCLE && ply->Bez) ply->Bez->ctype = NU_CIRCLE;
}

// The spline of the curve whose domain holds x (the last one past the end).
nu_spline* splineAt(nu_curve* crv, double x)
{
  // The last spline is returned untested, so x past the end still gets one. A joint belongs to the
  // earlier spline: with domains [0,1] and [1,2], x = 1 gives the first.
  nu_spline* bs = crv->bs0;
  for (int i = 1; i < crv->nbs && bs; ++i, bs = bs->next)
    if (x <= *bs->noden->t + NU_tol_knot) return bs;
  return bs;
}

// Point and tangent of the curve at x; false when both derivatives vanish.
bool pointTangent(nu_curve* crv, double x, V3& P, V3& T)
{
  nu_spline* bs = splineAt(crv, x);
  if (!bs) return false;
  P = T = {0, 0, 0};
  V3 D2{0, 0, 0};
  nu_cnode* saved = bs->node;
  const int rc = nu_eval_bs_2(x, bs, P.data(), T.data(), D2.data());
  bs->node = saved;
  if (rc < 0) return false;
  // T keeps its length in either case, so callers divide by its norm.
  if (norm(T) < NU_tol_mach10) T = D2;
  return norm(T) >= NU_tol_mach10;
}

void entryFlags(nu_xcc_header* hdr, nu_ccxd_eps* e, int* err)
{
  nu_curve* A = as<nu_curve>(hdr->crvA);
  nu_curve* B = as<nu_curve>(hdr->crvB);
  V3 PA, TA, PB, TB;
  // The error is set here but not cleared, so one bad entry still shows after the loop in
  // nu_ccxd_prop has gone on to others.
  if (!pointTangent(A, e->s, PA, TA) || !pointTangent(B, e->t, PB, TB)) {
    *err = 1;
    return;
  }
  e->at_s_knot = nu_q_bs_at_knot(e->s, splineAt(A, e->s)) ? 1 : 0;
  e->at_t_knot = nu_q_bs_at_knot(e->t, splineAt(B, e->t)) ? 1 : 0;
  const double c = dot(TA, TB) / (norm(TA) * norm(TB));
  const double k = 1 - 0.01 * NU_tol_machsqrt;
  // c is the cosine between the tangents: 1 gives 1, -1 gives -1, and 0.5 gives 0.
  e->parallel = c > k ? 1 : (c < -k ? -1 : 0);
  if (!e->at_s_knot && !e->at_t_knot) {
    e->md_A_to_B = e->md_B_to_A = 1;
    return;
  }
  // At a knot a closest point need not be square to the curve, so the part of the connecting
  // vector along the tangent is measured. It is a length, not an angle, so coinciding points pass
  // whatever the tangents are.
  const V3 r = sub(PA, PB);
  e->md_A_to_B = std::fabs(dot(r, TB)) / norm(TB) < NU_tol_machsqrt ? 1 : 0;
  e->md_B_to_A = std::fabs(dot(r, TA)) / norm(TA) < NU_tol_machsqrt ? 1 : 0;
}

// 0 outranks 1 and 1 outranks -1: (-1, 1) gives 1, (-1, 0) gives 0, and (-1, -1) stays -1.
int combined(int x, int y)
{
  if (x == 0 || y == 0) return 0;
  if (x == 1 || y == 1) return 1;
  return -1;
}

bool reconcile(nu_ccxd_eps* c, nu_ccxd_eps* n)
{
  const int knot = (c->at_s_knot || n->at_s_knot) ? 1 : 0;
  const int from = combined(c->from, n->from), to = combined(c->to, n->to);
  // Compared before the writes below, which make both entries agree. Values move only from -1
  // through 1 to 0 and knot flags only get set, so the repetition in nu_Hcc_sync_eq_s ends.
  const bool changed = (c->at_s_knot != 0) != (n->at_s_knot != 0) || c->from != from || n->from != from ||
                       c->to != to || n->to != to;
  if (!c->at_s_knot) c->at_s_knot = knot;
  if (!n->at_s_knot) n->at_s_knot = knot;
  c->from = n->from = from;
  c->to = n->to = to;
  return changed;
}

}  // namespace

void nu_ccx_xspsp_eps(nu_scv_tr* nodeA, nu_scv_tr* nodeB, nu_xcc_header* hdr, int dim, int* err)
{
  nu_ply *A = nullptr, *B = nullptr;
  int ea = 0, eb = 0;
  const int tightA = nu_pdat_c_init(nodeA, &A, &ea);
  const int tightB = nu_pdat_c_init(nodeB, &B, &eb);
  const double lim = hdr->eps + NU_tol_dist;
  // A box tightened to the span's own control points may now keep the
  // pair apart.
  const bool apart = (tightA || tightB) && nu_box_Xld2(nodeA->box, nodeB->box, dim) > lim * lim;
  // A pair found apart is no error: *err is touched only when a conversion failed.
  if (ea || eb || apart) {
    nu_db_ply(&A);
    nu_db_ply(&B);
    if (ea || eb) *err = 2;
    return;
  }
  keepArcType(nodeA, A);
  keepArcType(nodeB, B);
  nu_plyd pair{hdr->eps, A, B, nullptr, 0};
  int code = 0;
  nu_x_ply_ply_eps(&pair, &code);
  // Sub-code 4 is passed on because the descent stops on it; other failures become 2. Entries
  // already found are still merged below.
  if (code) *err = pair.sub_code == 4 ? 4 : 2;
  nu_ccxd_eps* cursor = hdr->ccxd0;
  while (pair.head) {
    // Each entry is cut out of the pair's ring and made a ring of its own before insertion; an
    // entry that is its own successor was the last.
    nu_ccxd_eps* e = pair.head;
    pair.head = e->next == e ? nullptr : e->next;
    e->prev->next = e->next;
    e->next->prev = e->prev;
    e->next = e->prev = e;
    // The curve's knots decide these flags once the whole list is known.
    e->at_s_knot = e->at_t_knot = 0;
    nu_ccxd_ins_eps(hdr, &cursor, &e);
  }
  nu_db_ply(&A);
  nu_db_ply(&B);
}

void nu_ccx_tree_eps(nu_xcc_header* hdr, int* err)
{
  *err = 0;
  nu_curve* A = as<nu_curve>(hdr->crvA);
  nu_curve* B = as<nu_curve>(hdr->crvB);
  const int dim = A->dim;
  // Squared, because nu_box_Xld2 results are compared as squared distances.
  const double lim2 = (hdr->eps + NU_tol_dist) * (hdr->eps + NU_tol_dist);
  nu_mmbox* boxA = nu_box(hdr->crvA);
  nu_mmbox* boxB = nu_box(hdr->crvB);
  if (boxA && boxB && nu_box_Xld2(boxA, boxB, dim) > lim2) return;
  nu_scv_tr* rootA = nu_scv_tr_init(A);
  nu_scv_tr* rootB = nu_scv_tr_init(B);
  if (!rootA || !rootB) {
    nu_scv_tr_del(rootA, dim);
    nu_scv_tr_del(rootB, dim);
    *err = 2;
    return;
  }
  rootA->busy = rootB->busy = 0;
  nu_ccx_stk* stack = nullptr;
  nu_ccx_push(rootA, rootB, &stack);
  nu_scv_tr *a = nullptr, *b = nullptr;
  while (nu_ccx_pop(&a, &b, &stack)) {
    // After code 4 the loop keeps popping without testing or splitting, so that the pairs left on
    // the stack still reach the deletions below. Code 2 does not stop the descent.
    if (*err != 4 && nu_box_Xld2(a->box, b->box, dim) < lim2) {
      nu_scv_tr *ca[2], *cb[2];
      int na = 0, nb = 0;
      const int leafA = nu_scv_tr_spl(a, &na, ca, dim);
      const int leafB = nu_scv_tr_spl(b, &nb, cb, dim);
      if (leafA && leafB) {
        int code = 0;
        nu_ccx_xspsp_eps(a, b, hdr, dim, &code);
        if (code) *err = code;
      } else {
        // When both nodes split and one box passes nu_box_Xin against the other, that node is kept
        // whole, giving 2 new pairs instead of 4.
        if (nb == 2 && na == 2 && nu_box_Xin(a->box, b->box, dim))
          na = 1, ca[0] = a;
        else if (na == 2 && nb == 2 && nu_box_Xin(b->box, a->box, dim))
          nb = 1, cb[0] = b;
        for (int i = 0; i < na; ++i)
          for (int j = 0; j < nb; ++j) nu_ccx_push(ca[i], cb[j], &stack);
      }
    }
    nu_scv_tr_del(a, dim);
    nu_scv_tr_del(b, dim);
  }
}

void nu_ccxd_prop(nu_xcc_header* hdr, int* err)
{
  *err = 0;
  if (!hdr || !hdr->ccxd0) return;
  nu_ccxd_eps* e = hdr->ccxd0;
  do {
    entryFlags(hdr, e, err);
    e = e->next;
  } while (e != hdr->ccxd0);
}

void nu_Hcc_sync_eq_s(nu_xcc_header* hdr)
{
  if (!hdr || !hdr->ccxd0 || hdr->ccxd0->next == hdr->ccxd0) return;
  nu_curve* A = as<nu_curve>(hdr->crvA);
  nu_ccxd_eps* first = hdr->ccxd0;
  nu_ccxd_eps* last = first->prev;
  const double start = *A->bs0->node0->t;
  const double end = *A->bs0->prev->noden->t;
  // The form must be closed, the last entry at the end of A's domain and the first at its start.
  const bool seam = nu_get_form_crv(A) > 0 && last->s > end - NU_tol_knot && first->s < start + NU_tol_knot;
  for (bool changed = true; changed;) {
    changed = false;
    nu_ccxd_eps* c = first;
    do {
      nu_ccxd_eps* n = c->next;
      const bool wraps = c == last;
      // The step from last to first is handled apart: with s = 5 and s = 0 the plain test would
      // hold although the places differ. reconcile stands before the || so that it runs even when
      // changed is already true.
      if ((!wraps && n->s < c->s + NU_tol_knot) || (wraps && seam)) changed = reconcile(c, n) || changed;
      c = n;
    } while (c != first);
  }
}

void nu_x_crv_crv_eps(nu_xcc_header* hdr, int* status)
{
  *status = 0;
  if (!hdr || !hdr->crvA || !hdr->crvB || hdr->crvA == hdr->crvB) return;
  if (hdr->eps < NU_tol_dist) hdr->eps = NU_tol_dist;
  nu_curve* A = as<nu_curve>(hdr->crvA);
  nu_curve* B = as<nu_curve>(hdr->crvB);
  nu_mmbox* boxA = nu_box(hdr->crvA);
  nu_mmbox* boxB = nu_box(hdr->crvB);
  // Tested before the form and dimension checks, so distant curves of equal dimension return
  // status 0 at once.
  if (boxA && boxB && A->dim == B->dim && !nu_box_Xover(boxA, boxB, hdr->eps, A->dim)) return;
  if (nu_get_form_crv(A) < 0 || nu_get_form_crv(B) < 0) {
    *status = 1;
    return;
  }
  if (A->dim != B->dim) {
    *status = 4;
    return;
  }
  nu_set_nbs(A);
  nu_set_nbs(B);
  int handled = 0;
  if (A->nbs == 1 && B->nbs == 1) {
    // nu_x_bs_bs_spec_eps reads the current spline, not bs0. It reports a pair as handled even
    // when its solver failed, so the tree is not tried after an error.
    A->bs = A->bs0;
    B->bs = B->bs0;
    int err = 0;
    handled = nu_x_bs_bs_spec_eps(hdr, &err);
    if (err) *status = 2;
  }
  if (!handled) {
    int err = 0;
    nu_ccx_tree_eps(hdr, &err);
    if (err) *status = 3;
  }
  int flagErr = 0;
  // The order matters: this pass overwrites the knot flags that the next one spreads between
  // neighbours.
  nu_ccxd_prop(hdr, &flagErr);
  nu_Hcc_sync_eq_s(hdr);
}

int nu_x_crv_crv_eps_entries(nu_ob* A, nu_ob* B, double eps, std::vector<nu_ccxd_eps>& out)
{
  nu_xcc_header* h = nu_bld_ccxh_eps(A, B, eps, nullptr);
  int st = 0;
  nu_x_crv_crv_eps(h, &st);
  out.clear();
  if (st == 0 && h->ccxd0) {
    nu_ccxd_eps* c = h->ccxd0;
    do {
      // The copies' next and prev still refer to the ring of h, which is released below, so use
      // them for their values and walk out by index.
      out.push_back(*c);
      c = c->next;
    } while (c && c != h->ccxd0);
  }
  nu_db_ccxh_eps(&h);
  return st;
}
