#include "nurbs/api/degenerate_spans.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/curves/spline_division.h"

#include <vector>

namespace {

// Degenerate test: a box whose diagonal is below the distance tolerance,
// or none at all.
bool isDegenerate(nu_ob* ob)
{
  const int dim = nu_dim(ob);
  const nu_mmbox* box = dim >= 1 ? nu_box(ob) : nullptr;
  if (!box || !box->min || !box->max || box->max[0] < box->min[0]) return true;
  double d2 = 0;
  for (int k = 0; k < dim; ++k) d2 += (box->max[k] - box->min[k]) * (box->max[k] - box->min[k]);
  return d2 < NU_tol_dist * NU_tol_dist;
}

double dist2(const double* a, const double* b, int dim)
{
  double s = 0;
  for (int k = 0; k < dim; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return s;
}

// The real coordinates of a control point (a homogeneous one divided by
// its weight).
std::vector<double> realPoint(const nu_spline* bs, const double* Pw)
{
  std::vector<double> p(Pw, Pw + bs->dim);
  if (bs->rat == -1 && Pw[bs->dim] != 0)
    for (double& x : p) x /= Pw[bs->dim];
  return p;
}

bool pointsClose(const nu_spline* bs, const double* a, const double* b, double tol2)
{
  return dist2(realPoint(bs, a).data(), realPoint(bs, b).data(), bs->dim) <= tol2;
}

void destroyNode(nu_spline* bs, nu_cnode* c)
{
  if (bs->node == c) bs->node = nullptr;
  nu_db_cnd(&c, nu_bs_width(bs));
}

// Interior runs of full multiplicity ending a span without extent: the
// run goes and the knots after it move down by the span's length.
void collapseInteriorSpans(nu_spline* bs)
{
  const int m = bs->m;
  double shift = 0;
  const double* lastShifted = bs->node0->t;
  bool pastEnd = false;
  for (nu_cnode* c = bs->node0->next; c;) {
    pastEnd = pastEnd || c == bs->noden;
    if (c->t != lastShifted) {
      *c->t -= shift;
      lastShifted = c->t;
    }
    int length = 0;
    const nu_cnode* runEnd = nu_bs_run_end(c, &length);
    const bool startsRun = c->prev->t != c->t;
    const bool interior = !pastEnd && c->t != bs->noden->t;
    bool collapsed = startsRun && interior && length == m && c->prev->Pw;
    for (nu_cnode* p = c; collapsed && p != runEnd->next; p = p->next)
      collapsed = p->Pw && pointsClose(bs, p->prev->Pw, p->Pw, NU_tol_dist2);
    if (!collapsed) {
      c = c->next;
      continue;
    }
    shift += *c->t - *c->prev->t;
    nu_cnode* after = runEnd->next;
    std::vector<nu_cnode*> run;
    for (nu_cnode* p = c; p != after; p = p->next) run.push_back(p);
    for (nu_cnode* p : run) destroyNode(bs, p);
    bs->n -= m;
    c = after;
  }
}

// The end span of a spline clamped at its end whose m + 1 control points
// all lie within NU_tol_dist of the end point is cut off (repeatedly);
// true when something was cut.
bool cutCollapsedEnd(nu_spline* bs)
{
  bool cut = false;
  const double tol2 = NU_tol_dist * NU_tol_dist;
  while (bs->n > 1 && nu_q_bs_msek(bs, 1)) {
    nu_cnode* last = bs->noden;
    while (last->next) last = last->next;
    nu_cnode* p = last;
    bool collapsed = true;
    for (int i = 0; i < bs->m && collapsed; ++i) {
      p = p->prev;
      collapsed = p && p->Pw && pointsClose(bs, p->Pw, last->Pw, tol2);
    }
    // The span before the end run must have extent, or the cut has no
    // place to go.
    const nu_cnode* before = bs->noden->prev;
    if (!collapsed || !before || *before->t <= *bs->node0->t) return cut;
    nu_spline* head = nu_bs_div(bs, *before->t);
    if (!head || head == bs) return cut;
    nu_bs_transfer(bs, &head);
    cut = true;
  }
  return cut;
}

}  // namespace

int NUI_removeDegenerateSplines(nu_curve* crv)
{
  if (!crv || !crv->bs0) return 0;
  nu_set_nbs(crv);
  if (crv->nbs < 2) return 0;
  int removed = 0;
  for (nu_spline* s : nu_ring::members(crv->bs0)) {
    if (crv->nbs < 2 || !isDegenerate(O(s))) continue;
    if (crv->bs0 == s) crv->bs0 = s->next;
    if (crv->bs == s) crv->bs = crv->bs0;
    nu_db_bs(&s);
    --crv->nbs;
    ++removed;
  }
  if (removed) {
    nu_set_form_crv_invalid(crv);
    nu_set_box_crv(crv);
  }
  return removed;
}

int NUI_removeDegenerateCurves(nu_crvs_list* list)
{
  if (!list || !list->crvs0) return 0;
  std::vector<nu_crvs*> links;
  for (nu_crvs* c = list->crvs0; c; c = c->next) {
    links.push_back(c);
    if (c->next == list->crvs0) break;
  }
  int count = static_cast<int>(links.size());
  int removed = 0;
  for (nu_crvs* link : links) {
    if (count < 2 || (link->crv && !isDegenerate(O(link->crv)))) continue;
    nu_crvs* next = link->next == link ? nullptr : link->next;
    if (link->prev) link->prev->next = link->next;
    if (link->next) link->next->prev = link->prev;
    if (list->crvs0 == link) list->crvs0 = next;
    if (list->crvs == link) list->crvs = list->crvs0;
    nu_db_crv(&link->crv);
    void* block = link;
    nu_dal_mem(&block, sizeof(nu_crvs));
    --count;
    ++removed;
  }
  list->n = count;
  return removed;
}

int NUI_removeDegenerateSpans(nu_spline* bs)
{
  if (!bs || !bs->node0 || !bs->noden || bs->m < 1) return 0;
  collapseInteriorSpans(bs);
  cutCollapsedEnd(bs);
  // The start is the end of the reversed spline; reversing twice gives
  // back the parameters.
  nu_bs_rev_dir(bs);
  cutCollapsedEnd(bs);
  nu_bs_rev_dir(bs);
  nu_set_form_bs_invalid(bs);
  nu_boxdel(O(bs));
  return 0;
}
