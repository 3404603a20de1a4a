/*
 * Finds nodes by walking the links of a surface's node grid, and links small derivative tables
 * whose nodes point at plain vectors. Grid walks run along unext, vnext, uprev and vprev until a
 * link is null or a knot matches, and knots are matched by pointer, so equal values held in
 * separate doubles count as different. Index arithmetic ties the walks together: node0 is (0, 0),
 * noden is (nu, nv), and the ends of the links lie mu - 1 and mv - 1 nodes past noden. The tables
 * own no vectors, so the storage behind them must stay in place while the nodes are used.
 */
#include "nurbs/surfaces/node_access.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/surfaces/surface_eval.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Along one direction to the position's node (0 first, 1 start knot, 2 end
// knot, 3 last).
nu_snode* toPosition(const nu_surface* s, nu_snode* n, int pos, bool u)
{
  auto next = [u](nu_snode* x) { return u ? x->unext : x->vnext; };
  auto prev = [u](nu_snode* x) { return u ? x->uprev : x->vprev; };
  auto knot = [u](const nu_snode* x) { return u ? x->u : x->v; };
  const double* startKnot = knot(s->node0);
  const double* endKnot = knot(s->noden);
  switch (pos) {
  case 0:
    while (prev(n)) n = prev(n);
    break;
  // The starting node may lie on either side of the start knot. The backward walk stops at the
  // knot or at the first node; the forward walk then covers the other case and does nothing if the
  // knot was already met. Case 2 mirrors this.
  case 1:
    while (knot(n) != startKnot && prev(n)) n = prev(n);
    while (knot(n) != startKnot && next(n)) n = next(n);
    break;
  case 2:
    while (knot(n) != endKnot && next(n)) n = next(n);
    while (knot(n) != endKnot && prev(n)) n = prev(n);
    break;
  default:
    while (next(n)) n = next(n);
    break;
  }
  return n;
}

// Counts link steps rather than knots. With knots 1, 2, 2, 3 ahead and count 2, it takes one step
// to 1 and two steps through the run of 2, so it returns 3. A start node that is not the last of
// its own run uses its first count to finish that run. Running out of nodes ends the walk early
// with the steps made so far.
int stepsCrossing(const nu_snode* n, int count, bool u)
{
  int steps = 0;
  auto next = [u](const nu_snode* x) { return u ? x->unext : x->vnext; };
  auto knot = [u](const nu_snode* x) { return u ? x->u : x->v; };
  for (int c = 0; c < count && n && next(n); ++c) {
    n = next(n);
    ++steps;
    while (next(n) && knot(next(n)) == knot(n)) {
      n = next(n);
      ++steps;
    }
  }
  return steps;
}

}  // namespace

nu_snode* nu_snd_ij(const nu_surface* srf, int i, int j)
{
  if (!srf || !srf->node0 || !srf->noden) return nullptr;
  // Refusing indices outside the grid here keeps the walk below within existing nodes.
  if (i < 1 - srf->mu || i > srf->nu + srf->mu - 1 || j < 1 - srf->mv || j > srf->nv + srf->mv - 1)
    return nullptr;
  // Compares link steps from each corner. For nu = 10, nv = 4 and node (8, 3), noden is 2 + 1 = 3
  // steps away and node0 is 11, so the walk starts at noden with offsets (-2, -1).
  if (std::abs(srf->nu - i) + std::abs(srf->nv - j) < std::abs(i) + std::abs(j))
    return nu_snode_step(srf->noden, i - srf->nu, j - srf->nv);
  return nu_snode_step(srf->node0, i, j);
}

// Counts the steps to the far end of each direction and subtracts them from the highest index.
// With nu = 4 and mu = 4 the last index is 7, so a node with three successors along u has i = 4.
// The node must be non-null and belong to this surface, since the result rests on its mu, nu, mv
// and nv.
void nu_ij_snd(const nu_surface* srf, const nu_snode* node, int* i, int* j)
{
  int du = 0, dv = 0;
  const nu_snode* n = node;
  while (n->unext) {
    n = n->unext;
    ++du;
  }
  while (n->vnext) {
    n = n->vnext;
    ++dv;
  }
  *i = srf->nu + srf->mu - 1 - du;
  *j = srf->nv + srf->mv - 1 - dv;
}

nu_snode* nu_snd_ur(const nu_surface* srf)
{
  if (!srf || !srf->noden) return nullptr;
  return nu_snode_step(srf->noden, srf->mu - 1, srf->mv - 1);
}

nu_snode* nu_snd_srf(const nu_surface* srf, int upos, int vpos)
{
  if (!srf || !srf->node0 || !srf->noden) return nullptr;
  // When one position is low and the other high, the direction with more spans decides the corner.
  // For upos 3, vpos 0, nu = 10 and nv = 4 the walk starts at noden, which saves crossing the ten
  // u spans.
  const bool fromEnd = (upos > 1 && (vpos > 1 || srf->nu >= srf->nv)) ||
                       (upos <= 1 && vpos > 1 && srf->nu < srf->nv);
  nu_snode* n = fromEnd ? srf->noden : srf->node0;
  n = toPosition(srf, n, upos, true);
  return toPosition(srf, n, vpos, false);
}

nu_snode* nu_srf_next_node(const nu_surface* srf, nu_snode* node, int udir)
{
  if (!srf || !node) return nullptr;
  const bool u = udir != 0;
  nu_snode* s = u ? node->unext : node->vnext;
  // Null at noden's knot lets a caller loop over span starts and stop before stepping onto the end
  // of the domain.
  if (!s || (u ? s->u == srf->noden->u : s->v == srf->noden->v)) return nullptr;
  while (true) {
    nu_snode* t = u ? s->unext : s->vnext;
    if (!t || (u ? t->u != s->u : t->v != s->v)) break;
    s = t;
  }
  return s;
}

int nu_n_snd_in_spu(const nu_snode* node, int count, int base) { return base + stepsCrossing(node, count, true); }
int nu_n_snd_in_spv(const nu_snode* node, int count, int base) { return base + stepsCrossing(node, count, false); }

int nu_num_snd(const double* p, const double* q, nu_surface* srf)
{
  if (!srf || !p || !q) return 0;
  if (srf->nu <= 1 && srf->nv <= 1) return (srf->mu + srf->nu) * (srf->mv + srf->nv);
  nu_find_snode(p[0], p[1], srf);
  int i0 = 0, j0 = 0, i1 = 0, j1 = 0;
  // The first indices must be read before the second search, because both searches report through
  // srf->node. With mu = mv = 4 and span nodes (0, 0) and (2, 0) the count is (4 + 2 + 1)(4 + 0 +
  // 1) = 35.
  nu_ij_snd(srf, srf->node, &i0, &j0);
  nu_find_snode(q[0], q[1], srf);
  nu_ij_snd(srf, srf->node, &i1, &j1);
  return (srf->mu + std::abs(i1 - i0) + 1) * (srf->mv + std::abs(j1 - j0) + 1);
}

nu_snode* nu_set_sp1(nu_snode* n00, nu_snode* n10, nu_snode* n01, double* P, double* Pu, double* Pv)
{
  // Clearing the caller's nodes drops links left from earlier use, so a neighbour that is not set
  // below reads as null.
  for (nu_snode* n : {n00, n10, n01}) *n = nu_snode{};
  n00->unext = n10;
  n00->vnext = n01;
  n10->uprev = n00;
  n01->vprev = n00;
  n00->Pw = P;
  n10->Pw = Pu;
  n01->Pw = Pv;
  return n00;
}

nu_snode* nu_set_sp2(nu_snode* n00, nu_snode* n10, nu_snode* n01, nu_snode* n20, nu_snode* n11,
                     nu_snode* n02, double* P, double* Pu, double* Pv, double* Puu, double* Puv,
                     double* Pvv)
{
  // This call clears n00, n10 and n01, so it has to come before the second-order links are added
  // to n10 and n01.
  nu_set_sp1(n00, n10, n01, P, Pu, Pv);
  for (nu_snode* n : {n20, n11, n02}) *n = nu_snode{};
  n10->unext = n20;
  n20->uprev = n10;
  n10->vnext = n11;
  n11->vprev = n10;
  n01->unext = n11;
  n11->uprev = n01;
  n01->vnext = n02;
  n02->vprev = n01;
  n20->Pw = Puu;
  n11->Pw = Puv;
  n02->Pw = Pvv;
  return n00;
}

nu_srfdat* nu_set_srfdat(nu_surface* srf, double* uv, double* P, double* Pu, double* Pv, double* N,
                         nu_snode* node, void* extra, nu_srfdat* out)
{
  if (!out) return nullptr;
  // The node and its neighbours get the same vectors as the record, so both views share one set of
  // arrays. A missing neighbour is skipped.
  if (node) {
    node->Pw = P;
    if (node->unext) node->unext->Pw = Pu;
    if (node->vnext) node->vnext->Pw = Pv;
  }
  *out = nu_srfdat{srf, uv, P, Pu, Pv, N, node, extra};
  return out;
}

int nu_srfd_init_pl(nu_srfdat* data)
{
  if (!data || !data->srf || !data->srf->node0 || !data->P || !data->uv) return 0;
  const nu_surface* s = data->srf;
  const nu_snode* n0 = s->node0;
  // A surface of dimension below 3 fills its own coordinates; the rest stay 0 so that the cross
  // product below works in 3-D.
  const int d = s->dim < 3 ? s->dim : 3;
  nu_V_zero(data->P, 3);
  nu_V_copy(n0->Pw, data->P, d);
  data->uv[0] = *n0->u;
  data->uv[1] = *n0->v;
  const double du = *n0->unext->u - *n0->u, dv = *n0->vnext->v - *n0->v;
  if (std::fabs(du) < NU_tol_knot || std::fabs(dv) < NU_tol_knot) return 0;
  nu_V_zero(data->Pu, 3);
  nu_V_zero(data->Pv, 3);
  for (int k = 0; k < d; ++k) {
    // Difference quotients over the first knot interval: control points 2 apart over a knot step
    // of 0.5 give a partial of 4.
    data->Pu[k] = (n0->unext->Pw[k] - data->P[k]) / du;
    data->Pv[k] = (n0->vnext->Pw[k] - data->P[k]) / dv;
  }
  nu_V_AxB(data->Pu, data->Pv, data->N);
  if (nu_v_len(data->N, 3) > NU_tol_mach10) {
    nu_V_norm(data->N, 3);
    return 1;
  }
  nu_V_zero(data->N, 3);
  return 0;
}

nu_mmbox* nu_box_spsp(nu_surface* srf, nu_mmbox* box)
{
  if (!srf || !srf->node) return nullptr;
  const int d = srf->dim;
  if (!box) box = nu_bld_mmbox(d);
  if (!box) return nullptr;
  // The first control point overwrites the limits, so a box passed in is replaced and not
  // enlarged.
  bool first = true;
  nu_snode* row = srf->node;
  for (int j = 0; j <= srf->mv && row; ++j, row = row->vnext) {
    nu_snode* n = row;
    for (int i = 0; i <= srf->mu && n; ++i, n = n->unext) {
      if (!n->Pw) continue;
      // Homogeneous points are divided by their weight, so (4, 2, 0, 2) counts as (2, 1, 0). A
      // zero weight is taken as 1 to avoid the division.
      const double w = nu_srf_homogeneous(srf) && n->Pw[d] != 0.0 ? n->Pw[d] : 1.0;
      for (int k = 0; k < d; ++k) {
        const double x = n->Pw[k] / w;
        if (first || x < box->min[k]) box->min[k] = x;
        if (first || x > box->max[k]) box->max[k] = x;
      }
      first = false;
    }
  }
  return box;
}

int nu_eval_n1(const double* parameters, nu_ob* ob, const int* order, double* out)
{
  if (!parameters || !ob || !order || !out) return -1;
  const int count = nu_domain_dim(ob);
  if (count == 1) {
    const int o = order[0];
    if (o < 0) return -1;
    // Null slots mark the orders that were not asked for; the result goes straight to out.
    std::vector<double*> slots(static_cast<std::size_t>(o + 1), nullptr);
    slots[o] = out;
    return nu_eval1_n(parameters[0], ob, 1, o, slots.data());
  }
  if (count == 2) {
    const int ou = order[0], ov = order[1];
    // The signs choose the side for each parameter and zero counts as positive. Orders (-1, 2)
    // give quadrant 2 and total order 3, hence 10 slots, with out at index 3 * 4 / 2 + 2 = 8.
    const int quadrant = ou >= 0 && ov >= 0 ? 1 : (ou < 0 && ov >= 0 ? 2 : (ou < 0 ? 3 : 4));
    const int b = std::abs(ou) + std::abs(ov);
    const int slotsCount = (b + 1) * (b + 2) / 2;
    // Total order 14 needs 15 * 16 / 2 = 120 slots; order 15 would need 136.
    if (slotsCount > 120) return -1;
    std::vector<double*> slots(static_cast<std::size_t>(slotsCount), nullptr);
    slots[static_cast<std::size_t>(b * (b + 1) / 2 + std::abs(ov))] = out;
    return nu_eval2_n(parameters[0], parameters[1], ob, quadrant, b, slots.data());
  }
  return -1;
}

double** nu_al_pdps(int count, int step)
{
  if (count <= 0 || step <= 0) return nullptr;
  auto** array = static_cast<double**>(nu_al_mem(sizeof(double*) * static_cast<std::size_t>(count)));
  double* block = nu_al_dbl(count * step);
  if (!array || !block) return nullptr;
  // With step 3, entry 2 points at double 6 of the block. Entry 0 is the block's own address, and
  // nu_dal_pdps relies on it.
  for (int i = 0; i < count; ++i) array[i] = block + static_cast<std::size_t>(i) * step;
  return array;
}

void nu_dal_pdps(double*** array, int count, int step)
{
  if (!array || !*array) return;
  if (count > 0) {
    // The block is found through entry 0, so callers must not reassign or reorder that entry, and
    // count and step must match the allocation.
    double* block = (*array)[0];
    nu_dal_dbl(&block, count * step);
    void* raw = *array;
    nu_dal_mem(&raw, sizeof(double*) * static_cast<std::size_t>(count));
  }
  *array = nullptr;
}

namespace {

// Links the nodes of a table of order k; slot(i, j) gives the index.
template <typename Slot>
nu_snode* linkTable(int k, double (*P)[3], nu_snode* nodes, Slot slot)
{
  for (int b = 0; b <= k; ++b)
    for (int j = 0; j <= b; ++j) {
      const int i = b - j;
      nu_snode& n = nodes[slot(i, j)];
      n = nu_snode{};
      n.Pw = P[slot(i, j)];
    }
  for (int b = 0; b <= k; ++b)
    for (int j = 0; j <= b; ++j) {
      const int i = b - j;
      nu_snode& n = nodes[slot(i, j)];
      // Nodes of total order k keep null forward links, which ends a walk at the edge of the
      // table.
      if (b < k) {
        n.unext = &nodes[slot(i + 1, j)];
        n.vnext = &nodes[slot(i, j + 1)];
      }
      if (i > 0) n.uprev = &nodes[slot(i - 1, j)];
      if (j > 0) n.vprev = &nodes[slot(i, j - 1)];
    }
  return &nodes[0];
}

template <int K>
nu_snode* initTable(nu_spts_k<K>* t)
{
  if (!t) return nullptr;
  // Position by total order, then by v order: (1, 1) lands at 2 * 3 / 2 + 1 = 4, after (0, 0), (1,
  // 0), (0, 1) and (2, 0). The links point into the table itself, so a copied table would still
  // refer to the old one.
  return linkTable(K, t->P, t->nodes, [](int i, int j) { return (i + j) * (i + j + 1) / 2 + j; });
}

}  // namespace

nu_snode* nu_init_spts1(nu_spts1* table) { return initTable(table); }
nu_snode* nu_init_spts2(nu_spts2* table) { return initTable(table); }
nu_snode* nu_init_spts3(nu_spts3* table) { return initTable(table); }
nu_snode* nu_init_spts4(nu_spts4* table) { return initTable(table); }

nu_snode* nu_init_spts5(nu_spts5* table)
{
  if (!table) return nullptr;
  // Here the layout is a plain 6 x 6 grid, so (2, 3) is slot 15. Slots with i + j above 5 are not
  // touched.
  return linkTable(5, table->P, table->nodes, [](int i, int j) { return 6 * i + j; });
}
