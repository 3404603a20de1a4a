#include "nurbs/core/predicates.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"

#include <algorithm>
#include <cmath>
#include <vector>

int nu_q_dist(const double* x, const double* y, double tol, int n)
{
  return nu_v_dist(x, y, n) <= tol ? 1 : 0;
}

int nu_q_dist1(const double* x, const double* y, double tol, int n)
{
  return nu_v_dist1(x, y, n) <= tol ? 1 : 0;
}

int nu_q_dist2(const double* x, const double* y, double tol2, int n)
{
  return nu_v_dist2(x, y, n) <= tol2 ? 1 : 0;
}

int nu_q_len(const double* x, double tol, int n) { return nu_v_len(x, n) <= tol ? 1 : 0; }
int nu_q_len1(const double* x, double tol, int n) { return nu_v_len1(x, n) <= tol ? 1 : 0; }
int nu_q_len2(const double* x, double tol2, int n) { return nu_v_len2(x, n) <= tol2 ? 1 : 0; }

int nu_q_V_equal(const double* x, const double* y, int n)
{
  double scale = std::max(static_cast<double>(n) * n, nu_v_len2(x, n) + nu_v_len2(y, n));
  return nu_v_dist2(x, y, n) <= NU_tol_mach * scale ? 1 : 0;
}

int nu_q_V_same(const double* x, const double* y, int n)
{
  for (int i = 0; i < n; ++i)
    if (x[i] != y[i]) return 0;
  return 1;
}

int nu_q_V_parallel_tol(const double* x, const double* y, double tol, int n)
{
  double lx = nu_v_len(x, n), ly = nu_v_len(y, n);
  if (lx <= NU_tol_mach * ly) return 3;
  if (ly <= NU_tol_mach * lx) return 2;
  double c = nu_v_dot(x, y, n) / (lx * ly);
  if (c >= 1.0 - tol) return 1;
  if (c <= tol - 1.0) return -1;
  return 0;
}

int nu_q_V_parallel(const double* x, const double* y, int n)
{
  return nu_q_V_parallel_tol(x, y, NU_tol_ortho2 / 2.0, n);
}

int nu_q_bs_msek(const nu_spline* bs, int end)
{
  if (!bs || !bs->node0 || !bs->noden) return 0;
  const nu_cnode* c = end == 0 ? bs->node0 : bs->noden;
  for (int i = 1; i < bs->m; ++i) {
    const nu_cnode* other = end == 0 ? c->prev : c->next;
    if (!other || other->t != c->t) return 0;
    c = other;
  }
  return 1;
}

int nu_q_bs_mek(const nu_spline* bs) { return nu_q_bs_msek(bs, 0) && nu_q_bs_msek(bs, 1) ? 1 : 0; }

int nu_q_Bez(const nu_spline* bs)
{
  if (!bs || bs->n != 1) return 0;
  if (bs->ctype == NU_BEZIER || bs->ctype == NU_BEZIER01) return 1;
  if (bs->ctype == NU_POWER || bs->ctype == NU_POWER01) return 0;
  return nu_q_bs_mek(bs);
}

namespace {

// Control points compared weights included, as stored.
bool samePoint(const nu_cnode* a, const nu_cnode* b, int width, double tol2)
{
  return a && b && a->Pw && b->Pw && nu_v_dist2(a->Pw, b->Pw, width) <= tol2;
}

// Squared diagonal of the control points' box, in real coordinates.
double diagonal2(const nu_spline* bs)
{
  int d = bs->dim;
  std::vector<double> lo(static_cast<std::size_t>(d), HUGE_VAL), hi(static_cast<std::size_t>(d), -HUGE_VAL);
  const nu_cnode* c = bs->node0;
  for (int i = 0; i < bs->n + bs->m && c; ++i, c = c->next) {
    if (!c->Pw) continue;
    double w = bs->rat == -1 && c->Pw[d] != 0.0 ? c->Pw[d] : 1.0;
    for (int k = 0; k < d; ++k) {
      lo[k] = std::min(lo[k], c->Pw[k] / w);
      hi[k] = std::max(hi[k], c->Pw[k] / w);
    }
  }
  return nu_v_dist2(lo.data(), hi.data(), d);
}

bool periodicStructure(const nu_spline* bs, double ktol, double tol2)
{
  int width = nu_bs_width(bs);
  const nu_cnode* a = bs->node0;
  const nu_cnode* b = bs->noden;
  if (!samePoint(a, b, width, tol2)) return false;
  double start = *bs->node0->t, end = *bs->noden->t;
  // Forward from node0 and noden together to the end of the chain.
  for (a = a->next, b = b->next; a && b; a = a->next, b = b->next) {
    if (!samePoint(a, b, width, tol2)) return false;
    if (!a->t || !b->t || std::fabs((*b->t - end) - (*a->t - start)) > ktol) return false;
  }
  // Backward from node0 and noden together.
  for (a = bs->node0->prev, b = bs->noden->prev; a && b; a = a->prev, b = b->prev) {
    if (!a->t || !b->t || std::fabs((*a->t - start) - (*b->t - end)) > ktol) return false;
  }
  return true;
}

}  // namespace

int nu_q_bsp(nu_spline* bs, double ktol, double tol)
{
  if (!bs || !bs->node0 || !bs->noden || !bs->node0->t || !bs->noden->t) return 0;
  if (ktol < 0.0) ktol = 0.0;
  if (diagonal2(bs) < NU_tol_dist * NU_tol_dist) return 0;
  if (bs->m >= 1 && periodicStructure(bs, ktol, tol * tol)) return 2;

  int saved = bs->form;
  nu_cnode* savedNode = bs->node;
  bs->form = 0;
  std::vector<double> p(2 * static_cast<std::size_t>(bs->dim));
  nu_ob* ob = reinterpret_cast<nu_ob*>(bs);
  int r0 = nu_eval1_0(*bs->node0->t, ob, p.data());
  int r1 = nu_evalb1_0(*bs->noden->t, ob, p.data() + bs->dim);
  bs->form = saved;
  bs->node = savedNode;
  if (r0 < 0 || r1 < 0) return 0;
  bool equal = tol <= 0.0 ? nu_q_V_equal(p.data(), p.data() + bs->dim, bs->dim)
                          : nu_q_dist2(p.data(), p.data() + bs->dim, tol * tol, bs->dim);
  return equal ? 1 : 0;
}
