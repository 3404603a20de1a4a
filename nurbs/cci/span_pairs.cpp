/*
 * Finds the contacts of two curve spans and merges them into the caller's list. nu_ss_intr_cc
 * prepares both spans from their tree leaves, tries the closed-form solver and otherwise calls
 * nu_ssx_tr. That one first has nu_ssx_ovlp look for end contacts and shared stretches, and only
 * if these do not settle the pair walks pairs of cap nodes on an explicit stack, running an
 * iteration where the caps are clear enough. Results gather in a local ring and move to the
 * caller's list only when no step failed.
 */
#include "nurbs/cci/span_pairs.h"

#include "nurbs/cci/closed_form_splines.h"
#include "nurbs/cci/plane_side.h"
#include "nurbs/cci/point_lists.h"
#include "nurbs/cci/span_iterations.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/project/curve_span_trees.h"
#include "nurbs/project/polynomial_spans.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Every nonzero end gives the upper limit, -1 included, so the -1 and 1 codes used in touchAtEnds
// must not be passed here.
double endParameter(const nu_spline* bez, int end)
{
  double a, b;
  nu_ply_range(bez, &a, &b);
  return end ? b : a;
}

void evalBez(nu_spline* bez, double t, double* P, double* D = nullptr)
{
  nu_cpoint chain[2];
  double scratch[4];
  nu_set_cp1(&chain[0], &chain[1], P, D ? D : scratch);
  nu_eval_Bez(t, D ? 1 : 0, bez, chain);
}

void controlPoint(const nu_spline* bez, const nu_cnode* c, double* X)
{
  // With rat == -1 the coordinates are stored multiplied by the weight that follows them: (2, 4,
  // 2) in 2-D is the point (1, 2). A zero weight leaves them undivided.
  const double w = bez->rat == -1 && c->Pw[bez->dim] != 0 ? c->Pw[bez->dim] : 1.0;
  for (int k = 0; k < bez->dim; ++k) X[k] = c->Pw[k] / w;
}

nu_cnode* lastControl(const nu_spline* bez)
{
  nu_cnode* c = bez->node0;
  for (int k = 0; k < bez->m; ++k) c = c->next;
  return c;
}

// All control points within 100 NU_tol_mach times the L1 length of the
// first (in L1 distance).
bool degenerate(const nu_spline* bez)
{
  double first[3] = {0, 0, 0}, X[3];
  controlPoint(bez, bez->node0, first);
  // The limit is relative, so a first control point at the origin makes it 0 and all the others
  // must then coincide with it exactly.
  const double limit = 100 * NU_tol_mach * nu_v_len1(first, bez->dim);
  const nu_cnode* c = bez->node0;
  for (int k = 0; k <= bez->m; ++k, c = c->next) {
    controlPoint(bez, c, X);
    if (nu_v_dist1(X, first, bez->dim) > limit) return false;
  }
  return true;
}

// Unit direction from the end point to the first control point farther
// than NU_tol_dist from it, walking inwards from that end; false for none.
bool directionFromEnd(const nu_spline* bez, int end, const double* E, double* dir)
{
  const int dim = bez->dim;
  const nu_cnode* c = end ? lastControl(bez) : bez->node0;
  for (int k = 0; k <= bez->m; ++k, c = end ? c->prev : c->next) {
    double X[3];
    controlPoint(bez, c, X);
    if (nu_v_dist(X, E, dim) > NU_tol_dist) {
      nu_V_AmB(X, E, dir, dim);
      nu_V_norm(dir, dim);
      return true;
    }
  }
  return false;
}

void insertContact(nu_ccxh* list, double s, double t, nu_ply* A, nu_ply* B)
{
  nu_ss_ins(list, nu_ssx_to_ccxd(s, t, A, B), A->dim);
}

// End contacts: A's ends against B's ends or B, then B's unmatched ends
// against A.
void endContacts(nu_ccxh* list, nu_ply* A, nu_ply* B)
{
  nu_spline* a = nu_Bez_ply(A);
  nu_spline* b = nu_Bez_ply(B);
  const int dim = A->dim;
  double Bend[2][3];
  evalBez(b, endParameter(b, 0), Bend[0]);
  evalBez(b, endParameter(b, 1), Bend[1]);
  bool matched[2] = {false, false};
  for (int e = 0; e < 2; ++e) {
    double X[3], t = 0;
    const double s = endParameter(a, e);
    evalBez(a, s, X);
    int err = 0;
    // The ends of B are compared before the projection, so an end-to-end contact gets B's exact
    // end parameter rather than an iterated one.
    if (nu_v_dist2(X, Bend[0], dim) <= NU_tol_dist2) {
      matched[0] = true;
      insertContact(list, s, endParameter(b, 0), A, B);
    } else if (nu_v_dist2(X, Bend[1], dim) <= NU_tol_dist2) {
      matched[1] = true;
      insertContact(list, s, endParameter(b, 1), A, B);
    } else if (nu_pt_on_ply(B, X, &t, &err)) {
      insertContact(list, s, t, A, B);
    }
  }
  for (int e = 0; e < 2; ++e) {
    // An end already matched would only give the same contact a second time from B's side.
    if (matched[e]) continue;
    double s = 0;
    int err = 0;
    if (nu_pt_on_ply(A, Bend[e], &s, &err)) insertContact(list, s, endParameter(b, e), A, B);
  }
}

// A single contact at an end of both pieces: -1 when the pieces lie on
// opposite sides of the plane between their end directions (they only
// touch there) or one is degenerate; 0 otherwise; *status 1 when a piece
// has no control point off the end.
int touchAtEnds(nu_ccxd* e, nu_ply* A, nu_ply* B, int* status)
{
  nu_spline* a = nu_Bez_ply(A);
  nu_spline* b = nu_Bez_ply(B);
  const int endA = std::fabs(e->s - endParameter(a, 0)) <= NU_tol_knot ? -1
                   : std::fabs(e->s - endParameter(a, 1)) <= NU_tol_knot ? 1 : 0;
  const int endB = std::fabs(e->t - endParameter(b, 0)) <= NU_tol_knot ? -1
                   : std::fabs(e->t - endParameter(b, 1)) <= NU_tol_knot ? 1 : 0;
  // A contact inside either piece cannot be settled by looking at end directions, so it is left to
  // the full search.
  if (!endA || !endB) return 0;
  if (degenerate(a) || degenerate(b)) return -1;
  const int dim = A->dim;
  double dA[3] = {0, 0, 0}, dB[3] = {0, 0, 0}, d[3] = {0, 0, 0};
  if (!directionFromEnd(a, endA > 0, e->P, dA) || !directionFromEnd(b, endB > 0, e->P, dB)) {
    *status = 1;
    return 0;
  }
  // The difference of the two unit directions is the normal of the plane halfway between them: (1,
  // 0) and (0, 1) give (1, -1), scaled to (0.5, -0.5), with A's direction on the positive side and
  // B's on the negative.
  nu_V_AmB(dA, dB, d, dim);
  const double l1 = nu_v_len1(d, dim);
  if (l1 > NU_tol_mach) nu_V_aA(1 / l1, d, d, dim);
  double P0[3] = {0, 0, 0}, N[3] = {0, 0, 0};
  nu_V_copy(e->P, P0, dim);
  nu_V_copy(d, N, dim);
  const int sideA = nu_q_bs_pl(P0, N, a, endA);
  const int sideB = nu_q_bs_pl(P0, N, b, endB);
  // Only clear and opposite answers count as separated; 0 and -2 for A leave the pair to the full
  // search.
  return sideA != 0 && sideA != -2 && sideA == -sideB ? -1 : 0;
}

// Power-basis value and derivative of a piece at t.
void evalPow(nu_spline* pow, double t, double* P, double* D)
{
  nu_cpoint chain[2];
  nu_set_cp1(&chain[0], &chain[1], P, D);
  nu_eval_pow(t, 1, pow, chain);
}

double boxDiagonal2(nu_spline* bez)
{
  nu_mmbox* box = nu_box(O(bez));
  if (!box || !nu_q_box_valid(box)) return 0;
  return nu_v_dist2(box->min, box->max, bez->dim);
}

// Descent stack of node pairs; pushing holds both nodes.
struct Pair {
  Pair* next;
  nu_ss_tr* a;
  nu_ss_tr* b;
};

void push(Pair** stack, nu_ss_tr* a, nu_ss_tr* b)
{
  auto* p = static_cast<Pair*>(nu_al_mem(sizeof(Pair)));
  *p = Pair{*stack, a, b};
  // A child node sits in two of the four pairs pushed after a split, so each pair needs a hold of
  // its own.
  nu_ss_tr_hold(a);
  nu_ss_tr_hold(b);
  *stack = p;
}

// Lifts the pair's holds but frees neither node; the caller has to release both with nu_db_ss_tr
// once it is done with them.
bool pop(Pair** stack, nu_ss_tr** a, nu_ss_tr** b)
{
  if (!*stack) return false;
  Pair* p = *stack;
  *stack = p->next;
  *a = p->a;
  *b = p->b;
  if ((*a)->hold > 0) --(*a)->hold;
  if ((*b)->hold > 0) --(*b)->hold;
  void* block = p;
  nu_dal_mem(&block, sizeof(Pair));
  return true;
}

// 0 apart, 1 undecided, 2 transversal (at most one crossing), 3 nearly
// tangent and nearly straight.
int capClass(const nu_cap* b, const nu_cap* a, int dim)
{
  if (nu_d_cap2(a, b, dim) > NU_tol_dist) return 0;
  if (a->cone > 0.09 || b->cone > 0.09) return 1;
  const double c = nu_v_dot(a->dir, b->dir, dim);
  // The right side is the squared sine between the axes: parallel axes give 0 and never pass,
  // while perpendicular ones give 1 and pass even with both cones at 0.09, where the left side is
  // about 0.36.
  if (2 * (a->cone + b->cone) + NU_tol_machsqrt < 1 - c * c) return 2;
  if (a->cone < 0.01 && b->cone < 0.01) return 3;
  return 1;
}

bool atPieceEnd(const nu_ss_tr* node, double lo, double hi)
{
  return std::fabs(node->t0 - lo) <= NU_tol_knot || std::fabs(node->t1 - hi) <= NU_tol_knot;
}

// The end control points of both Beziers at the ends the nodes reach lie
// within NU_tol_dist.
bool endsMeet(nu_spline* a, const nu_ss_tr* na, nu_spline* b, const nu_ss_tr* nb)
{
  double X[3], Y[3];
  // A node that does not reach the start is taken to reach the end, so atPieceEnd must hold for
  // both nodes before this is called.
  const bool aStart = std::fabs(na->t0 - endParameter(a, 0)) <= NU_tol_knot;
  const bool bStart = std::fabs(nb->t0 - endParameter(b, 0)) <= NU_tol_knot;
  controlPoint(a, aStart ? a->node0 : lastControl(a), X);
  controlPoint(b, bStart ? b->node0 : lastControl(b), Y);
  return nu_v_dist(X, Y, a->dim) <= NU_tol_dist;
}

}  // namespace

nu_ccxd* nu_ssx_to_ccxd(double s, double t, nu_ply* A, nu_ply* B)
{
  nu_spline* a = nu_Bez_ply(A);
  nu_spline* b = nu_Bez_ply(B);
  for (int e = 0; e < 2; ++e) {
    // Snapping to the exact end lets later comparisons recognise the contact as an end contact.
    if (std::fabs(s - endParameter(a, e)) <= NU_tol_knot) s = endParameter(a, e);
    if (std::fabs(t - endParameter(b, e)) <= NU_tol_knot) t = endParameter(b, e);
  }
  double P[3] = {0, 0, 0};
  // The point comes from the piece of lower degree, or from A when the degrees are equal; it is
  // not averaged with the other piece's point.
  if (b->m < a->m)
    evalBez(b, t, P);
  else
    evalBez(a, s, P);
  nu_ccxd* entry = nu_bld_ccxd(nullptr, nullptr, s, t, P, A->dim);
  entry->flag = 0;
  return entry;
}

int nu_ssx_q_tan(nu_ply* A, nu_ply* B, double s, double t)
{
  const int dim = A->dim;
  double PA[4], DA[4], PB[4], DB[4];
  evalPow(nu_pow_ply(A), s, PA, DA);
  evalPow(nu_pow_ply(B), t, PB, DB);
  if (nu_v_dist2(PA, PB, dim) > NU_tol_dist2) return 0;
  double e;
  if (dim == 2) {
    const double w = nu_v_wedge(DA, DB);
    e = w * w;
  } else {
    e = nu_v_xnorm2(DA, DB);
  }
  const double D = boxDiagonal2(nu_Bez_ply(A)) + boxDiagonal2(nu_Bez_ply(B));
  // Cross product and tangent lengths together give the squared sine, so this asks for a sine of
  // at most 8 NU_tol_dist over the root of D. With squared diagonals of 32 each the limit is
  // NU_tol_dist itself. A vanishing derivative passes as tangent.
  return 64 * nu_v_len2(DA, dim) * nu_v_len2(DB, dim) * NU_tol_dist2 >= D * e ? 1 : 0;
}

int nu_ssx_ovlp(nu_ccxh* list, nu_ply* A, nu_ply* B, int* status)
{
  *status = 0;
  // Whatever the list held before is dropped, so callers must pass one whose entries they no
  // longer need.
  nu_db_ccxdl(&list->data);
  list->count = 0;
  endContacts(list, A, B);
  nu_ccxd* head = list->data;
  if (!head) return 0;
  if (head->next == head) {
    const int r = touchAtEnds(head, A, B, status);
    if (r || *status) return r;
  } else {
    std::vector<nu_ccxd*> entries;
    nu_ccxd* e = head;
    do {
      entries.push_back(e);
      e = e->next;
    } while (e != head);
    std::vector<bool> tangent(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
      tangent[i] = nu_ssx_q_tan(A, B, entries[i]->s, entries[i]->t) == 1;
    bool found = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      entries[i]->flag = 0;
      if (i + 1 >= entries.size() || !tangent[i] || !tangent[i + 1]) continue;
      // Two neighbouring tangent contacts may still enclose a gap, so the middle is tested too:
      // for 0.2 and 0.6 the point at 0.4 must lie on B and be tangent there. Only then does flag 1
      // mark the stretch from this entry to the next.
      const double s = 0.5 * (entries[i]->s + entries[i + 1]->s);
      double X[3] = {0, 0, 0}, t = 0;
      evalBez(nu_Bez_ply(A), s, X);
      int err = 0;
      if (nu_pt_on_ply(B, X, &t, &err) && nu_ssx_q_tan(A, B, s, t)) {
        entries[i]->flag = 1;
        found = true;
      }
    }
    if (found) return 1;
  }
  // No shared stretch was found, so every entry stands as a single point.
  nu_ccxd* e = list->data;
  do {
    e->flag = 0;
    e = e->next;
  } while (e != list->data);
  return 0;
}

int nu_ssx_tr(nu_ccxh* list, nu_ply* A, nu_ply* B, int* status)
{
  *status = 0;
  int st = 0;
  const int r = nu_ssx_ovlp(list, A, B, &st);
  if (st) {
    *status = 1;
    return 0;
  }
  // Either answer is final: 1 for a shared stretch, -1 for pieces that only touch at their ends.
  // The list already holds the contacts.
  if (r) return r;
  int err = 0;
  nu_ss_tr* rootA = nu_tree_ply(A, &err);
  nu_ss_tr* rootB = err ? nullptr : nu_tree_ply(B, &err);
  if (err || !rootA || !rootB) {
    *status = 3;
    return 0;
  }
  nu_spline* a = nu_Bez_ply(A);
  nu_spline* b = nu_Bez_ply(B);
  nu_spline* powA = nu_pow_ply(A);
  nu_spline* powB = nu_pow_ply(B);
  double aLo, aHi, bLo, bHi;
  nu_ply_range(a, &aLo, &aHi);
  nu_ply_range(b, &bLo, &bHi);
  // Parts narrower than a thousandth of their piece are not split again, which bounds the descent:
  // a piece over 0 to 2 stops below 0.002.
  const double aMin = 0.001 * (aHi - aLo), bMin = 0.001 * (bHi - bLo);
  Pair* stack = nullptr;
  push(&stack, rootA, rootB);
  nu_ss_tr *na = nullptr, *nb = nullptr;
  while (pop(&stack, &na, &nb)) {
    // After a failed split each remaining pair is treated as apart, so the loop only empties the
    // stack and releases the nodes.
    int cls = *status ? 0 : capClass(nb->cap, na->cap, A->dim);
    double u = 0, v = 0;
    if (cls == 2) {
      // A transversal pair holds at most one crossing, so a failed iteration ends the pair without
      // a split.
      if (nu_x_ply_it(powA, powB, 10, na->t0, na->t1, nb->t0, nb->t1, 0.5 * (na->t0 + na->t1),
                      0.5 * (nb->t0 + nb->t1), &u, &v))
        nu_ss_ins(list, nu_ssx_to_ccxd(u, v, A, B), A->dim);
    } else if (cls == 3) {
      // A miss here does not prove that the parts are apart, so they are split further, unless
      // both reach piece ends that meet: that contact was already entered by the end search.
      if (nu_ext_ply_it(powA, powB, 10, na->t0, na->t1, nb->t0, nb->t1, 0.5 * (na->t0 + na->t1),
                        0.5 * (nb->t0 + nb->t1), &u, &v))
        nu_ss_ins(list, nu_ssx_to_ccxd(u, v, A, B), A->dim);
      else if (!(atPieceEnd(na, aLo, aHi) && atPieceEnd(nb, bLo, bHi) && endsMeet(a, na, b, nb)))
        cls = 1;
    }
    if (cls == 1 && na->t1 - na->t0 >= aMin && nb->t1 - nb->t0 >= bMin) {
      int s1 = 0, s2 = 0;
      nu_ss_tr_spl(na, a, &s1);
      nu_ss_tr_spl(nb, b, &s2);
      if (s1 || s2) {
        *status = 2;
      } else {
        push(&stack, na->left, nb->left);
        push(&stack, na->left, nb->right);
        push(&stack, na->right, nb->left);
        push(&stack, na->right, nb->right);
      }
    }
    // Comes after the pushes, so the children carry their own holds by the time their parents are
    // released.
    nu_db_ss_tr(&na);
    nu_db_ss_tr(&nb);
  }
  return 0;
}

void nu_ss_intr_cc(nu_scv_tr* leafA, nu_scv_tr* leafB, nu_ccxh* header, int dim, int* status)
{
  *status = 0;
  // Read before nu_pdat_c_init is given the leaves, so that the box test below relies on their
  // state on entry.
  const bool refreshed = leafA->refresh || leafB->refresh;
  nu_ply *A = nullptr, *B = nullptr;
  int errA = 0, errB = 0;
  nu_pdat_c_init(leafA, &A, &errA);
  nu_pdat_c_init(leafB, &B, &errB);
  A->dim = B->dim = dim;
  auto release = [&] {
    nu_db_ply(&A);
    nu_db_ply(&B);
  };
  if (errA || errB) {
    *status = 2;
    return release();
  }
  // Boxes farther apart than NU_tol_dist leave nothing to find: the status stays 0 and the
  // caller's list is unchanged.
  if (refreshed && nu_box_Xld2(leafA->box, leafB->box, dim) > NU_tol_dist2) return release();
  nu_ccxh local{nullptr, 0, nullptr};
  int err = 0;
  const int handled = nu_x_bs_bs_spec(A->Bez, B->Bez, &local, &err);
  if (err) *status = 1;
  if (!err && !handled) {
    int st = 0;
    nu_ssx_tr(&local, A, B, &st);
    if (st) *status = 2;
  }
  // On failure the partial results are freed and the caller's list has not been touched.
  if (*status) {
    nu_db_ccxdl(&local.data);
    return release();
  }
  // The cursor is handed on from one insertion to the next rather than reset to the head for each
  // entry.
  nu_ccxd* cursor = header->data;
  while (local.data) {
    nu_ccxd* e = local.data;
    // A flagged entry travels with its successor as one interval. From a ring of three with only
    // the first flagged, the first pass takes two entries and the second pass the last one.
    const bool interval = e->flag == 1 && e->next != e;
    nu_ccxd* last = interval ? e->next : e;
    // Unlink e (and its interval end) from the local ring.
    nu_ccxd* after = last->next;
    nu_ccxd* before = e->prev;
    local.data = after == e ? nullptr : after;
    if (local.data) {
      before->next = after;
      after->prev = before;
    }
    // Closes what was taken out into a ring of its own: a single entry points to itself, and an
    // interval's two ends point to each other.
    e->prev = last;
    last->next = e;
    if (interval)
      nu_ccxd_int(header, &cursor, e, nullptr);
    else
      nu_ccxd_ins(header, &cursor, e);
  }
  release();
}
