#include "nurbs/api/multiple_knots.h"

#include "nurbs/api/multiplicity_queries.h"
#include "nurbs/api/tolerances.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/knot_insertion.h"
#include "nurbs/curves/knot_removal.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/surfaces/surface_knots.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double knotTolerance()
{
  double tol = 0;
  NUI_getKnotTolerance(&tol);
  return tol;
}

bool isDomainNode(const nu_spline* bs, const nu_cnode* node)
{
  for (const nu_cnode* c = bs->node0; c; c = c->next) {
    if (c == node) return true;
    if (c == bs->noden) break;
  }
  return false;
}

// Gives node the knot value, with a double of its own when it has none or
// shares one with inner (its already set neighbour) at another value.
void setWrapKnot(nu_cnode* node, const nu_cnode* inner, double value, double ktol)
{
  if (!node->t || (node->t == inner->t && std::fabs(value - *inner->t) > ktol))
    node->t = nu_bld_knot(value);
  else
    *node->t = value;
}

// The periodic wrap from one period: the m control points from noden on
// repeat those from node0 on; the knots beyond both ends repeat the
// spacings of the other end.
void restorePeriodicWrap(nu_spline* bs, double ktol)
{
  const int width = nu_bs_width(bs);
  const nu_cnode* from = bs->node0;
  nu_cnode* to = bs->noden;
  for (int i = 0; i < bs->m && from && to; ++i, from = from->next, to = to->next)
    if (from->Pw && to->Pw) std::copy(from->Pw, from->Pw + width, to->Pw);
  const double t0 = *bs->node0->t, tn = *bs->noden->t;
  const nu_cnode* a = bs->node0->next;
  for (nu_cnode* c = bs->noden->next; c && a; c = c->next, a = a->next)
    setWrapKnot(c, c->prev, tn + (*a->t - t0), ktol);
  const nu_cnode* b = bs->noden->prev;
  for (nu_cnode* c = bs->node0->prev; c && b; c = c->prev, b = b->prev)
    setWrapKnot(c, c->next, t0 - (tn - *b->t), ktol);
  nu_set_form_bs_invalid(bs);
}

// The first domain node whose knot lies within eps of k, or null.
nu_cnode* nodeAtKnot(const nu_spline* bs, double k, double eps)
{
  for (nu_cnode* c = bs->node0; c; c = c->next) {
    if (c->t && std::fabs(*c->t - k) <= eps) return c;
    if (c == bs->noden) break;
  }
  return nullptr;
}

// The knots that spread k towards its neighbours kp (when present) and kn.
std::vector<double> spreadKnots(int type, double k, const double* kp, double kn)
{
  std::vector<double> out;
  if (type == 1) {
    if (kp) out.push_back(0.9 * k + 0.1 * *kp);
    out.push_back(0.9 * k + 0.1 * kn);
  } else if (type == 2) {
    if (kp) {
      out.push_back(0.78 * k + 0.22 * *kp);
      out.push_back(0.98 * k + 0.02 * *kp);
    }
    out.push_back(0.98 * k + 0.02 * kn);
    out.push_back(0.78 * k + 0.22 * kn);
  }
  return out;
}

// One direction of a surface's node grid: stepping along it and its knot.
struct GridDirection {
  int dir;
  nu_snode* next(nu_snode* s) const { return dir == 0 ? s->unext : s->vnext; }
  nu_snode* prev(nu_snode* s) const { return dir == 0 ? s->uprev : s->vprev; }
  double* knot(const nu_snode* s) const { return dir == 0 ? s->u : s->v; }
};

// The first node in node0's row (column) whose knot lies within eps of k.
nu_snode* gridNodeAtKnot(const nu_surface* srf, const GridDirection& g, double k, double eps)
{
  nu_snode* s = srf->node0;
  while (g.prev(s)) s = g.prev(s);
  for (; s; s = g.next(s))
    if (g.knot(s) && std::fabs(*g.knot(s) - k) <= eps) return s;
  return nullptr;
}

int removeMultSnode(nu_surface* srf, int type, int dir)
{
  if (type < 0 || type > 2 || !srf || !srf->node || !srf->node0) return -1;
  const GridDirection g{dir};
  const double ktol = knotTolerance();
  nu_snode* p = srf->node;
  if (!g.knot(p)) return -1;
  const double k = *g.knot(p);
  nu_snode* q = p;
  while (g.prev(q) && g.knot(g.prev(q)) && std::fabs(*g.knot(g.prev(q)) - k) <= ktol) q = g.prev(q);
  const int r = NUI_knotMultiplicity(O(srf), *g.knot(q), dir);
  nu_snode* after = p;
  for (int i = 0; i < r && g.next(after); ++i) after = g.next(after);
  const double kn = *g.knot(after);
  double kpValue = 0;
  const double* kp = nullptr;
  if (g.prev(q) && g.knot(g.prev(q))) {
    kpValue = *g.knot(g.prev(q));
    kp = &kpValue;
  }
  for (double t : spreadKnots(type, k, kp, kn)) nu_srf_add_kn(t, 1, srf, dir, ktol);
  for (int i = 1; i < r; ++i) {
    nu_snode* first = gridNodeAtKnot(srf, g, k, ktol);
    if (!first) break;
    nu_snode* second = g.next(first);
    srf->node = second && g.knot(second) == g.knot(first) ? second : first;
    int status = 0;
    nu_srf_rem_kn(srf, dir, -1, 0, &status);
    if (status) break;
  }
  if (nu_snode* back = gridNodeAtKnot(srf, g, k, ktol)) srf->node = back;
  return 0;
}

}  // namespace

int NUI_removeKnot(nu_spline* bs, nu_cnode* node, int mode)
{
  if (!bs || !node || !bs->node0 || !bs->noden || !isDomainNode(bs, node)) return 0;
  bs->node = node;
  const double ktol = knotTolerance();
  const bool periodic = bs->form == 2 || nu_q_bsp(bs, ktol, 1e-6) == 2;
  bs->node = node;
  if (!periodic) return nu_bs_rem_knot(bs, 1e-6, mode);
  if (node == bs->node0)
    nu_bsp_loop_left(bs);
  else if (node == bs->noden)
    nu_bsp_loop_right(bs);
  bs->node = node;
  const int status = nu_bs_rem_knot(bs, 1e-6, mode);
  if (status == 1 && mode != 0) restorePeriodicWrap(bs, ktol);
  return status;
}

int NUI_removeMultCnode(nu_spline* bs, int type)
{
  if (type < 0 || type > 2 || !bs || !bs->node || !bs->node->t) return -1;
  const double e = 0.1 * knotTolerance();
  nu_cnode* node = bs->node;
  const double k = *node->t;
  nu_cnode* q = node;
  while (q->prev && q->prev->t == q->t) q = q->prev;
  const nu_cnode* runEnd = nu_bs_run_end(node, nullptr);
  const double kn = runEnd->next && runEnd->next->t ? *runEnd->next->t : k;
  double kpValue = k;
  if (q->prev && q->prev->t) kpValue = *q->prev->t;
  for (double t : spreadKnots(type, k, &kpValue, kn)) nu_bs_add_knot(t, 1, bs, e);
  const int removals = type == 0 ? 2 : NUI_knotMultiplicity(O(bs), k, 0) - 1;
  for (int i = 0; i < removals; ++i) {
    bs->node = nodeAtKnot(bs, k, e);
    if (!bs->node || nu_bs_rem_knot(bs, e, 2) != 1) break;
  }
  bs->node = nodeAtKnot(bs, k, e);
  return 0;
}

int NUI_removeMultSnodeU(nu_surface* srf, int type) { return removeMultSnode(srf, type, 0); }

int NUI_removeMultSnodeV(nu_surface* srf, int type) { return removeMultSnode(srf, type, 1); }
