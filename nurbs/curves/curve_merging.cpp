#include "nurbs/curves/curve_merging.h"

#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/degree_change.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/representation.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/curves/spline_division.h"

#include <algorithm>

namespace {

// Raises a to b's degree (ends clamped first); false when it cannot be.
bool raiseTo(nu_spline* a, int degree)
{
  return a->m >= degree || nu_set_deg_bs(a, degree) == 0;
}

// Gives the two splines one degree and one rational form; false when the
// degrees cannot be matched.
bool matchForms(nu_spline* a, nu_spline* b)
{
  const int degree = std::max(a->m, b->m);
  if (!raiseTo(a, degree) || !raiseTo(b, degree)) return false;
  if (a->rat && !b->rat) nu_bs_make_rat(b);
  if (b->rat && !a->rat) nu_bs_make_rat(a);
  return true;
}

}  // namespace

int nu_crv_split_bs_G1(nu_curve* crv)
{
  if (!crv || !crv->bs0) return 0;
  if (crv->nbs == 1 && crv->bs0->n == 1) return 0;
  int splits = 0;
  nu_spline* s = crv->bs0;
  do {
    for (bool again = true; again;) {
      again = false;
      if (s->n <= 1) break;
      for (nu_cnode* c = s->node0->next; c && c != s->noden; c = c->next) {
        if (c->t == c->prev->t) continue;
        s->node = c;
        if (nu_q_node_G1(s, NU_tol_parall)) continue;
        nu_spline* first = nu_bs_div(s, *c->t);
        if (first && first != s) {
          if (s == crv->bs0) crv->bs0 = first;
          ++crv->nbs;
          ++splits;
          again = true;
        }
        break;
      }
    }
    s = s->next;
  } while (s != crv->bs0);
  crv->bs = crv->bs0;
  if (splits) nu_boxdel(O(crv));
  return splits;
}

void nu_crv_merge_bs_G1(nu_curve* crv)
{
  if (!crv || !crv->bs0 || crv->nbs < 2) return;
  const std::vector<nu_spline*> all = nu_ring::members(crv->bs0);
  // Whether each spline joins the one before it with G1 continuity, asked
  // of the splines as given: a merge keeps the end it grows by, and testing
  // the grown spline would cost all of it at every join.
  std::vector<char> joins(all.size(), 0);
  for (std::size_t k = 1; k < all.size(); ++k) joins[k] = nu_q_bs2_G1(all[k - 1], all[k]) ? 1 : 0;
  // A spline that grew has its form (a walk over all of it) worked out
  // once, after its last merge.
  std::vector<nu_spline*> grown;
  nu_spline* P = nullptr;
  for (std::size_t k = 0; k < all.size(); ++k) {
    nu_spline* S = all[k];
    if (P && joins[k] && matchForms(P, S)) {
      if (S == crv->bs0) crv->bs0 = P;
      if (crv->bs == S) crv->bs = P;
      nu_bs_merge_no_form(P, &S);
      if (grown.empty() || grown.back() != P) grown.push_back(P);
      if (--crv->nbs < 2) break;
    } else {
      P = S;
    }
  }
  for (nu_spline* bs : grown) nu_get_form_bs(bs);
}

void nu_crv_bs_merge(double t0, nu_curve* crv)
{
  if (!crv || !crv->bs0) return;
  bool broken = false;
  nu_spline* cur = crv->bs0;
  while (cur->next != crv->bs0) {
    nu_spline* next = cur->next;
    const int r = nu_bs_tmerge(cur, &next);
    if (r >= 0) --crv->nbs;
    if (r == -2 || r >= 1) broken = true;
    if (r != 0) cur = cur->next;
  }
  crv->bs = crv->bs0;
  crv->form = crv->nbs == 1 ? nu_get_form_bs(crv->bs0) : broken ? -1 : 0;
  nu_crv_re_par(t0, crv);
}

nu_spline* nu_bs_crv(const nu_curve* crv)
{
  if (!crv || !crv->bs0) return nullptr;
  nu_curve* copy = nu_crv_copy(crv, nullptr);
  if (!copy) return nullptr;
  const std::vector<nu_spline*> all = nu_ring::members(copy->bs0);
  int degree = 0;
  bool rational = false;
  for (nu_spline* s : all) {
    degree = std::max(degree, s->m);
    rational = rational || s->rat != 0;
  }
  for (nu_spline* s : all) {
    raiseTo(s, degree);
    if (rational) nu_bs_make_rat(s);
  }
  nu_crv_bs_merge(*crv->bs0->node0->t, copy);
  nu_spline* bs = copy->bs0;
  copy->bs0 = copy->bs = nullptr;
  copy->nbs = 0;
  nu_db_crv(&copy);
  return bs;
}
