#include "nurbs/api/spline_node_editing.h"

#include "nurbs/api/multiplicity_queries.h"
#include "nurbs/api/spline_node_helpers.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/hooks.h"

#include <algorithm>

namespace {

bool sharesWithNeighbour(const nu_cnode* c)
{
  return (c->prev && c->prev->t == c->t) || (c->next && c->next->t == c->t);
}

int multiplicityAt(nu_spline* bs, const nu_cnode* c) { return c->t ? NUI_cvMultiplicity(O(bs), *c->t, 0) : 0; }

// Removes the coincident points after node0; false when stopped early.
bool cleanStart(nu_spline* bs, int width)
{
  const int a = multiplicityAt(bs, bs->node0);
  for (int i = 1; i < a; ++i) {
    nu_cnode* N = bs->node0->next;
    if (bs->n < 2 || !N || sharesWithNeighbour(N)) return false;
    *bs->node0->t = *N->t;
    if (bs->node == N) bs->node = nullptr;
    nu_db_cnd(&N, width);
    --bs->n;
  }
  return true;
}

// Removes the coincident points at the end; false when stopped early.
bool cleanEnd(nu_spline* bs, int width)
{
  nu_cnode* F = bs->noden;
  int a = 0;
  for (; F; F = F->next)
    if ((a = multiplicityAt(bs, F)) > 1) break;
  if (!F) return true;
  nu_cnode* P = F->prev;
  for (int i = 1; i < a; ++i) {
    if (bs->n < 2 || !P || !F->next || sharesWithNeighbour(P)) return false;
    *F->t = *P->t;
    nu_dal_dbl(&P->t, 1);
    P->t = F->t;
    nu_cnode* doomed = F->next;
    if (bs->node == doomed) bs->node = nullptr;
    nu_db_cnd(&doomed, width);
    --bs->n;
    bs->noden = P;
    P = P->prev;
  }
  return true;
}

}  // namespace

int NUI_cleanMultipleCVs(nu_spline* bs, int at_start, int at_end)
{
  if (!bs || !bs->node0 || !bs->noden) return -1;
  const int width = nu_bs_width(bs);
  if (at_start && !cleanStart(bs, width)) return 1;
  if (at_end && !cleanEnd(bs, width)) return 1;
  return 0;
}

nu_cnode* NUI_appendNodes(nu_spline* bs, nu_cnode* source, int count, double offset)
{
  const int width = nu_bs_width(bs);
  nu_cnode* last = NUI_getLastNode(bs);
  nu_cnode* before = last;
  const double* previousSource = nullptr;
  int appended = 0;
  for (nu_cnode* s = source; s && appended < count; s = s->next) {
    if (s->Pw) {
      nu_cnode* c = nu_bld_cnd_Pw(nullptr, last, width, s->Pw);
      c->t = previousSource && s->t == previousSource ? last->t : nu_bld_knot(*s->t + offset);
      previousSource = s->t;
      last = c;
      ++bs->n;
      ++appended;
    }
    if (!bs->noden->next) break;
    before = bs->noden;
    bs->noden = bs->noden->next;
  }
  return before;
}

int NUI_appendNodes_undo(nu_spline* bs, int count)
{
  const int width = nu_bs_width(bs);
  for (int i = 0; i < count; ++i) {
    nu_cnode* last = NUI_getLastNode(bs);
    if (!last) break;
    if (bs->node == last) bs->node = nullptr;
    if (bs->noden == last) bs->noden = last->prev;
    nu_db_cnd(&last, width);
    --bs->n;
  }
  nu_cnode* c = NUI_getLastNode(bs);
  for (int i = 1; c && c->prev && i < bs->m; ++i) c = c->prev;
  bs->noden = c;
  return 0;
}

int NUI_ensurePeriodicOverlap(nu_spline* bs)
{
  if (!bs || !bs->node0 || !bs->noden || nu_get_form_bs(bs) != 2) return -1;
  const int width = nu_bs_width(bs);
  const nu_cnode* from = bs->node0;
  nu_cnode* to = bs->noden;
  for (int i = 0; i < bs->m && from && to && from->Pw && to->Pw; ++i, from = from->next, to = to->next)
    std::copy(from->Pw, from->Pw + width, to->Pw);
  return 0;
}
