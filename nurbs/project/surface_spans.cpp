/*
 * Prepares surfaces for subdivision searches and polishes the parameter guesses such searches
 * start from. A record caches one span in Bezier, homogeneous and power form, deriving a form on
 * demand from one it already has. Two kinds of tree narrow a search: one quarters a single Bezier
 * patch, the other halves a surface's range of spans, and both build children when asked. In both,
 * a node is freed only once it has no holds and no parent. The last two routines iterate on curve
 * and surface derivatives to bring a curve point and a surface point together.
 */
#include "nurbs/project/surface_spans.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/solvers.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/surface_conversions.h"
#include "nurbs/surfaces/bezier_patch_split.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_copy.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/surface_predicates.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

nu_surface* pooledCopy(nu_surface* src)
{
  nu_surface* copy = nu_get_bi_Bez(src->mu, src->mv, src->ratu, src->ratv, src->dim);
  return nu_srf_copy(src, copy);
}

}  // namespace

nu_biply* nu_bld_biply()
{
  auto* r = static_cast<nu_biply*>(nu_al_mem(sizeof(nu_biply)));
  *r = nu_biply{nullptr, nullptr, nullptr, nullptr, 1};
  return r;
}

void nu_pdat_srf(nu_surface* srf, nu_biply** record, int* status)
{
  *status = 0;
  *record = nu_bld_biply();
  nu_surface* bez = nu_srf_sp_to_Bez(srf, nullptr, status);
  (*record)->Bez = bez;
  if (*status || !bez) return;
  // The record's Bezier form is in real coordinates; a homogeneous surface
  // hands its span over weighted.
  nu_srf_to_real(bez);
  if (!srf->node) return;
  // The patch's end knots take the values of the current span, so parameters on the patch are the
  // surface's own.
  const nu_snode* n = srf->node;
  *bez->node0->u = *n->u;
  *bez->node0->v = *n->v;
  *bez->noden->u = *n->unext->u;
  *bez->noden->v = *n->vnext->v;
}

nu_surface* nu_Bez_biply(nu_biply* r)
{
  if (!r) return nullptr;
  if (r->Bez) return r->Bez;
  if (!r->Bezh && r->pow) {
    r->Bezh = pooledCopy(r->pow);
    nu_srf_pow_to_Bez(r->Bezh);
    // Power coefficients of a rational patch are homogeneous whatever its
    // flags say, and so are the Bezier points made from them.
    if (r->Bezh->ratu) r->Bezh->ratu = -1;
    if (r->Bezh->ratv) r->Bezh->ratv = -1;
  }
  if (!r->Bezh) return nullptr;
  // Without weights both forms have the same points, so the two fields share one surface;
  // nu_db_biply depends on recognising this.
  if (!nu_srf_rational(r->Bezh)) {
    r->Bez = r->Bezh;
  } else {
    r->Bez = pooledCopy(r->Bezh);
    nu_srf_to_real(r->Bez);
  }
  return r->Bez;
}

nu_surface* nu_Bezh_biply(nu_biply* r)
{
  if (!r) return nullptr;
  if (r->Bezh) return r->Bezh;
  if (!nu_Bez_biply(r)) return nullptr;
  // Deriving Bez from the power form fills Bezh on the way, so it is tested again before another
  // copy is made.
  if (r->Bezh) return r->Bezh;
  if (!nu_srf_rational(r->Bez)) {
    r->Bezh = r->Bez;
  } else {
    r->Bezh = pooledCopy(r->Bez);
    nu_srf_to_hom(r->Bezh);
  }
  return r->Bezh;
}

nu_surface* nu_pow_biply(nu_biply* r)
{
  if (!r) return nullptr;
  if (r->pow) return r->pow;
  if (!nu_Bezh_biply(r)) return nullptr;
  r->pow = nu_srf_Bez_to_pow(pooledCopy(r->Bez));
  return r->pow;
}

nu_sub_pat* nu_tree_biply(nu_biply* r, int* status)
{
  if (!r || *status) return nullptr;
  if (r->tree) {
    nu_sub_pat* tree = r->tree;
    if (!r->keep) r->tree = nullptr;
    return tree;
  }
  nu_sub_pat* root = nu_sub_pat_init(nu_Bez_biply(r));
  // With keep nonzero the record retains the root and holds it, so a caller's nu_db_sp2_tr leaves
  // it standing; with keep zero the root is the caller's to free.
  if (r->keep) {
    root->hold = r->keep;
    r->tree = root;
  }
  return root;
}

void nu_db_biply(nu_biply** record)
{
  if (!record || !*record) return;
  nu_biply* r = *record;
  // A shared surface must go back to the pool once, so one of the two equal pointers is dropped
  // first.
  if (r->Bezh == r->Bez) r->Bezh = nullptr;
  nu_ret_bi_Bez(&r->Bez);
  nu_ret_bi_Bez(&r->Bezh);
  nu_ret_bi_Bez(&r->pow);
  if (r->tree) {
    // Only the record's own holds are withdrawn; if others remain, nu_db_sp2_tr leaves the tree to
    // them.
    r->tree->hold = std::max(r->tree->hold - r->keep, 0);
    nu_db_sp2_tr(&r->tree);
  }
  void* block = r;
  nu_dal_mem(&block, sizeof(nu_biply));
  *record = nullptr;
}

namespace {

nu_sub_pat* newSubPatch(double u0, double u1, double v0, double v1, nu_sub_pat* parent)
{
  auto* n = static_cast<nu_sub_pat*>(nu_al_mem(sizeof(nu_sub_pat)));
  *n = nu_sub_pat{u0, u1, v0, v1, 0, parent, {nullptr, nullptr, nullptr, nullptr}, nu_bld_cake()};
  return n;
}

}  // namespace

nu_sub_pat* nu_sub_pat_init(nu_surface* patch)
{
  if (!patch) return newSubPatch(0, 1, 0, 1, nullptr);
  nu_sub_pat* root = newSubPatch(*patch->node0->u, *patch->noden->u, *patch->node0->v, *patch->noden->v, nullptr);
  nu_cake_Bez(patch, root->cake);
  return root;
}

// Cuts a copy of patch, which must cover the node's box, down to that box and then into quarters,
// and bounds each quarter with a cake. Children run round the box: 0 is low u and low v, 1 high u
// and low v, 2 high in both, 3 low u and high v. A node that already has children is left as it
// is.
void nu_sp2_spl(nu_sub_pat* node, nu_surface* patch)
{
  if (!node || !patch || node->child[0]) return;
  const double um = 0.5 * (node->umin + node->umax), vm = 0.5 * (node->vmin + node->vmax);
  node->child[0] = newSubPatch(node->umin, um, node->vmin, vm, node);
  node->child[1] = newSubPatch(um, node->umax, node->vmin, vm, node);
  node->child[2] = newSubPatch(um, node->umax, vm, node->vmax, node);
  node->child[3] = newSubPatch(node->umin, um, vm, node->vmax, node);
  nu_surface* a = pooledCopy(patch);
  nu_surface* b = nu_get_bi_Bez(patch->mu, patch->mv, patch->ratu, patch->ratv, patch->dim);
  nu_surface* c = nu_get_bi_Bez(patch->mu, patch->mv, patch->ratu, patch->ratv, patch->dim);
  // Rational points can be split linearly only in weighted coordinates, so the conversion must
  // come before the first cut.
  nu_srf_to_hom(a);
  const double k = NU_tol_knot;
  // Cut the whole patch down to the node's box; a split leaves the upper
  // part in its first patch and the lower part in its second.
  if (*a->node0->u < node->umin - k) nu_Bezs_spl_u(a, node->umin, b);
  // Here the wanted part is the lower one, which lands in b, so the swap brings it back to a. For
  // a patch over [0, 1] and a node over [0.25, 0.5], the first cut leaves [0.25, 1] in a and this
  // one leaves [0.25, 0.5]. The tolerance avoids cutting at an end the patch already has.
  if (*a->noden->u > node->umax + k) {
    nu_Bezs_spl_u(a, node->umax, b);
    std::swap(a, b);
  }
  if (*a->node0->v < node->vmin - k) nu_Bezs_spl_v(a, node->vmin, b);
  if (*a->noden->v > node->vmax + k) {
    nu_Bezs_spl_v(a, node->vmax, b);
    std::swap(a, b);
  }
  nu_Bezs_spl_u(a, um, b);  // a: upper u half, b: lower u half
  nu_Bezs_spl_v(b, vm, c);  // b: child 3, c: child 0
  nu_cake_Bez(b, node->child[3]->cake);
  nu_cake_Bez(c, node->child[0]->cake);
  nu_Bezs_spl_v(a, vm, c);  // a: child 2, c: child 1
  nu_cake_Bez(a, node->child[2]->cake);
  nu_cake_Bez(c, node->child[1]->cake);
  for (nu_surface** s : {&a, &b, &c}) nu_ret_bi_Bez(s);
}

void nu_db_sp2_tr(nu_sub_pat** node)
{
  if (!node || !*node) return;
  nu_sub_pat* n = *node;
  if (n->hold > 0 || n->parent) return;
  for (nu_sub_pat* child : n->child) {
    if (!child) continue;
    // The recursive call refuses a node with a parent, so the link is cut first; a held child
    // survives as a root.
    child->parent = nullptr;
    nu_db_sp2_tr(&child);
  }
  nu_db_cake(&n->cake);
  void* block = n;
  nu_dal_mem(&block, sizeof(nu_sub_pat));
  *node = nullptr;
}

namespace {

nu_spa_tr* newSpanNode(nu_snode* first, int nu, int nv, nu_spa_tr* parent)
{
  auto* range = static_cast<nu_spa_rng*>(nu_al_mem(sizeof(nu_spa_rng)));
  *range = nu_spa_rng{first, nu, nv};
  auto* n = static_cast<nu_spa_tr*>(nu_al_mem(sizeof(nu_spa_tr)));
  *n = nu_spa_tr{range, nu_bld_mmbox(3), parent, nullptr, nullptr, 0};
  return n;
}

// The node `spans` distinct knots further along u (v), passing repeated
// knots.
nu_snode* advance(nu_snode* n, int spans, bool alongU)
{
  for (int k = 0; k < spans && n; ++k) {
    n = alongU ? n->unext : n->vnext;
    // Nodes of a repeated knot share one knot pointer, and the walk moves on to the last of them.
    // From the last 0 in knots 0, 0, 1, 1, 2, one span ends at the second 1.
    while (n && (alongU ? n->unext : n->vnext) && (alongU ? n->unext->u == n->u : n->vnext->v == n->v))
      n = alongU ? n->unext : n->vnext;
  }
  return n;
}

void rangeBox(const nu_surface* srf, const nu_spa_rng* r, nu_mmbox* box)
{
  const int cu = nu_n_snd_in_spu(r->first, r->nu, srf->mu), cv = nu_n_snd_in_spv(r->first, r->nv, srf->mv);
  const bool homogeneous = nu_srf_homogeneous(srf);
  bool first = true;
  const nu_snode* row = r->first;
  for (int j = 0; j < cv && row; ++j, row = row->vnext) {
    const nu_snode* n = row;
    for (int i = 0; i < cu && n && n->Pw; ++i, n = n->unext) {
      double X[3] = {0, 0, 0};
      // Weighted points are divided back to real space before they enter the box; a zero weight
      // counts as 1 so that nothing is divided by zero.
      const double w = homogeneous && n->Pw[srf->dim] != 0 ? n->Pw[srf->dim] : 1.0;
      for (int k = 0; k < std::min(srf->dim, 3); ++k) X[k] = n->Pw[k] / w;
      nu_box_V_join(first ? nullptr : box, X, box, 3);
      first = false;
    }
  }
}

}  // namespace

nu_spa_tr* nu_spa_tr_init(nu_surface* srf)
{
  if (!srf || !srf->node0) return nullptr;
  nu_spa_tr* root = newSpanNode(srf->node0, nu_n_spu_in_srf(srf), nu_n_spv_in_srf(srf), nullptr);
  nu_mmbox* box = nu_box(O(srf));
  if (box && nu_q_box_valid(box)) {
    for (int k = 0; k < 3; ++k) {
      root->box->min[k] = k < srf->dim ? box->min[k] : 0;
      root->box->max[k] = k < srf->dim ? box->max[k] : 0;
    }
  } else {
    rangeBox(srf, root->range, root->box);
  }
  return root;
}

// Splits the direction with more spans, u on a tie, and gives the first child the extra one: 5
// spans become 3 and 2. Children are built once and handed out again on later calls. A single-span
// node returns 1 with itself in out[0]; otherwise out must have room for two. The children stay
// owned by the tree.
int nu_spa_tr_spl(nu_surface* srf, nu_spa_tr* node, int* count, nu_spa_tr** out)
{
  const nu_spa_rng* r = node->range;
  if (r->nu <= 1 && r->nv <= 1) {
    *count = 1;
    out[0] = node;
    return 1;
  }
  if (!node->child0) {
    const bool inV = r->nu < r->nv;
    const int k = inV ? r->nv : r->nu, first = (k + 1) / 2;
    nu_snode* second = advance(r->first, first, !inV);
    node->child0 = inV ? newSpanNode(r->first, r->nu, first, node) : newSpanNode(r->first, first, r->nv, node);
    node->child1 = inV ? newSpanNode(second, r->nu, k - first, node) : newSpanNode(second, k - first, r->nv, node);
    rangeBox(srf, node->child0->range, node->child0->box);
    rangeBox(srf, node->child1->range, node->child1->box);
  }
  *count = 2;
  out[0] = node->child0;
  out[1] = node->child1;
  return 0;
}

// Frees an unheld root with its range and box, and each child subtree that nothing holds. The
// pointer comes by value, so the caller's own copy still has its old value afterwards.
void nu_spa_tr_del(nu_spa_tr* node)
{
  if (!node || node->hold > 0 || node->parent) return;
  for (nu_spa_tr* child : {node->child0, node->child1}) {
    if (!child) continue;
    child->parent = nullptr;
    nu_spa_tr_del(child);
  }
  void* range = node->range;
  nu_dal_mem(&range, sizeof(nu_spa_rng));
  nu_db_mmbox(&node->box, 3);
  void* block = node;
  nu_dal_mem(&block, sizeof(nu_spa_tr));
}

namespace {

struct CurveSample {
  double P[4] = {0, 0, 0, 0}, T[4] = {0, 0, 0, 0}, TT[4] = {0, 0, 0, 0};
};
struct SurfaceSample {
  double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
};

CurveSample curveAt(nu_spline* C, double t)
{
  CurveSample c;
  nu_cpoint chain[3];
  // The chain is set up over c's own arrays, so the evaluation below writes the point and both
  // derivatives straight into the result.
  nu_set_cp2(&chain[0], &chain[1], &chain[2], c.P, c.T, c.TT);
  nu_eval_pow(t, 2, C, chain);
  return c;
}

SurfaceSample surfaceAt(nu_surface* S, double u, double v)
{
  nu_spts2 table;
  nu_snode* node = nu_init_spts2(&table);
  nu_eval_bipow(u, v, 2, 2, S, node);
  SurfaceSample s;
  double* slots[6] = {s.S, s.Su, s.Sv, s.Suu, s.Suv, s.Svv};
  for (int i = 0; i < 6; ++i) nu_V_copy(table.P[i], slots[i], 3);
  return s;
}

}  // namespace

// Seeks the parameters where r = C(t) - S(u, v) is perpendicular to the curve's tangent and to
// both surface tangents, by Newton steps clamped to the given ranges. Returns 1 when the two
// points end within eps, 0 when they do not or the system is singular, and -1 when the iteration
// is stuck at the limits. The values in t, u and v are the starting guess and are overwritten as
// it runs.
int nu_x_sp_sp2_it(nu_spline* C, nu_surface* Srf, double eps, int max_it, const double* trange,
                   const double* urange, const double* vrange, double* t, double* u, double* v, double* point)
{
  const double tol2 = 0.01 * NU_tol_dist2, e2 = eps * eps;
  double lastStep = 1, previousStep = 1;
  int flags[3] = {0, 0, 0}, previousFlags[3] = {9, 9, 9};
  bool clamped = false;
  CurveSample c, cPrev;
  SurfaceSample s, sPrev;
  for (int k = 0; k < max_it; ++k) {
    c = curveAt(C, *t);
    s = surfaceAt(Srf, *u, *v);
    nu_V_copy(s.S, point, 3);
    // Settled means that neither point moved noticeably since the last pass, the last step was not
    // clamped, and the steps are no longer shrinking by more than a factor of four.
    if (k >= 2 && !clamped && nu_v_dist2(c.P, cPrev.P, 3) <= tol2 && nu_v_dist2(s.S, sPrev.S, 3) <= tol2 &&
        previousStep <= 4 * lastStep)
      return nu_v_dist2(c.P, s.S, 3) <= e2 ? 1 : 0;
    cPrev = c;
    sPrev = s;
    double r[3];
    nu_V_AmB(c.P, s.S, r, 3);
    // X, Y and Z are the columns for dt, du and dv; row i belongs to the i-th perpendicularity
    // condition, whose residual with its sign changed is D[i].
    double X[3] = {nu_v_dot(c.T, c.T, 3), nu_v_dot(c.T, s.Su, 3), nu_v_dot(c.T, s.Sv, 3)};
    double Y[3] = {-nu_v_dot(c.T, s.Su, 3), -nu_v_dot(s.Su, s.Su, 3), -nu_v_dot(s.Su, s.Sv, 3)};
    double Z[3] = {-nu_v_dot(c.T, s.Sv, 3), -nu_v_dot(s.Su, s.Sv, 3), -nu_v_dot(s.Sv, s.Sv, 3)};
    const double D[3] = {-nu_v_dot(r, c.T, 3), -nu_v_dot(r, s.Su, 3), -nu_v_dot(r, s.Sv, 3)};
    // The first five passes use first derivatives alone; after that the curvature terms complete
    // the Newton matrix, and the first such step is halved below.
    if (k >= 5) {
      X[0] += nu_v_dot(r, c.TT, 3);
      Y[1] += nu_v_dot(r, s.Suu, 3);
      Y[2] += nu_v_dot(r, s.Suv, 3);
      Z[1] += nu_v_dot(r, s.Suv, 3);
      Z[2] += nu_v_dot(r, s.Svv, 3);
    }
    double d[3] = {0, 0, 0}, det = 0;
    if (nu_slv_eqn3(X, Y, Z, D, d, &det)) {
      if (k != 0) return 0;
      // At the start a vanishing surface tangent, as at a collapsed edge, makes the system
      // singular. That parameter is then left still and the other two are solved from the
      // remaining 2x2 system.
      const double su2 = nu_v_len2(s.Su, 3), sv2 = nu_v_len2(s.Sv, 3);
      const bool smallU = su2 < NU_tol_mach10 || su2 < tol2, smallV = sv2 < NU_tol_mach10 || sv2 < tol2;
      double e[2] = {0, 0};
      if (smallU && !smallV && nu_slv_2x2(e, X[0], Z[0], D[0], X[2], Z[2], D[2])) {
        d[0] = e[0], d[1] = 0, d[2] = e[1];
      } else if (smallV && !smallU && nu_slv_2x2(e, X[0], Y[0], D[0], X[1], Y[1], D[1])) {
        d[0] = e[0], d[1] = e[1], d[2] = 0;
      } else {
        continue;
      }
    }
    const double f = k == 0 || k == 5 ? 0.5 : 1.0;
    const double old[3] = {*t, *u, *v};
    double next[3] = {*t + f * d[0], *u + f * d[1], *v + f * d[2]};
    const double* ranges[3] = {trange, urange, vrange};
    clamped = false;
    for (int i = 0; i < 3; ++i) {
      flags[i] = 0;
      // For t and v, reaching a limit exactly already counts as clamped; u has to pass beyond it.
      if (i == 1 ? next[i] < ranges[i][0] : next[i] <= ranges[i][0]) flags[i] = -1;
      if (i == 1 ? next[i] > ranges[i][1] : next[i] >= ranges[i][1]) flags[i] = 1;
      next[i] = std::clamp(next[i], ranges[i][0], ranges[i][1]);
      clamped = clamped || flags[i] != 0;
    }
    *t = next[0], *u = next[1], *v = next[2];
    previousStep = lastStep;
    lastStep = std::fabs(*t - old[0]) + std::fabs(*u - old[1]) + std::fabs(*v - old[2]);
    // Held at the same limits on two passes running with almost no movement, the iteration has no
    // way forward inside the ranges. The starting value 9 matches no real flag, so the first
    // comparison fails.
    if (k >= 3 && clamped && lastStep < 100 * NU_tol_knot && std::equal(flags, flags + 3, previousFlags)) return -1;
    std::copy(flags, flags + 3, previousFlags);
  }
  return nu_v_dist2(c.P, s.S, 3) <= e2 ? 1 : 0;
}

// Improves a curve point and a surface point in turn: one Newton step in t towards the fixed
// surface point, then one in (u, v) towards the new curve point. It makes at least one pass even
// for n below 1 and has no convergence test, so a return of 1 means the passes were completed, not
// that the points meet.
int nu_pt_cor_sp_sp2(nu_spline* C, nu_surface* Srf, int n, const double* trange, const double* urange,
                     const double* vrange, double t, double u, double v, double* to, double* uo, double* vo,
                     double* point)
{
  CurveSample c = curveAt(C, t);
  SurfaceSample s = surfaceAt(Srf, u, v);
  for (int pass = 0; pass < std::max(n, 1); ++pass) {
    double d[3];
    nu_V_AmB(s.S, c.P, d, 3);
    const double den = nu_v_dot(d, c.TT, 3) - nu_v_dot(c.T, c.T, 3);
    // This is a Newton step on half the squared distance with the surface point fixed; a zero
    // denominator leaves t where it is.
    if (den != 0) t = std::clamp(t - nu_v_dot(d, c.T, 3) / den, trange[0], trange[1]);
    c = curveAt(C, t);
    s = surfaceAt(Srf, u, v);
    nu_V_AmB(s.S, c.P, d, 3);
    const double a11 = nu_v_dot(s.Su, s.Su, 3) + nu_v_dot(d, s.Suu, 3);
    const double a12 = nu_v_dot(s.Su, s.Sv, 3) + nu_v_dot(d, s.Suv, 3);
    const double a22 = nu_v_dot(s.Sv, s.Sv, 3) + nu_v_dot(d, s.Svv, 3);
    const double b1 = -nu_v_dot(d, s.Su, 3), b2 = -nu_v_dot(d, s.Sv, 3);
    const double det = a11 * a22 - a12 * a12;
    // A nearly singular system ends the work before any output is written, so the caller's results
    // keep their old values.
    if (std::fabs(det) < NU_tol_dist2 * NU_tol_dist2) return 0;
    u = std::clamp(u + (a22 * b1 - a12 * b2) / det, urange[0], urange[1]);
    v = std::clamp(v + (a11 * b2 - a12 * b1) / det, vrange[0], vrange[1]);
    s = surfaceAt(Srf, u, v);
  }
  nu_V_copy(s.S, point, 3);
  *to = t, *uo = u, *vo = v;
  return 1;
}
