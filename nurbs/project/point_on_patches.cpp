/*
 * Tests a point against one surface span by bringing a Newton iteration to the foot of the surface
 * normal through it. Without edge hits, a box test rejects far points and a descent of the span's
 * sub-patch tree supplies the starting parameters; with edge hits the start comes from them and
 * the tree is not used. Both routes share the iteration, which writes into the caller's hit
 * record. It does not apply the tolerance to the distance, so that is compared afterwards.
 */
#include "nurbs/project/point_on_patches.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/solvers.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/surface_spans.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

struct Search {
  const double* P;
  nu_biply* span;
  double tol;
  nu_srf_hit* hit;
};

// Newton on |S - P|^2 over the span's power form from (u, v), clamped to
// the span's box: 1 converged on the normal line, 2 on it after the step
// limit, 0 a clamp or a singular last step, -1 not on the normal line.
int spanNewton(const Search& s, double u, double v)
{
  nu_surface* bez = nu_Bez_biply(s.span);
  nu_surface* pow = nu_pow_biply(s.span);
  const double lo[2] = {*bez->node0->u, *bez->node0->v}, hi[2] = {*bez->noden->u, *bez->noden->v};
  double previous = 1e300;
  bool converged = false, clamped = false, singular = false;
  for (int k = 0; k < 10; ++k) {
    nu_spts2 table;
    nu_snode* node = nu_init_spts2(&table);
    nu_eval_bipow(u, v, 2, 2, pow, node);
    const double *S = table.P[0], *Su = table.P[1], *Sv = table.P[2], *Suu = table.P[3], *Suv = table.P[4],
                 *Svv = table.P[5];
    double f[3];
    nu_V_AmB(S, s.P, f, 3);
    // Second derivatives of half the squared distance; the terms in f carry the surface's
    // curvature, which matters when P is off the surface.
    const double a11 = nu_v_dot(Su, Su, 3) + nu_v_dot(f, Suu, 3), a12 = nu_v_dot(Su, Sv, 3) + nu_v_dot(f, Suv, 3),
                 a22 = nu_v_dot(Sv, Sv, 3) + nu_v_dot(f, Svv, 3);
    const double gu = -nu_v_dot(f, Su, 3), gv = -nu_v_dot(f, Sv, 3);
    double d[2] = {0, 0};
    singular = false;
    if (!nu_slv_2x2(d, a11, a12, gu, a12, a22, gv)) {
      singular = true;
      if (bez->poleu && a11 != 0)
        d[0] = gu / a11;
      else if (bez->polev && a22 != 0)
        d[1] = gv / a22;
      else
        return -1;
    }
    const double nu = u + d[0], nv = v + d[1];
    u = std::clamp(nu, lo[0], hi[0]);
    v = std::clamp(nv, lo[1], hi[1]);
    clamped = u != nu || v != nv;
    const double step = std::fabs(d[0]) + std::fabs(d[1]);
    const double scale = nu_v_len1(Su, 3) + nu_v_len1(Sv, 3);
    // Dividing by the partials' size turns a distance tolerance into a parameter one: at scale 10
    // the step must be below a tenth of NU_tol_dist. The second test lets the iteration run on
    // while steps still shrink more than fourfold.
    if (scale > 0 && step < NU_tol_dist / scale && 4 * step >= previous) {
      converged = true;
      break;
    }
    previous = step;
  }
  s.hit->uv[0] = u;
  s.hit->uv[1] = v;
  if (singular || clamped) return 0;
  double X[3], Xu[3], Xv[3], N[3], f[3];
  nu_snode* saved = bez->node;
  bez->node = bez->node0;
  nu_eval_bisp_1(u, v, bez, X, Xu, Xv);
  bez->node = saved;
  nu_V_AxB(Xu, Xv, N);
  nu_V_AmB(X, s.P, f, 3);
  const double along = nu_v_dot(N, f, 3);
  // f runs from P to the surface, so the distance is negative when P lies on the side N points to.
  s.hit->distance = along < 0 ? -nu_v_len(f, 3) : nu_v_len(f, 3);
  nu_V_copy(X, s.hit->point, 3);
  // By Cauchy-Schwarz the products are equal only when f is parallel to N; the added tolerance
  // also accepts f = 0, where P is on the surface.
  if (along * along + NU_tol_dist2 > nu_v_len2(N, 3) * nu_v_len2(f, 3)) return converged ? 1 : 2;
  return -1;
}

// Depth-first descent: 0 sends the parent on to its next child, and any other answer ends the
// search. Only a fully converged Newton counts as found here.
int treeSearch(const Search& s, nu_sub_pat* node, int depth)
{
  if (depth >= 16) return -1;
  double xy[2];
  if (!nu_q_pt_on_cake(node->cake, s.P, s.tol, xy)) return 0;
  // A rational patch's normal cone is bounded conservatively; past a few
  // halvings its piece is small enough for Newton whatever the bound says.
  if (node->cake->cone < 0.1 || depth >= 6) {
    // The position on the cake is scaled to the node's range: umin 2, umax 4, a = 4 and xy[0] = 1
    // start at u = 2.5. A cake without extent starts in the middle.
    const double u = node->umin + (node->umax - node->umin) * (node->cake->a > 0 ? xy[0] / node->cake->a : 0.5);
    const double v = node->vmin + (node->vmax - node->vmin) * (node->cake->b > 0 ? xy[1] / node->cake->b : 0.5);
    return spanNewton(s, std::clamp(u, node->umin, node->umax), std::clamp(v, node->vmin, node->vmax)) == 1;
  }
  nu_sp2_spl(node, nu_Bez_biply(s.span));
  int result = 0;
  // The children stay held for the whole loop and are released after it, also on an early break.
  for (nu_sub_pat* child : node->child) ++child->hold;
  for (nu_sub_pat* child : node->child) {
    result = treeSearch(s, child, depth + 1);
    if (result) break;
  }
  for (nu_sub_pat* child : node->child) --child->hold;
  return result;
}

bool pointSearch(const Search& s, int* status)
{
  nu_surface* h = nu_Bezh_biply(s.span);
  nu_mmbox* box = h ? nu_box(O(nu_Bez_biply(s.span))) : nullptr;
  if (box && nu_q_box_valid(box) && !nu_box_pt_eps2(box, s.P, s.tol * s.tol, 3)) return false;
  nu_sub_pat* root = nu_tree_biply(s.span, status);
  if (!root) {
    *status = 1;
    return false;
  }
  // A tree that the span does not keep belongs to this call and must be freed below.
  const bool kept = s.span->tree == root;
  const int r = treeSearch(s, root, 0);
  if (!kept) nu_db_sp2_tr(&root);
  return r == 1;
}

// Where along an edge its hit lies: the interior parameter, else the end
// parameter, else the fallback.
double alongEdge(const nu_pt_on_hit* e, double fallback)
{
  if (e->in_hit) return e->in_t;
  if (e->end_hit) return e->end_t;
  return fallback;
}

}  // namespace

int nu_pt_on_sply_ge(const double* P, nu_biply* span, double tol, const nu_pt_on_hit* e0, const nu_pt_on_hit* e1,
                     const nu_pt_on_hit* e2, const nu_pt_on_hit* e3, nu_srf_hit* hit, int* status)
{
  *status = 0;
  hit->on_surface = hit->uline = hit->vline = 0;
  hit->distance = 1e300;
  nu_surface* bez = nu_Bez_biply(span);
  if (!bez) {
    *status = 1;
    return 0;
  }
  const double u0 = *bez->node0->u, u1 = *bez->noden->u, v0 = *bez->node0->v, v1 = *bez->noden->v;
  const nu_pt_on_hit* edges[4] = {e0, e1, e2, e3};
  // Odd edges are u-lines, even ones v-lines; of two opposite edges the later replaces the earlier
  // in the record.
  const double values[4] = {v0, u1, v1, u0};
  for (int k = 0; k < 4; ++k) {
    if (!edges[k]) continue;
    if (k % 2) {
      hit->uline = 1, hit->uline_value = values[k], hit->uline_hit = *edges[k];
    } else {
      hit->vline = 1, hit->vline_value = values[k], hit->vline_hit = *edges[k];
    }
  }
  const Search s{P, span, tol, hit};
  if (!hit->uline && !hit->vline) {
    if (pointSearch(s, status) && std::fabs(hit->distance) <= tol) hit->on_surface = 1;
    return hit->on_surface;
  }
  double u, v;
  const double alongU = hit->uline ? alongEdge(&hit->uline_hit, hit->vline ? hit->vline_value : v0) : 0;
  const double alongV = hit->vline ? alongEdge(&hit->vline_hit, hit->uline ? hit->uline_value : u0) : 0;
  if (hit->uline && hit->vline) {
    // Each parameter has two estimates, the line's own constant and the hit's position along the
    // crossing line; 1.0 and 0.98 start at 0.99.
    u = 0.5 * (hit->uline_value + alongV);
    v = 0.5 * (alongU + hit->vline_value);
  } else if (hit->uline) {
    u = hit->uline_value, v = alongU;
  } else {
    u = alongV, v = hit->vline_value;
  }
  // Starting from an edge, reaching the step limit on the normal line is accepted too. If Newton
  // fails, the edge flags alone still make the answer 1.
  if (spanNewton(s, u, v) > 0 && std::fabs(hit->distance) <= tol) hit->on_surface = 1;
  return hit->on_surface || hit->uline || hit->vline ? 1 : 0;
}

int nu_pt_on_sply(const double* P, nu_biply* span, double tol, nu_srf_hit* hit, int* status)
{
  return nu_pt_on_sply_ge(P, span, tol, nullptr, nullptr, nullptr, nullptr, hit, status);
}
