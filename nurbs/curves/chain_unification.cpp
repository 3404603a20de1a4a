// Joining a chain of splines into as few pieces as its geometry allows.

#include "nurbs/curves/chain_unification.h"

#include "nurbs/core/predicates.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/degree_change.h"
#include "nurbs/curves/knot_removal.h"
#include "nurbs/curves/representation.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/curves/spline_improvement.h"

#include <algorithm>
#include <vector>

namespace {

// Every piece in the highest dimension and degree and, when any is
// rational, in real rational storage.
void unifyStructure(const std::vector<nu_spline*>& pieces)
{
  int m = 0, dim = 0;
  bool rational = false, differ = false;
  for (nu_spline* s : pieces) {
    m = std::max(m, s->m);
    dim = std::max(dim, s->dim);
    rational = rational || s->rat != 0;
    differ = differ || s->m != pieces.front()->m || s->dim != pieces.front()->dim;
  }
  // Equal, non-rational pieces need no work; one rational piece is enough to send the whole chain
  // through the loop.
  if (!differ && !rational) return;
  for (nu_spline* s : pieces) {
    while (s->dim < dim) nu_bs_dim_up(s, 0.0);
    while (s->m < m) {
      nu_spline* raised = nu_bs_deg_up(s);
      // A null result means the degree cannot be raised; without the break the loop would never
      // end. The piece then keeps its lower degree, which mergeJoins checks for.
      if (!raised) break;
      nu_bs_transfer(s, &raised);
    }
    if (rational && s->rat == 0) nu_bs_make_rat(s);
    if (rational && s->rat == -1) nu_bs_to_real(s);
  }
}

// Merges each piece with its successor while they meet.
void mergeJoins(nu_spline* first)
{
  std::vector<double> end(static_cast<std::size_t>(first->dim + 1)), start(end.size());
  // Stops at the piece before first, so the closing join of the ring is never merged and first
  // survives.
  for (nu_spline* a = first; a->next && a->next != first;) {
    nu_spline* b = a->next;
    const bool meet = nu_set_pt_soe_bs(a, 1, end.data()) == 0 && nu_set_pt_soe_bs(b, 0, start.data()) == 0 &&
                      a->dim == b->dim && nu_q_dist(end.data(), start.data(), NU_tol_dist, a->dim);
    if (meet && a->m == b->m && a->rat == b->rat) {
      nu_bs_merge(a, &b);
      // A null b means it was absorbed, so a stays put and is tried against its new successor: A
      // can take in B and then C.
      if (!b) continue;
    }
    a = a->next;
  }
}

}  // namespace

nu_spline* nu_bs_from_bsl(nu_spline* first)
{
  if (!first) return nullptr;
  if (!first->next || !first->prev) first->next = first->prev = first;
  const std::vector<nu_spline*> pieces = nu_ring::members(first);
  unifyStructure(pieces);
  // Runs in order because each shift needs the predecessor's final end: [0,1], [0,2], [5,6] become
  // [0,1], [1,3], [3,4].
  for (std::size_t i = 1; i < pieces.size(); ++i) nu_bs_re_par(*pieces[i - 1]->noden->t, pieces[i]);
  mergeJoins(first);
  // Collected afresh, as merging may have destroyed some entries of pieces.
  const std::vector<nu_spline*> left = nu_ring::members(first);
  for (nu_spline* s : left) {
    // Speeds are evened first, since a knot where the parameter speed jumps cannot be removed.
    jxw_improve_bs(s, 0, 1, 0, NU_tol_knot);
    nu_bs_rem_kn_red(s, NU_tol_knot);
    s->node = s->node0;
  }
  nu_spline* last = left.back();
  // The last control point sits at the end of the node chain, which can lie beyond noden.
  nu_cnode* lastPoint = last->noden;
  while (lastPoint->next) lastPoint = lastPoint->next;
  const int width = nu_bs_width(first);
  // Closeness is judged on the coordinates alone, but the copy covers the full width, weight
  // included, so the widths must agree.
  if (first->node0->Pw && lastPoint->Pw && nu_bs_width(last) == width &&
      nu_q_dist(first->node0->Pw, lastPoint->Pw, NU_tol_dist, first->dim))
    for (int k = 0; k < width; ++k) lastPoint->Pw[k] = first->node0->Pw[k];
  // Flags come last because the merging, knot removal and snap above all change what they
  // describe.
  for (nu_spline* s : left) {
    s->form = -2;
    nu_set_flags_bs(s);
  }
  return first;
}
