// Knot insertion into splines: snapping to existing knots, the single-knot
// sweep, and the periodic extension around the seam.

#include "nurbs/curves/knot_insertion.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/arc_length.h"
#include "nurbs/curves/span_lookup.h"

#include <cmath>
#include <initializer_list>

namespace {

nu_cnode* stepsBack(nu_cnode* c, int k)
{
  for (int i = 0; i < k && c; ++i) c = c->prev;
  return c;
}
nu_cnode* stepsAhead(nu_cnode* c, int k)
{
  for (int i = 0; i < k && c; ++i) c = c->next;
  return c;
}

// Where a knot at u goes: B the last node before its run, L the node after
// the run, s the copies already present, knot the stored double to share
// (null for a new value). u is snapped.
struct Site {
  nu_cnode* B;
  nu_cnode* L;
  int s;
  double* knot;
  double u;
};

bool locate(double u, nu_spline* bs, double eps, Site& site)
{
  if (!bs || !bs->node0 || !bs->noden) return false;
  if (!(u - *bs->node0->t >= eps) || !(*bs->noden->t - u >= eps)) return false;
  if (!nu_find_cnode(u, bs)) return false;
  nu_cnode* K = bs->node;
  site = Site{K, K->next, 0, nullptr, u};
  if (u - *K->t < eps) {
    site.u = *K->t;
    site.knot = K->t;
    nu_cnode* c = K;
    while (c && *c->t == site.u) {
      ++site.s;
      c = c->prev;
    }
    site.B = c;
    site.L = K->next;
  } else if (K->next && *K->next->t - u < eps) {
    site.u = *K->next->t;
    site.knot = K->next->t;
    nu_cnode* c = K->next;
    while (c && *c->t == site.u) {
      ++site.s;
      c = c->next;
    }
    site.L = c;
  }
  return site.B != nullptr;
}

// Pw(x) := (1 - alpha) Pw(x) + alpha Pw(y), in the spline's storage form.
void combine(const nu_spline* bs, double* x, const double* y, double alpha)
{
  const int d = bs->dim;
  if (bs->rat != 1) {
    for (int i = 0; i < nu_bs_width(bs); ++i) x[i] = (1 - alpha) * x[i] + alpha * y[i];
    return;
  }
  const double W = (1 - alpha) * x[d] + alpha * y[d];
  const double beta = W != 0.0 ? alpha * y[d] / W : alpha;
  for (int i = 0; i < d; ++i) x[i] = (1 - beta) * x[i] + beta * y[i];
  x[d] = W;
}

// One copy of the knot at the site, which already has multiplicity s.
void insertOnce(nu_spline* bs, const Site& site, double* knot, int s)
{
  const int width = nu_bs_width(bs);
  nu_cnode* before = site.L ? site.L->prev : nullptr;
  double* Pw = nu_al_dbl(width);
  if (before && before->Pw)
    nu_V_copy(before->Pw, Pw, width);
  else
    nu_V_zero(Pw, width);
  nu_cnode* X = site.L ? nu_bld_cnd(site.L, nullptr, Pw, knot) : nu_bld_cnd(nullptr, before, Pw, knot);
  const int k = bs->m - s;
  nu_cnode* Z = stepsBack(site.B, k - 1);
  for (int j = 0; j < k && X && X->next && Z; ++j, X = X->next, Z = Z->next) {
    nu_cnode* Y = X->next;
    const double span = *Y->t - *Z->t;
    const double alpha = span != 0.0 ? (site.u - *Z->t) / span : 0.0;
    if (X->Pw && Y->Pw) combine(bs, X->Pw, Y->Pw, alpha);
  }
}

// Gives node the knot value v without disturbing a neighbour that shared
// its double, sharing a neighbour's double when the values agree.
void setKnot(nu_cnode* c, double v)
{
  const bool sharedBack = c->prev && c->prev->t == c->t;
  const bool sharedAhead = c->next && c->next->t == c->t;
  if ((sharedBack || sharedAhead) && *c->t != v) c->t = nu_bld_knot(v);
  *c->t = v;
  for (nu_cnode* n : {c->prev, c->next}) {
    if (!n || n->t == c->t || *n->t != v) continue;
    bool stillUsed = (c->prev && c->prev != n && c->prev->t == c->t) ||
                     (c->next && c->next != n && c->next->t == c->t);
    if (!stillUsed) nu_dal_dbl(&c->t, 1);
    c->t = n->t;
  }
}

}  // namespace

int nu_bs_add_kn_eps(double u, int mult, nu_spline* bs, double eps)
{
  Site site;
  if (!locate(u, bs, eps, site)) return 0;
  const int r = mult - site.s;
  if (r <= 0) return 0;
  double* knot = site.knot ? site.knot : nu_bld_knot(site.u);
  for (int i = 0; i < r; ++i) insertOnce(bs, site, knot, site.s + i);
  bs->n += r;
  nu_boxdel(O(bs));
  nu_lbs_drop(bs);
  bs->node = site.B;
  return r;
}

int nu_bs_ins_kn(double u, int mult, nu_spline* bs)
{
  Site site;
  if (!locate(u, bs, NU_tol_knot, site)) return 0;
  const int r = mult - site.s;
  if (r <= 0) return 0;
  double* knot = site.knot ? site.knot : nu_bld_knot(site.u);
  const int width = nu_bs_width(bs);
  for (int i = 0; i < r; ++i) {
    double* Pw = nu_al_dbl(width);
    nu_V_zero(Pw, width);
    nu_bld_cnd(nullptr, site.B, Pw, knot);
  }
  bs->n += r;
  nu_lbs_drop(bs);
  return r;
}

int nu_bsp_add_kn_eps(double u, int mult, nu_spline* bs, double eps)
{
  if (!bs || !bs->node0 || !bs->noden || bs->m < 1) return 0;
  const int m = bs->m, width = nu_bs_width(bs);
  nu_cnode* A = stepsAhead(bs->node0, m - 1);
  nu_cnode* E = stepsBack(bs->noden, m - 1);
  if (!A || !E) return 0;
  if (*A->t < u && u < *E->t) return nu_bs_add_kn_eps(u, mult, bs, eps);

  // Extend by m - 1 spans at the front: the nodes before node0 take the
  // control points of the nodes as far before noden, and m - 1 knot-only
  // nodes continue the periodic knots in front of them.
  const double T = *bs->noden->t - *bs->node0->t;
  const int savedN = bs->n;
  nu_cnode* savedNode0 = bs->node0;
  nu_cnode* first = savedNode0;
  for (int k = 1; k < m; ++k) {
    first = first->prev;
    nu_cnode* source = stepsBack(bs->noden, k);
    first->Pw = nu_al_dbl(width);
    nu_V_copy(source->Pw, first->Pw, width);
  }
  nu_cnode* source = stepsBack(bs->noden, m);
  nu_cnode* front = first;
  for (int k = 0; k < m - 1; ++k, source = source->prev) {
    double* t = T < NU_tol_mach ? source->t : nu_bld_knot(*source->t - T);
    if (T >= NU_tol_mach && *front->t == *t) {
      nu_dal_dbl(&t, 1);
      t = front->t;
    }
    front = nu_bld_cnd(front, nullptr, nullptr, t);
  }
  bs->node0 = first;
  bs->n = savedN + (m - 1);

  const int result = nu_bs_add_kn_eps(u, mult, bs, eps);
  for (int k = 1, last = result; last > 0; ++k) last = nu_bs_add_kn_eps(u - k * T, mult, bs, eps);

  // Back to the saved node0: the nodes before it lose their control points,
  // every node in front of those goes.
  bs->node0 = savedNode0;
  bs->node = savedNode0;
  nu_cnode* c = savedNode0;
  for (int k = 1; k < m; ++k) {
    c = c->prev;
    if (c->Pw) nu_dal_dbl(&c->Pw, width);
  }
  while (c->prev) {
    nu_cnode* gone = c->prev;
    nu_db_cnd(&gone, width);
  }

  // The nodes after noden repeat those after node0, one period later.
  nu_cnode* a = bs->noden;
  nu_cnode* b = bs->node0;
  for (int k = 1; k < m; ++k) {
    a = a->next;
    b = b->next;
    setKnot(a, *b->t + T);
    nu_V_copy(b->Pw, a->Pw, width);
  }
  bs->n = savedN + result;
  nu_boxdel(O(bs));
  nu_lbs_drop(bs);
  nu_find_cnode(u - NU_tol_knot, bs);
  return result;
}

int nu_bs_add_knot(double u, int mult, nu_spline* bs, double eps)
{
  if (!bs) return 0;
  const int r = nu_q_bsp(bs, NU_tol_knot, NU_tol_dist) == 2 ? nu_bsp_add_kn_eps(u, mult, bs, eps)
                                                            : nu_bs_add_kn_eps(u, mult, bs, eps);
  if (r == 0) return 0;
  if (*bs->node0->t <= u && u <= *bs->noden->t) {
    nu_cnode* c = bs->noden;
    while (c->prev && *c->t > u) c = c->prev;
    bs->node = c;
  }
  if (bs->ctype == NU_BEZIER || bs->ctype == NU_BEZIER01) bs->ctype = 0;
  return r;
}

int nu_bs_add_kn(double u, int mult, nu_spline* bs)
{
  if (!bs) return 0;
  return nu_q_bsp(bs, NU_tol_knot, NU_tol_dist) == 2 ? nu_bsp_add_kn_eps(u, mult, bs, NU_tol_knot)
                                                     : nu_bs_add_kn_eps(u, mult, bs, NU_tol_knot);
}
