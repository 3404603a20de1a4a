#include "nurbs/surfaces/sub_surfaces.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "nurbs/surfaces/surface_copy.h"
#include "nurbs/surfaces/surface_knots.h"
#include "nurbs/surfaces/surface_setups.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

double*& knotRef(nu_snode* n, bool u) { return u ? n->u : n->v; }

void freePoint(nu_snode* n, int width)
{
  if (n->Pw) nu_dal_dbl(&n->Pw, width);
}

void freeNode(nu_snode* n, int width)
{
  freePoint(n, width);
  void* raw = n;
  nu_dal_mem(&raw, sizeof(nu_snode));
}

// The grid as rows (along vnext from the first corner) of nodes (along
// unext); empty when it is not rectangular.
struct Grid {
  std::vector<std::vector<nu_snode*>> rows;
  explicit Grid(const nu_surface* srf)
  {
    nu_snode* first = srf->node0;
    while (first && first->uprev) first = first->uprev;
    while (first && first->vprev) first = first->vprev;
    for (nu_snode* r = first; r; r = r->vnext) {
      rows.emplace_back();
      for (nu_snode* c = r; c; c = c->unext) rows.back().push_back(c);
      if (rows.back().size() != rows.front().size()) {
        rows.clear();
        return;
      }
    }
  }
  int columns() const { return rows.empty() ? 0 : static_cast<int>(rows.front().size()); }
  nu_snode* at(int r, int c) const { return rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]; }
  bool find(const nu_snode* n, int& r, int& c) const
  {
    for (r = 0; r < static_cast<int>(rows.size()); ++r)
      for (c = 0; c < columns(); ++c)
        if (at(r, c) == n) return true;
    return false;
  }
};

// Steps along u (v) from n to the first node holding the knot double of to.
int stepsTo(const nu_snode* n, const nu_snode* to, bool u)
{
  int steps = 0;
  for (; n && knotRef(const_cast<nu_snode*>(n), u) != knotRef(const_cast<nu_snode*>(to), u);
       n = nu_snode_next(n, u))
    ++steps;
  return n ? steps : -1;
}

nu_snode* lastOfRun(nu_snode* n, bool u)
{
  while (nu_snode_next(n, u) && knotRef(nu_snode_next(n, u), u) == knotRef(n, u)) n = nu_snode_next(n, u);
  return n;
}

nu_snode* firstOfRun(nu_snode* n, bool u)
{
  while (nu_snode_prev(n, u) && knotRef(nu_snode_prev(n, u), u) == knotRef(n, u)) n = nu_snode_prev(n, u);
  return n;
}

// The box clipped to the domain, with the directions it cuts.
struct Box {
  double lo[2], hi[2];
  bool cut[2];
};

bool clipBox(const nu_surface* srf, const double* uvmin, const double* uvmax, Box& b)
{
  if (!srf || !uvmin || !uvmax || !srf->node0 || !srf->noden || !srf->node0->u || !srf->node0->v ||
      !srf->noden->u || !srf->noden->v)
    return false;
  const double tol = NU_tol_knot;
  if (!(uvmin[0] + tol <= uvmax[0]) || !(uvmax[1] >= uvmin[1] + tol)) return false;
  const double start[2] = {*srf->node0->u, *srf->node0->v}, end[2] = {*srf->noden->u, *srf->noden->v};
  for (int d = 0; d < 2; ++d) {
    b.lo[d] = std::max(uvmin[d], start[d]);
    b.hi[d] = std::min(uvmax[d], end[d]);
    b.cut[d] = b.lo[d] > start[d] + tol || b.hi[d] < end[d] - tol;
  }
  return b.lo[0] + tol <= b.hi[0] && b.lo[1] + tol <= b.hi[1];
}

// Clamps the cut directions at the box and opens them; then the flags.
void finishCut(nu_surface* srf, const Box& b)
{
  if (b.cut[0]) {
    nu_srf_knmeu(b.lo[0], b.hi[0], srf);
    srf->formu = 0;
  }
  if (b.cut[1]) {
    nu_srf_knmev(b.lo[1], b.hi[1], srf);
    srf->formv = 0;
  }
  nu_set_poleuv(srf);
  nu_set_formuv(srf);
}

// The first (N) and last (T) span nodes of the block that the box b
// covers, and b itself, snapped to the knots within NU_tol_knot.
void snapBlock(Box& b, nu_snode*& N, nu_snode*& T)
{
  const double tol = NU_tol_knot;
  for (int d = 0; d < 2; ++d) {
    const bool u = d == 0;
    // The low edge snaps to the start or the end knot of its span (then
    // the next span starts the block). At a multiple knot the block starts
    // with the last node of the run: the spans of zero length before it
    // stay outside.
    nu_snode* after = nu_snode_next(N, u);
    if (std::fabs(*knotRef(N, u) - b.lo[d]) < tol) {
      b.lo[d] = *knotRef(N, u);
      N = lastOfRun(N, u);
    } else if (after && std::fabs(*knotRef(after, u) - b.lo[d]) < tol) {
      b.lo[d] = *knotRef(after, u);
      N = lastOfRun(after, u);
    }
    // The high edge likewise, moving back a span from a start knot. That
    // test comes first: a node at a multiple knot starts a span of zero
    // length whose end knot is its own, and keeping it would leave that
    // empty span (and a knot too many) at the end of the block.
    nu_snode* end = nu_snode_next(T, u);
    if (std::fabs(*knotRef(T, u) - b.hi[d]) < tol && nu_snode_prev(firstOfRun(T, u), u)) {
      b.hi[d] = *knotRef(T, u);
      T = nu_snode_prev(firstOfRun(T, u), u);
    } else if (end && std::fabs(*knotRef(end, u) - b.hi[d]) < tol) {
      b.hi[d] = *knotRef(end, u);
    }
  }
}

}  // namespace

nu_surface* nu_srf_sub_copy(int nu, int nv, nu_surface* src)
{
  if (!src || !src->node || nu < 1 || nv < 1) return nullptr;
  const int mu = src->mu, mv = src->mv, width = nu_srf_width(src);
  nu_snode* cursor = src->node;
  nu_snode* uFrom = nu_snode_step(cursor, 1 - mu, 0);
  nu_snode* vFrom = nu_snode_step(cursor, 0, 1 - mv);
  if (!uFrom || !vFrom || !nu_snode_step(cursor, nu + mu - 1, nv + mv - 1)) return nullptr;
  nu_surface* r = nu_bld_srf(src->dim, src->stype, mu, mv, nu, nv, src->ratu, src->ratv, 0, 0);
  if (!r) return nullptr;
  nu_snode* first = nu_srf_first_node(r);
  for (bool u : {true, false}) {
    const double* sourceBefore = nullptr;
    double* copyBefore = nullptr;
    const nu_snode* from = u ? uFrom : vFrom;
    for (nu_snode* line = first; line; line = nu_snode_next(line, u), from = from ? nu_snode_next(from, u) : nullptr) {
      const double* value = from ? knotRef(const_cast<nu_snode*>(from), u) : nullptr;
      if (!value) {
        nu_db_srf(&r);
        return nullptr;
      }
      double* knot = value == sourceBefore ? copyBefore : nu_bld_knot(*value);
      for (nu_snode* x = line; x; x = nu_snode_next(x, !u)) knotRef(x, u) = knot;
      sourceBefore = value;
      copyBefore = knot;
    }
  }
  nu_snode* row = r->node0;
  for (int j = 0; row; row = row->vnext, ++j) {
    nu_snode* n = row;
    for (int i = 0; n; n = n->unext, ++i) {
      const nu_snode* s = nu_snode_step(cursor, i, j);
      if (!s || !s->Pw) {
        nu_db_srf(&r);
        return nullptr;
      }
      std::copy(s->Pw, s->Pw + width, n->Pw);
    }
  }
  nu_set_poleuv(r);
  nu_set_formuv(r);
  return r;
}

void nu_srf_sub_ext(nu_snode* N, nu_snode* M, nu_surface* srf)
{
  if (!srf || !N || !M) return;
  const Grid g(srf);
  int rN = 0, cN = 0, rM = 0, cM = 0;
  if (!g.find(N, rN, cN) || !g.find(M, rM, cM) || cM <= cN || rM <= rN) return;
  const int c0 = cN - (srf->mu - 1), c1 = cM + (srf->mu - 1);
  const int r0 = rN - (srf->mv - 1), r1 = rM + (srf->mv - 1);
  const int rows = static_cast<int>(g.rows.size());
  if (c0 < 0 || r0 < 0 || c1 >= g.columns() || r1 >= rows) return;
  const int width = nu_srf_width(srf);
  // Knot doubles of the lines that go, each once, unless a kept line
  // shares it.
  std::set<double*> keep, doomed;
  for (int c = c0; c <= c1; ++c) keep.insert(g.at(0, c)->u);
  for (int r = r0; r <= r1; ++r) keep.insert(g.at(r, 0)->v);
  for (int c = 0; c < g.columns(); ++c)
    if (g.at(0, c)->u && !keep.count(g.at(0, c)->u)) doomed.insert(g.at(0, c)->u);
  for (int r = 0; r < rows; ++r)
    if (g.at(r, 0)->v && !keep.count(g.at(r, 0)->v)) doomed.insert(g.at(r, 0)->v);
  for (double* knot : doomed) nu_dal_dbl(&knot, 1);
  // The bands left of and below N carry knots only.
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c)
      if (c < cN || r < rN) freePoint(g.at(r, c), width);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < g.columns(); ++c)
      if (r < r0 || r > r1 || c < c0 || c > c1) freeNode(g.at(r, c), width);
  for (int r = r0; r <= r1; ++r) {
    g.at(r, c0)->uprev = nullptr;
    g.at(r, c1)->unext = nullptr;
  }
  for (int c = c0; c <= c1; ++c) {
    g.at(r0, c)->vprev = nullptr;
    g.at(r1, c)->vnext = nullptr;
  }
  srf->node0 = srf->node = N;
  srf->noden = M;
  srf->nu = stepsTo(N, M, true);
  srf->nv = stepsTo(N, M, false);
  nu_db_mmbox(&srf->box, srf->dim);
}

nu_surface* nu_srf_sub_uvbox(const double* uvmin, const double* uvmax, nu_surface* srf)
{
  Box b{};
  if (!clipBox(srf, uvmin, uvmax, b)) return nullptr;
  nu_surface* r = nullptr;
  if (srf->nu <= 1 && srf->nv <= 1) {
    r = nu_srf_copy(srf, nullptr);
  } else {
    nu_snode* first = nu_snd_srf_uv(srf, b.lo[0], b.lo[1]);
    nu_snode* last = nu_snd_srf_uv(srf, b.hi[0], b.hi[1]);
    if (!first || !last) return nullptr;
    snapBlock(b, first, last);
    nu_snode* far = last->unext ? last->unext->vnext : nullptr;
    if (!far) return nullptr;
    nu_snode* cursor = srf->node;
    srf->node = first;
    r = nu_srf_sub_copy(stepsTo(first, far, true), stepsTo(first, far, false), srf);
    srf->node = cursor;
  }
  if (!r) return nullptr;
  finishCut(r, b);
  return r;
}

void nu_srf_sub_trim(const double* uvmin, const double* uvmax, nu_surface* srf)
{
  Box b{};
  if (!clipBox(srf, uvmin, uvmax, b)) return;
  const double tol = NU_tol_knot;
  nu_snode* N = nu_snd_srf_uv(srf, b.lo[0], b.lo[1]);
  nu_snode* T = nu_snd_srf_uv(srf, b.hi[0], b.hi[1]);
  if (!N || !T) return;
  snapBlock(b, N, T);
  nu_snode* M = T->unext ? T->unext->vnext : nullptr;
  if (!M) return;
  if (b.cut[0] || b.cut[1]) {
    nu_srf_sub_ext(N, M, srf);
    nu_srf_drop_pro(srf);
  }
  if (srf->stype != 0 && nu_q_dist1(uvmin, uvmax, 100 * tol, 2)) srf->stype = 0;
  nu_db_mmbox(&srf->box, srf->dim);
  finishCut(srf, b);
}

void nu_srf_pln_rebld(nu_surface* srf, const double* uvmin, const double* uvmax)
{
  if (!srf || !uvmin || !uvmax || nu_get_srf_type(srf) != NU_PLANE) return;
  if (srf->mu != 1 || srf->mv != 1 || srf->nu != 1 || srf->nv != 1) return;
  if (!(uvmax[0] - uvmin[0] >= NU_tol_dist) || !(uvmax[1] - uvmin[1] >= NU_tol_dist)) return;
  nu_snode* n00 = srf->node0;
  nu_snode* n10 = n00->unext;
  nu_snode* n01 = n00->vnext;
  nu_snode* n11 = n10 ? n10->vnext : nullptr;
  if (!n10 || !n01 || !n11 || !n00->Pw || !n10->Pw || !n01->Pw || !n11->Pw) return;
  const double u0 = *n00->u, u1 = *srf->noden->u, v0 = *n00->v, v1 = *srf->noden->v;
  const int dim = srf->dim;
  std::vector<double> P00(n00->Pw, n00->Pw + dim), Du(static_cast<std::size_t>(dim)), Dv(static_cast<std::size_t>(dim));
  for (int x = 0; x < dim; ++x) {
    Du[static_cast<std::size_t>(x)] = (n10->Pw[x] - n00->Pw[x]) / (u1 - u0);
    Dv[static_cast<std::size_t>(x)] = (n01->Pw[x] - n00->Pw[x]) / (v1 - v0);
  }
  for (int x = 0; x < dim; ++x) {
    const auto k = static_cast<std::size_t>(x);
    const double p = P00[k] + (uvmin[0] - u0) * Du[k] + (uvmin[1] - v0) * Dv[k];
    n00->Pw[x] = p;
    n10->Pw[x] = p + (uvmax[0] - uvmin[0]) * Du[k];
    n01->Pw[x] = p + (uvmax[1] - uvmin[1]) * Dv[k];
    n11->Pw[x] = n10->Pw[x] + (uvmax[1] - uvmin[1]) * Dv[k];
  }
  *n00->u = uvmin[0];
  *srf->noden->u = uvmax[0];
  *n00->v = uvmin[1];
  *srf->noden->v = uvmax[1];
  nu_db_mmbox(&srf->box, srf->dim);
  nu_srf_drop_pro(srf);
}
