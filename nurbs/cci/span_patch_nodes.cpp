#include "nurbs/cci/span_patch_nodes.h"

#include "nurbs/cci/collapsed_edges.h"
#include "nurbs/cci/polynomial_span_pairs.h"
#include "nurbs/core/ring_link.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"

#include <cmath>

namespace {

// a counts as perpendicular to b when |b| > NU_tol_mach10 and |a.b| lies
// below NU_tol_machsqrt, or below bound (NU_tol_machsqrt |b| unless given).
int perpendicular(const double* a, const double* b, double bound = -1)
{
  const double lb = nu_v_len(b, 3);
  if (!(lb > NU_tol_mach10)) return 0;
  const double ab = std::fabs(nu_v_dot(a, b, 3));
  return ab < NU_tol_machsqrt || ab < (bound < 0 ? NU_tol_machsqrt * lb : bound) ? 1 : 0;
}

// x snapped onto lo or hi within NU_tol_knot: 1 when it was.
int snap(double* x, double lo, double hi)
{
  if (std::fabs(*x - lo) <= NU_tol_knot) return *x = lo, 1;
  if (std::fabs(*x - hi) <= NU_tol_knot) return *x = hi, 1;
  return 0;
}

void patchDomain(nu_surface* bez, double* u0, double* u1, double* v0, double* v1)
{
  *u0 = *bez->node0->u, *u1 = *bez->noden->u, *v0 = *bez->node0->v, *v1 = *bez->noden->v;
}

void patchPoint(nu_surface* pow, double u, double v, double* S, double* Su, double* Sv)
{
  nu_spts1 table;
  nu_eval_bipow(u, v, 1, 1, pow, nu_init_spts1(&table));
  nu_V_copy(table.P[0], S, 3);
  if (Su) nu_V_copy(table.P[1], Su, 3);
  if (Sv) nu_V_copy(table.P[2], Sv, 3);
}

// Copies the flags set in `from` onto `to`.
void orFlags(const nu_csxd_eps* from, nu_csxd_eps* to)
{
  int nu_csxd_eps::*flags[] = {&nu_csxd_eps::at_t_knot,  &nu_csxd_eps::at_u_knot,  &nu_csxd_eps::at_v_knot,
                               &nu_csxd_eps::md_S_to_C,  &nu_csxd_eps::md_C_to_su, &nu_csxd_eps::md_C_to_sv,
                               &nu_csxd_eps::parallel};
  for (auto f : flags)
    if (from->*f == 1) to->*f = 1;
}

}  // namespace

nu_csxd_eps* nu_bld_csxd_biply(double t, double u, double v, nu_ply_biply_x* x)
{
  nu_spline* cpow = nu_pow_ply(x->ply);
  nu_surface* bez = nu_Bez_biply(x->biply);
  nu_surface* spow = nu_pow_biply(x->biply);
  if (!cpow || !bez || !spow) return nullptr;
  double t0 = 0, t1 = 0, u0, u1, v0, v1;
  nu_ply_interval(x->ply, &t0, &t1);
  patchDomain(bez, &u0, &u1, &v0, &v1);
  const int atT = snap(&t, t0, t1);
  if (t < t0 || t > t1) return nullptr;
  const int atU = snap(&u, u0, u1), atV = snap(&v, v0, v1);
  double uv[2] = {u, v};
  nu_srf_sing_uv(bez, uv);

  nu_csxd_eps* n = nu_bld_csxd_eps(nullptr, nullptr);
  n->t = t;
  n->uv[0] = uv[0];
  n->uv[1] = uv[1];
  n->at_t_knot = atT, n->at_u_knot = atU, n->at_v_knot = atV;
  double D1[3], Su[3], Sv[3], N[3], CS[3];
  nu_ply_eval2(cpow, t, n->C, D1, nullptr);
  patchPoint(spow, uv[0], uv[1], n->S, Su, Sv);
  nu_V_AxB(Su, Sv, N);
  double unit[3], P[3];
  if (nu_v_len(N, 3) < NU_tol_mach10 && nu_eval_srf_0_n(uv[0], uv[1], bez, P, unit) >= 0) {
    // A degenerate point: the limit normal stands in, and the vanishing
    // partial is rebuilt so that the perpendicularity tests stay meaningful.
    nu_V_copy(unit, N, 3);
    const double lu = nu_v_len(Su, 3), lv = nu_v_len(Sv, 3);
    if (lu < NU_tol_mach10 && !(lv < NU_tol_mach10))
      nu_V_AxB(Sv, unit, Su);
    else if (lv < NU_tol_mach10 && !(lu < NU_tol_mach10))
      nu_V_AxB(unit, Su, Sv);
  }
  nu_V_AmB(n->C, n->S, CS, 3);
  n->dist = nu_v_len(CS, 3);
  n->parallel = perpendicular(D1, N, NU_tol_machsqrt * nu_v_len(D1, 3) * nu_v_len(N, 3));
  n->md_S_to_C = perpendicular(CS, D1);
  n->md_C_to_su = perpendicular(CS, Su);
  n->md_C_to_sv = perpendicular(CS, Sv);
  n->from = n->to = 99;
  return n;
}

int nu_csxd_add_biply(nu_csxd_eps* node, nu_ply_biply_x* x)
{
  nu_csxd_eps* head = x->ring;
  if (!head) {
    node->next = node->prev = node;
    x->ring = node;
    return 1;
  }
  nu_csxd_eps* n = head;
  do {
    if (std::fabs(n->t - node->t) <= NU_tol_knot && std::fabs(n->uv[0] - node->uv[0]) <= NU_tol_knot &&
        std::fabs(n->uv[1] - node->uv[1]) <= NU_tol_knot) {
      orFlags(node, n);
      if (node->from != 99) n->from = node->from;
      if (node->to != 99) n->to = node->to;
      return 0;
    }
    n = n->next;
  } while (n != head);
  nu_csxd_eps* last = head->prev;
  if (!(node->t < last->t)) {
    nu_ring::linkBetween(node, head, head->prev);  // after the last node
    return 1;
  }
  nu_csxd_eps* at = head;
  while (at->t < node->t) at = at->next;
  nu_ring::linkBetween(node, at, at->prev);
  if (at == head) x->ring = node;
  return 1;
}

nu_csxd_eps* nu_csxd_grp_end(nu_csxd_eps* first, nu_csxd_eps* stop, nu_csxd_eps** last)
{
  nu_csxd_eps* n = first;
  while (n->next != stop && std::fabs(n->next->t - first->t) <= NU_tol_knot) n = n->next;
  *last = n;
  return n->next;
}

void nu_csxd_set_side(nu_csxd_eps* first, nu_csxd_eps* last, int code, int to_side)
{
  for (nu_csxd_eps* n = first;; n = n->next) {
    (to_side ? n->to : n->from) = code;
    if (n == last) break;
  }
}

namespace {

struct SideContext {
  nu_ply_biply_x* x;
  nu_spline* cpow;
  nu_surface* bez;
  nu_surface* spow;
  double t0, t1;
  double lo[2], hi[2];  // the patch's domain widened by a fifth of its ranges
};

// The side of the span at parameter s next to the end node F: -3 below,
// 3 above the nearest patch point, 4 undecided.
int endSide(const SideContext& c, const nu_csxd_eps* F, double s)
{
  double P[3], S[3], n[3], X[3], d[3];
  nu_ply_eval2(c.cpow, s, P, nullptr, nullptr);
  double u = F->uv[0], v = F->uv[1];
  nu_cls_pt_srf_pbox(c.bez, P, &u, &v, c.lo, c.hi, S, 0.2 * nu_v_dist1(P, F->C, 3));
  if (nu_eval_srf_0_n(u, v, c.bez, X, n) < 0) return 4;
  nu_V_AmB(P, S, d, 3);
  const double side = nu_v_dot(d, n, 3);
  return side < 0 ? -3 : side > 0 ? 3 : 4;
}

// The side at an end of the ring: -4 at the span's own end, 4 for a
// tangential point on a patch edge, else from a sample towards the end.
int outerSide(const SideContext& c, const nu_csxd_eps* F, double end)
{
  if (F->at_t_knot == 1 && F->t == end) return -4;
  if (F->parallel == 1 && (F->at_u_knot == 1 || F->at_v_knot == 1)) return 4;
  return endSide(c, F, F->t + 0.05 * (end - F->t));
}

// The side between the first nodes a and b of two groups.
int innerSide(const SideContext& c, const nu_csxd_eps* a, const nu_csxd_eps* b)
{
  double P[3], S[3], n[3], X[3], d[3];
  nu_ply_eval2(c.cpow, 0.5 * (a->t + b->t), P, nullptr, nullptr);
  double st[2] = {0.5 * (a->uv[0] + b->uv[0]), 0.5 * (a->uv[1] + b->uv[1])}, q = 0;
  nu_dm_pows_pt_it(c.spow, P, 0.1 * c.x->eps, 10, st, &q);
  if (q <= c.x->eps * c.x->eps) return 0;
  patchPoint(c.spow, st[0], st[1], S, nullptr, nullptr);
  nu_V_AmB(P, S, d, 3);
  const double side = nu_eval_srf_0_n(st[0], st[1], c.bez, X, n) < 0 ? 0 : nu_v_dot(d, n, 3);
  return side < 0 ? -1 : 1;
}

}  // namespace

void nu_csxd_sides_biply(nu_ply_biply_x* x)
{
  nu_csxd_eps* head = x->ring;
  if (!head) return;
  SideContext c{x, nu_pow_ply(x->ply), nu_Bez_biply(x->biply), nu_pow_biply(x->biply), 0, 0, {0, 0}, {0, 0}};
  if (!c.cpow || !c.bez || !c.spow) return;
  nu_ply_interval(x->ply, &c.t0, &c.t1);
  double u0, u1, v0, v1;
  patchDomain(c.bez, &u0, &u1, &v0, &v1);
  c.lo[0] = u0 - 0.2 * (u1 - u0), c.hi[0] = u1 + 0.2 * (u1 - u0);
  c.lo[1] = v0 - 0.2 * (v1 - v0), c.hi[1] = v1 + 0.2 * (v1 - v0);

  nu_csxd_eps* last = nullptr;
  nu_csxd_eps* next = nu_csxd_grp_end(head, head, &last);
  nu_csxd_set_side(head, last, outerSide(c, head, c.t0), 0);
  nu_csxd_eps* first = head;
  while (next != head) {
    const int code = innerSide(c, first, next);
    nu_csxd_set_side(first, last, code, 1);
    first = next;
    next = nu_csxd_grp_end(first, head, &last);
    nu_csxd_set_side(first, last, code, 0);
  }
  nu_csxd_set_side(first, last, outerSide(c, first, c.t1), 1);
}
