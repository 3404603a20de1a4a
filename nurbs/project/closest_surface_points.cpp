/*
 * Projects a point onto a surface. nu_cls_pt_srf runs nu_cls_srf, which ranks the non-empty spans
 * by box distance, cuts the promising ones into a Bezier patch and hands each to a hook, here
 * nu_cls_pt_Bezs. That hook takes a start from searches along a grid of iso-lines, refines it by
 * tangent-plane steps and falls back on alternating iso-line searches. The winner is then polished
 * on the whole surface and snapped to the domain edges. Spans are selected by moving the surface's
 * current node.
 */
#include "nurbs/project/closest_surface_points.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/solvers.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/surface_conversions.h"
#include "nurbs/project/closest_curve_points.h"
#include "nurbs/project/parameter_step.h"
#include "nurbs/surfaces/iso_curves.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/procedural_records.h"
#include "nurbs/surfaces/surface_copy.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool isPower(const nu_surface* s) { return s->stype == NU_POWER || s->stype == NU_POWER01; }

// Point, partials and normal at the record's (u, v); |N|^2 in *n2.
bool evaluate(nu_srfdat* r, double* n2)
{
  nu_surface* s = r->srf;
  if (isPower(s)) {
    if (nu_eval_bipow(r->uv[0], r->uv[1], 1, 1, s, r->node) != 1) return false;
    nu_V_AxB(r->Pu, r->Pv, r->N);
    *n2 = nu_v_len2(r->N, 3);
    return *n2 >= NU_tol_mach;
  }
  if (nu_eval_srf_1_n(r->uv[0], r->uv[1], s, r->P, r->Pu, r->Pv, r->N) < 0) return false;
  *n2 = 1;
  return true;
}

double powPoint(nu_spline* pow, double t, const double* P, double* X)
{
  nu_cpoint chain[1];
  chain[0].next = chain[0].prev = nullptr;
  chain[0].P = X;
  nu_eval_pow(t, 0, pow, chain);
  return nu_v_dist2(X, P, 3);
}

// The nearest point of the iso-curve at parameter x (u iso-line when
// alongU) of a 102 patch: its parameter and squared distance.
double isoNearest(nu_surface* pow, double x, bool alongU, const double* P, double* t)
{
  // x fixes u when alongU is set, and the t found is then v; otherwise the roles swap. The
  // iso-curve is pooled and must be given back.
  nu_spline* iso = alongU ? nu_bs_pow_u(x, pow, nullptr) : nu_bs_pow_v(x, pow, nullptr);
  if (!iso) return 1e300;
  double X[4] = {0, 0, 0, 0};
  *t = 0;
  nu_cls_pt_pow(iso, P, t);
  const double d2 = powPoint(iso, *t, P, X);
  nu_Bez_ret(&iso);
  return d2;
}

void powPatchPoint(nu_surface* pow, const double* st, double* X)
{
  nu_spts1 table;
  nu_snode* node = nu_init_spts1(&table);
  nu_eval_bipow(st[0], st[1], 1, 1, pow, node);
  nu_V_copy(table.P[0], X, 3);
}

}  // namespace

int nu_d_pt_srf_it(const double* P, nu_srfdat* r, double* Q, double tol)
{
  // The two signs are treated differently: a positive tol is raised to at least NU_tol_dist, a
  // negative one is clipped to a size of at most NU_tol_dist. The -1 from nu_cls_pt_srf thus
  // becomes -NU_tol_dist.
  tol = tol > 0 ? std::max(tol, NU_tol_dist) : std::max(tol, -NU_tol_dist);
  const bool negative = tol <= 0;
  const double eps2 = tol * tol;
  double previous = 1e10, n2 = 1, d = 0;
  bool stop = false;
  int count = 0;
  const auto* box = static_cast<const double* const*>(r->extra);
  while (true) {
    ++count;
    if (!evaluate(r, &n2)) return 0;
    double toP[3];
    nu_V_AmB(P, r->P, toP, 3);
    // Q is the foot of P on the tangent plane. With surface point (0, 0, 0), N = (0, 0, 2), n2 = 4
    // and P = (3, 1, 5), the dot product is 10 and Q is (3, 1, 0).
    nu_V_ApbB(P, -nu_v_dot(toP, r->N, 3) / n2, r->N, Q, 3);
    d = nu_v_dist2(Q, r->P, 3);
    if (d <= eps2 * 1e-5) break;
    double duv[2];
    if (!nu_tanpl_duv(Q, r->P, r->Pu, r->Pv, duv)) return 0;
    nu_set_duv(r->uv, duv, box, r->srf);
    stop = d <= eps2;
    // A negative tol goes on past the tolerance while the squared residual falls below a quarter
    // of the one before. In units of eps2, 0.8 and then 0.1 continue, as 0.1 < 0.2, and 0.05
    // stops, as it is not below 0.025.
    if (negative && stop) {
      if (d < previous) stop = false;
      previous = d / 4;
    }
    if (stop || count > 16) {
      if (!stop && d > nu_v_len(r->P, 3) * NU_tol_mach10) return 0;
      break;
    }
  }
  // uv may have moved since the last evaluation, so point and partials are brought up to date with
  // it. Q stays the foot from the last pass.
  if (!evaluate(r, &n2)) return 0;
  return count;
}

int nu_cls_pt_srf_pbox(nu_surface* srf, const double* P, double* u, double* v, const double* lo, const double* hi,
                       double* S, double tol)
{
  double uv[2] = {*u, *v}, Pt[3], Pu[3], Pv[3], N[3], Q[3];
  nu_snode nodes[3];
  nu_snode* table = nu_set_sp1(&nodes[0], &nodes[1], &nodes[2], Pt, Pu, Pv);
  const double* box[2] = {lo, hi};
  nu_srfdat record;
  nu_set_srfdat(srf, uv, Pt, Pu, Pv, N, table, box, &record);
  const int count = nu_d_pt_srf_it(P, &record, Q, tol);
  *u = uv[0];
  *v = uv[1];
  // u and v have been overwritten even on failure, so callers that need their start must pass
  // copies. S is the tangent-plane foot on success and the record's surface point otherwise.
  if (S) nu_V_copy(count > 0 ? Q : Pt, S, 3);
  return count > 0 ? 1 : 0;
}

int nu_cls_pt_srf_uv(nu_surface* srf, const double* P, double* u, double* v, double* S, double tol)
{
  const double lo[2] = {*srf->node0->u, *srf->node0->v}, hi[2] = {*srf->noden->u, *srf->noden->v};
  return nu_cls_pt_srf_pbox(srf, P, u, v, lo, hi, S, tol);
}

double nu_dm_pows_pt_grd(nu_surface* pow, const double* P, int nu, int nv, double* st)
{
  double best = -1;
  for (int pass = 0; pass < 2; ++pass) {
    const int lines = pass == 0 ? nu : nv;
    for (int i = 0; i < lines; ++i) {
      const double x = lines > 1 ? (i == lines - 1 ? 1.0 : static_cast<double>(i) / (lines - 1)) : 0.0;
      double t = 0;
      const double d2 = isoNearest(pow, x, pass == 0, P, &t);
      if (best < 0 || d2 < best) {
        best = d2;
        st[0] = pass == 0 ? x : t;
        st[1] = pass == 0 ? t : x;
      }
    }
  }
  return best;
}

int nu_dm_pows_pt_it(nu_surface* pow, const double* P, double tol, int sweeps, double* st, double* d2)
{
  const int stype = pow->stype;
  double local[2] = {st[0], st[1]};
  if (stype != NU_POWER01) {
    // isoNearest needs a patch over [0, 1], so the type is switched for the sweeps and restored
    // before st is converted back.
    nu_uv_to_uv01(local, pow, st);
    pow->stype = NU_POWER01;
  }
  double X[3], Y[3];
  powPatchPoint(pow, local, X);
  int stopped = 0;
  for (int k = 0; k < sweeps && !stopped; ++k) {
    isoNearest(pow, local[0], true, P, &local[1]);
    isoNearest(pow, local[1], false, P, &local[0]);
    powPatchPoint(pow, local, Y);
    // Stops once a full sweep moves the point by at most tol / 2. Running out of sweeps returns 0
    // with st and d2 still set.
    stopped = nu_v_dist2(X, Y, 3) <= tol * tol / 4;
    nu_V_copy(Y, X, 3);
  }
  *d2 = nu_v_dist2(X, P, 3);
  if (stype != NU_POWER01) {
    pow->stype = stype;
    nu_uv01_to_uv(local, pow, st);
  } else {
    st[0] = local[0], st[1] = local[1];
  }
  return stopped;
}

// The power copy serves the line searches, while the tangent-plane steps run on patch in its own
// knots. data must be null or a nu_surface, as it is cast unchecked.
int nu_cls_pt_Bezs(nu_surface* patch, void* data, const double* P, double* st, double* d2)
{
  nu_surface* copy = nu_get_bi_Bez(patch->mu, patch->mv, patch->ratu, patch->ratv, patch->dim);
  nu_srf_copy(patch, copy);
  nu_srf_Bez_to_pow(copy);
  copy->stype = NU_POWER01;
  const double tol = NU_tol_dist;
  // Patches cut from a surface carry no procedural data: ask the source.
  const bool procedural = nu_q_srf_prc(patch) || (data && nu_q_srf_prc(static_cast<nu_surface*>(data)));
  const int nu = procedural ? 3 : std::max(patch->mu + 1, 3), nv = procedural ? 3 : std::max(patch->mv + 1, 3);
  nu_dm_pows_pt_grd(copy, P, nu, nv, st);
  const double ua = *patch->node0->u, ub = *patch->noden->u, va = *patch->node0->v, vb = *patch->noden->v;
  double u = ua + (ub - ua) * st[0], v = va + (vb - va) * st[1], S[3];
  // Works on the copies u and v, so st still holds the grid result when the iteration fails and
  // the sweeps start from it. The sweeps can settle on the patch border, since the line search
  // also tries line ends.
  if (nu_cls_pt_srf_uv(patch, P, &u, &v, S, -tol)) {
    st[0] = ub > ua ? (u - ua) / (ub - ua) : 0;
    st[1] = vb > va ? (v - va) / (vb - va) : 0;
    *d2 = nu_v_dist2(S, P, 3);
  } else {
    nu_dm_pows_pt_it(copy, P, tol, 16, st, d2);
  }
  nu_ret_bi_Bez(&copy);
  return 1;
}

namespace {

struct BiSpan {
  double lower;
  nu_snode* start;
};

// The nodes that start non-empty spans along one direction from node0.
std::vector<nu_snode*> spanStarts(nu_snode* first, const double* endKnot, bool alongU)
{
  std::vector<nu_snode*> starts;
  for (nu_snode* c = first; c; c = alongU ? c->unext : c->vnext) {
    const double* k = alongU ? c->u : c->v;
    // Knots are compared by address, not value, so nodes of a repeated knot must share one knot
    // pointer; only the last node of such a run starts a span.
    if (k == endKnot) break;
    nu_snode* next = alongU ? c->unext : c->vnext;
    if (next && (alongU ? next->u : next->v) != k) starts.push_back(c);
  }
  return starts;
}

}  // namespace

int nu_cls_srf(nu_surface* srf, nu_cls_patch_fn fn, void* data, const double* P, double* uv, double* bound,
               int* status)
{
  *status = 0;
  if (!srf || !srf->node0 || srf->dim < 1) {
    *status = 1;
    return 0;
  }
  const bool given = *bound > -1;
  const std::vector<nu_snode*> us = spanStarts(srf->node0, srf->noden->u, true);
  const std::vector<nu_snode*> vs = spanStarts(srf->node0, srf->noden->v, false);
  std::vector<BiSpan> spans;
  nu_snode* saved = srf->node;
  nu_mmbox* box = nu_bld_mmbox(srf->dim);
  for (nu_snode* row : vs)
    for (nu_snode* col : us) {
      // The node of col's column in row's row.
      nu_snode* start = col;
      for (nu_snode* r = srf->node0; r != row; r = r->vnext) start = start->vnext;
      srf->node = start;
      nu_box_spsp(srf, box);
      spans.push_back({nu_box_Vld2(box, P, std::min(srf->dim, 3)), start});
    }
  nu_db_mmbox(&box, srf->dim);
  std::stable_sort(spans.begin(), spans.end(), [](const BiSpan& a, const BiSpan& b) { return a.lower < b.lower; });
  nu_surface* patch = nu_get_bi_Bez(srf->mu, srf->mv, srf->ratu, srf->ratv, srf->dim);
  nu_snode* best = nullptr;
  for (const BiSpan& b : spans) {
    if (*bound > -1 && b.lower > *bound) break;
    srf->node = b.start;
    int st = 0;
    if (!nu_srf_sp_to_Bez(srf, patch, &st)) {
      // A failed span is recorded in status but does not end the search, so a result may come with
      // a nonzero status.
      if (st) *status = st;
      continue;
    }
    nu_mmbox* own = nu_box(O(patch));
    if (*bound > -1 && own && nu_q_box_valid(own) && nu_box_Vld2(own, P, std::min(srf->dim, 3)) > *bound) continue;
    double local[2] = {0, 0}, d2 = 0;
    if (!fn(patch, data, P, local, &d2)) continue;
    if (*bound < -1 || d2 < *bound) {
      const double ua = *b.start->u, ub = *b.start->unext->u, va = *b.start->v, vb = *b.start->vnext->v;
      uv[0] = ua + (ub - ua) * local[0];
      uv[1] = va + (vb - va) * local[1];
      *bound = d2;
      best = b.start;
    }
    if (*bound < -1) *bound = d2;
  }
  nu_ret_bi_Bez(&patch);
  srf->node = best ? best : saved;
  // With a bound given on entry the answer is 1 even when no patch beats it; uv and *bound are
  // then unchanged.
  return given || best ? 1 : 0;
}

int nu_cls_pt_srf(nu_surface* srf, const double* P, double* uv, int* status)
{
  *status = 0;
  double bound = -2;
  const int found = nu_cls_srf(srf, nu_cls_pt_Bezs, srf, P, uv, &bound, status);
  if (!found) return 0;
  double u = uv[0], v = uv[1], S1[3];
  if (nu_cls_pt_srf_uv(srf, P, &u, &v, S1, -1)) {
    double S0[3], a[3], b[3];
    nu_eval_srf_0(uv[0], uv[1], srf, S0);
    nu_V_AmB(S1, S0, a, 3);
    for (int k = 0; k < 3; ++k) b[k] = 2 * P[k] - S1[k] - S0[k];
    // The product a.b equals |P - S0|^2 - |P - S1|^2, so the polished point is taken only when
    // strictly nearer. On one axis with P = 5, S0 = 1 and S1 = 3 it is 2 * 6 = 12 = 16 - 4.
    if (nu_v_dot(a, b, 3) > 0) uv[0] = u, uv[1] = v;
  }
  // Edge snap, measured in the first and last knot intervals.
  const double* knots[2][2] = {{srf->node0->u, srf->noden->u}, {srf->node0->v, srf->noden->v}};
  for (int k = 0; k < 2; ++k) {
    const nu_snode* first = srf->node0;
    const nu_snode* last = srf->noden;
    while (first && (k == 0 ? first->u : first->v) == knots[k][0]) first = k == 0 ? first->unext : first->vnext;
    while (last && (k == 0 ? last->u : last->v) == knots[k][1]) last = k == 0 ? last->uprev : last->vprev;
    const double lo = *knots[k][0], hi = *knots[k][1];
    const double dFirst = first ? *(k == 0 ? first->u : first->v) - lo : hi - lo;
    const double dLast = last ? hi - *(k == 0 ? last->u : last->v) : hi - lo;
    // With domain [0, 10] and a first interior knot at 2, u snaps to 0 below 2 NU_tol_mach10; a
    // value outside the domain is pulled back too.
    if (uv[k] < lo + NU_tol_mach10 * dFirst)
      uv[k] = lo;
    else if (uv[k] > hi - NU_tol_mach10 * dLast)
      uv[k] = hi;
  }
  return found;
}
