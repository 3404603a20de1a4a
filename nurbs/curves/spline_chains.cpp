/*
 * Edits whole splines by relinking and rewriting their node lists: knots are shifted or reversed
 * in place, one spline's nodes are moved onto the end of another, and rings of splines are joined
 * or copied. Nodes of a repeated knot may share one stored value, so the code that changes or
 * frees knots handles each stored value once. Merging builds on the shift: nu_bs_tmerge checks
 * that the ends meet, nu_bs_merge adds the form, and nu_bs_merge_no_form does the joining and
 * empties the second spline before destroying it.
 */
#include "nurbs/curves/spline_chains.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/ring_splice.h"
#include "nurbs/core/span_index.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/representation.h"
#include "nurbs/curves/span_lookup.h"
#include "nurbs/curves/spline_division.h"

#include <cmath>
#include <vector>

namespace {

bool hasDomain(const nu_spline* bs)
{
  return bs && bs->node0 && bs->noden && bs->node0->t && bs->noden->t;
}

// The list starts at the leftmost node, so it includes the knot-only nodes before node0. Being a
// snapshot, it also stays valid while the nodes' pointers are rewritten.
std::vector<nu_cnode*> chain(const nu_spline* bs)
{
  std::vector<nu_cnode*> nodes;
  for (nu_cnode* c = nu_cnd_bs_left(bs); c; c = c->next) nodes.push_back(c);
  return nodes;
}

// The weight of the homogeneous point at an end (end 0 start, 1 end).
double endWeight(nu_spline* bs, int end)
{
  const int d = bs->dim;
  // With full multiplicity at the end the curve passes through its end control point, so the
  // weight is read from there; otherwise it has to be evaluated.
  if (nu_q_bs_msek(bs, end)) return end == 0 ? bs->node0->Pw[d] : nu_Pw_bsk(bs)[d];
  const double t = end == 0 ? *bs->node0->t : *bs->noden->t;
  if (end == 0)
    nu_find_cnode_r(t, bs);
  else
    nu_find_cnode_l(t, bs);
  std::vector<double> h(static_cast<std::size_t>(d + 1));
  double* out[1] = {h.data()};
  nu_eval_hspan_n(t, 0, bs, out);
  return h[static_cast<std::size_t>(d)];
}

}  // namespace

void nu_bs_re_par(double t0, nu_spline* bs)
{
  if (!hasDomain(bs)) return;
  nu_sub_str_clr(&bs->sub);
  // Taken before any knot moves. A shared value is shifted only at the first node of its run:
  // moving a double knot from 0 to 5 at both nodes would give 10. The start is finally set to t0
  // itself, so rounding cannot leave it slightly off.
  const double shift = t0 - *bs->node0->t;
  for (nu_cnode* c : chain(bs))
    if (c->t && (!c->prev || c->prev->t != c->t)) *c->t += shift;
  *bs->node0->t = t0;
}

int nu_bs_rev_dir(nu_spline* bs)
{
  if (!bs) return -1;
  if (bs->n < 1 || !hasDomain(bs)) return -2;
  std::vector<nu_cnode*> nodes = chain(bs);
  const std::size_t N = nodes.size();
  // The old pointers are saved first because the loop overwrites nodes from the front while still
  // needing their knots. Each stored value is negated once, at the start of its run: 0, 0, 1, 3
  // becomes -3, -1, 0, 0.
  std::vector<double*> knots(N);
  for (std::size_t i = 0; i < N; ++i) knots[i] = nodes[i]->t;
  for (std::size_t i = 0; i < N; ++i) {
    nodes[i]->t = knots[N - 1 - i];
    if (i == 0 || knots[i] != knots[i - 1]) *knots[i] = -*knots[i];
  }
  // Control points: node0 .. the last node, reversed.
  const std::size_t first = static_cast<std::size_t>(bs->m - 1);
  // The m - 1 nodes before node0 carry no control point, so the reversal starts at node0's index.
  // node0 and noden lie equally far from the two ends and keep their places.
  for (std::size_t i = first, j = N - 1; i < j; ++i, --j) std::swap(nodes[i]->Pw, nodes[j]->Pw);
  bs->node = bs->node0;
  return 0;
}

int nu_bs_dir_rev(nu_spline* bs)
{
  if (!hasDomain(bs)) return nu_bs_rev_dir(bs);
  // Read before the reversal negates it. A domain [2, 5] becomes [-5, -2] and is then shifted by 7
  // back to [2, 5].
  const double start = *bs->node0->t;
  const int r = nu_bs_rev_dir(bs);
  if (r == 0) nu_bs_re_par(start, bs);
  return r;
}

void nu_bs_merge_no_form(nu_spline* A, nu_spline** Bp)
{
  if (!A || !Bp || !*Bp || *Bp == A) return;
  nu_spline* B = *Bp;
  if (!hasDomain(A) || !hasDomain(B) || A->m != B->m || A->dim != B->dim || (A->rat != 0) != (B->rat != 0))
    return;
  // One storage form for the weights of the joined spline.
  if (A->rat == -1 && B->rat == 1) nu_bs_to_hom(B);
  if (A->rat == 1 && B->rat == -1) nu_bs_to_real(B);
  // The joint knot must have full multiplicity on both sides.
  nu_bs_mek(A, 1);
  nu_bs_mek(B, -1);
  const double e = *A->noden->t;
  if (std::fabs(e - *B->node0->t) <= NU_tol_knot)
    *B->node0->t = e;
  else
    nu_bs_re_par(e, B);
  const int m = A->m, d = A->dim, width = nu_bs_width(A);
  if (B->rat) {
    const double wa = endWeight(A, 1), wb = endWeight(B, 0);
    if (wa != wb && wb != 0.0) {
      // Multiplying the whole homogeneous curve by one factor does not move it. For wa = 2 and wb
      // = 0.5 the factor is 4; a rat 1 point needs it on the weight alone, a rat -1 point on its
      // coordinates too.
      const double ratio = wa / wb;
      for (nu_cnode* c = B->node0; c; c = c->next)
        if (B->rat == 1)
          c->Pw[d] *= ratio;
        else
          nu_V_aA(ratio, c->Pw, c->Pw, d + 1);
    }
  }
  // B's first m nodes go (its start run and first control point).
  nu_cnode* rest = B->node0->next;
  nu_cnode* front = nu_cnd_bs_left(B);
  rest->prev = nullptr;
  B->node0->next = nullptr;
  for (nu_cnode* c = front; c;) {
    nu_cnode* next = c->next;
    if (c->Pw) nu_dal_dbl(&c->Pw, width);
    // A shared knot is freed at the last node of its run that goes, and not at all if the first
    // remaining node still uses it.
    const bool ownsKnot = c->t && c->t != rest->t && (!next || next->t != c->t);
    if (ownsKnot) nu_dal_dbl(&c->t, 1);
    void* block = c;
    nu_dal_mem(&block, sizeof(nu_cnode));
    c = next;
  }
  nu__span_nodes_changed();
  nu_cnode* last = nu_cnd_bs_right(A);
  last->next = rest;
  rest->prev = last;
  A->noden = B->noden;
  // A has n + m control points, as has B, and one is dropped at the joint. Two cubics of one span
  // each give 4 + 4 - 1 = 7 points, so n = 1 + 3 - 1 + 1 = 4.
  A->n = A->n + m - 1 + B->n;
  if (A->box && nu_q_box_valid(A->box) && B->box && nu_q_box_valid(B->box))
    nu_box_box_join(A->box, B->box, A->box, d);
  else
    nu_db_mmbox(&A->box, d);
  // B's remaining nodes now belong to A; with the pointers cleared, destroying B cannot free them.
  B->node0 = B->noden = B->node = nullptr;
  nu_db_bs(Bp);
  A->ctype = 0;
  A->node = A->node0;
  nu_sub_str_clr(&A->sub);
  nu_set_form_bs_invalid(A);
}

int nu_bs_merge(nu_spline* A, nu_spline** B)
{
  if (!A || !B || !*B) return 0;
  nu_bs_merge_no_form(A, B);
  return nu_get_form_bs(A);
}

int nu_bs_tmerge(nu_spline* A, nu_spline** B)
{
  if (!A || !B || !*B || A->dim != (*B)->dim || !hasDomain(A) || !hasDomain(*B)) return -2;
  if (nu_get_form_bs(A) > 0 || nu_get_form_bs(*B) > 0) return -2;
  std::vector<double> end(static_cast<std::size_t>(A->dim)), start(static_cast<std::size_t>(A->dim));
  nu_set_pt_soe_bs(A, 1, end.data());
  nu_set_pt_soe_bs(*B, 0, start.data());
  if (nu_v_dist2(end.data(), start.data(), A->dim) > NU_tol_dist2) return -2;
  // Unlike nu_bs_merge_no_form, which converts between rat 1 and rat -1, this asks for identical
  // rat values.
  if (A->m != (*B)->m || A->rat != (*B)->rat) return -1;
  return nu_bs_merge(A, B);
}

void nu_bs_app_bsl(nu_spline* A, nu_spline* B)
{
  if (!A || !B || !A->prev || !B->prev) return;
  nu_ring::spliceRings(A, B);
}

nu_spline* nu_bsl_copy(const nu_spline* bs)
{
  if (!bs) return nullptr;
  nu_spline* first = nu_bs_copy(bs, nullptr, nullptr);
  if (!first) return nullptr;
  for (const nu_spline* s = bs->next; s && s != bs; s = s->next) {
    // Linking between first->prev and first appends at the ring's tail, which keeps the source
    // order. If a copy fails, the partial ring is destroyed as a whole.
    nu_spline* copy = nu_bs_copy(s, first, first->prev);
    if (!copy) {
      nu_db_bs_loop(&first);
      return nullptr;
    }
  }
  return first;
}
