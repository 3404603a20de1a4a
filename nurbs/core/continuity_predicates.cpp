// Knot walking and continuity predicates on splines: stepping between
// distinct knots, tangent continuity at a knot and between two splines,
// equal Bezier polygons and the curvature deviation of two curvatures.

#include "nurbs/core/predicates.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The node's control point in real coordinates.
std::vector<double> realOf(const nu_spline* bs, const nu_cnode* c)
{
  std::vector<double> p(c->Pw, c->Pw + bs->dim);
  // Only rat -1 has its coordinates divided by the weight: in dimension 2, Pw = (2, 4, 2) gives
  // (1, 2). Other values of rat return the coordinates as stored, and so does a zero weight.
  if (bs->rat == -1 && c->Pw[bs->dim] != 0.0)
    for (double& x : p) x /= c->Pw[bs->dim];
  return p;
}

const nu_cnode* lastNode(const nu_spline* bs) { return nu_bs_last_point_node(bs); }

double weight(const nu_spline* bs, const nu_cnode* c) { return bs->rat ? c->Pw[bs->dim] : 1.0; }

}  // namespace

// Moves the cursor to the last node of the neighbouring distinct knot. With knots 0 0 1 1 2 and
// the cursor on a 0, direction 1 ends on the second 1. The walk follows the chain itself, so going
// backward it can reach nodes before node0, which hold no control point.
int nu_bs_node_next(nu_spline* bs, int direction)
{
  if (!bs || !bs->node0 || (direction != 1 && direction != -1)) return 0;
  nu_cnode* c = bs->node ? bs->node : bs->node0;
  const double here = *c->t;
  // Leave the current knot's run in the chosen direction.
  nu_cnode* step = direction == 1 ? c->next : c->prev;
  while (step && *step->t == here) {
    c = step;
    step = direction == 1 ? c->next : c->prev;
  }
  // No other knot value lies this way. The cursor still moves to the outermost node of the current
  // run, although the result is 0.
  if (!step) {
    bs->node = c;
    return 0;
  }
  // The last node of the new knot's run, in chain order.
  c = step;
  while (c->next && *c->next->t == *step->t) c = c->next;
  bs->node = c;
  return 1;
}

int nu_q_node_G1(nu_spline* bs, double cos_limit)
{
  if (!bs || !bs->node0) return 0;
  nu_cnode* saved = bs->node;
  const nu_cnode* c = saved ? saved : bs->node0;
  int multiplicity = 1;
  for (const nu_cnode* p = c->prev; p && *p->t == *c->t; p = p->prev) ++multiplicity;
  for (const nu_cnode* p = c->next; p && *p->t == *c->t; p = p->next) ++multiplicity;
  // A knot of multiplicity k leaves degree m with m - k continuous derivatives, so below m the
  // tangent is continuous and nothing is evaluated. For a cubic, a double knot passes at once and
  // a triple one is measured.
  int result = multiplicity < bs->m ? 1 : nu_q_G1_at_t(O(bs), *c->t, cos_limit);
  // The cursor is put back so that the query leaves the spline as it found it, whatever the
  // evaluation did to it.
  bs->node = saved;
  return result;
}

int nu_q_bs2_G1(nu_spline* a, nu_spline* b)
{
  if (!a || !b || !a->node0 || !b->node0 || a->dim != b->dim) return 0;
  const int d = a->dim;
  double da[2], db[2];
  if (nu_domain(O(a), da) < 0 || nu_domain(O(b), db) < 0) return 0;
  std::vector<double> pa(d), pb(d), ta(d), tb(d);
  if (nu_eval1_0tk(da[1], O(a), -1, pa.data(), ta.data(), nullptr) < 0) return 0;
  if (nu_eval1_0tk(db[0], O(b), 1, pb.data(), tb.data(), nullptr) < 0) return 0;
  // The end of a must first coincide with the start of b; parallel tangents across a gap do not
  // count.
  if (!nu_q_dist2(pa.data(), pb.data(), NU_tol_dist2, d)) return 0;
  if (nu_q_bs_msek(a, 1) && nu_q_bs_msek(b, 0)) {
    // Clamped ends: the end legs of the control polygons.
    const nu_cnode* last = lastNode(a);
    std::vector<double> a1 = realOf(a, last), a0 = realOf(a, last->prev);
    std::vector<double> b0 = realOf(b, b->node0), b1 = realOf(b, b->node0->next);
    nu_V_AmB(a1.data(), a0.data(), ta.data(), d);
    nu_V_AmB(b1.data(), b0.data(), tb.data(), d);
    // A leg of zero length has no direction, so coincident end control points give 0.
    if (!nu_V_norm(ta.data(), d) || !nu_V_norm(tb.data(), d)) return 0;
  }
  // For unit vectors the dot product is the cosine of the angle between them, so tangents that are
  // parallel but opposite give -1 and fail.
  return nu_v_dot(ta.data(), tb.data(), d) >= NU_tol_parall ? 1 : 0;
}

int nu_q_Bez_eq_dir(const nu_spline* a, const nu_spline* b, double tol, int direction)
{
  if (!a || !b || !a->node0 || !b->node0) return 0;
  if (a->dim != b->dim || a->m != b->m || a->rat != b->rat || a->n != 1 || b->n != 1) return 0;
  if (!nu_q_bs_mek(a) || !nu_q_bs_mek(b)) return 0;
  const int m = a->m;
  std::vector<const nu_cnode*> A, B;
  for (int k = 0; k <= m; ++k) {
    A.push_back(nu_bs_node_at(a, k));
    // Any direction other than 1 pairs the polygons end to start: for m = 3, b's nodes are taken
    // as 3, 2, 1, 0.
    B.push_back(nu_bs_node_at(b, direction == 1 ? k : m - k));
  }
  for (int k = 0; k <= m; ++k)
    if (!nu_q_dist(realOf(a, A[k]).data(), realOf(b, B[k]).data(), tol, a->dim)) return 0;
  if (!a->rat) return 1;
  // Each inner weight is tested with its two neighbours. Weights 1, 1, 1 against 1, 2, 4 give x =
  // 2*2*1*1 = 4 and y = 1*1*1*4 = 4, so they match. For m = 1 there is no inner weight and the
  // points alone decide.
  for (int k = 1; k < m; ++k) {
    const double wa = weight(a, A[k]), wb = weight(b, B[k]);
    const double wa0 = weight(a, A[k - 1]), wa1 = weight(a, A[k + 1]);
    const double wb0 = weight(b, B[k - 1]), wb1 = weight(b, B[k + 1]);
    const double e = NU_tol_machsqrt;
    if (std::fabs(wa - wb) <= e && std::fabs(wa0 - wb0) <= e && std::fabs(wa1 - wb1) <= e)
      continue;
    // Weights related by a rational reparametrisation keep wb² wa0 wa1 =
    // wa² wb0 wb1.
    const double x = wb * wb * wa0 * wa1, y = wa * wa * wb0 * wb1;
    if (std::fabs(x - y) > 100.0 * e * (std::fabs(x) + std::fabs(y))) return 0;
  }
  return 1;
}

double nu_q_vda_G2_deviation(double k1, double k2, double tol, double radius, int relative,
                             int* code)
{
  const double c = 1.0 / radius;
  const bool sameSign = (k1 < 0 && k2 < 0) || (k1 > 0 && k2 > 0);
  const double a1 = std::fabs(k1), a2 = std::fabs(k2);
  if (relative) {
    *code = 0;
    const double M = std::max(a1, a2), D = std::fabs(k1 - k2);
    if (M > 1) return D / (a1 + a2);
    if (M >= c) {
      // L runs from 0 at M = 1 to 1 at M = c, so for a radius above 1 the result passes smoothly
      // from relative to absolute difference. With radius 100, k1 = 0.1 and k2 = 0.05, L is 0.5
      // and the result is about 0.19.
      const double L = std::log(M) / std::log(c);
      return (1 - L) * D / (a1 + a2) + L * D;
    }
    return D;
  }
  // Curvatures of at most 1/radius count as straight. A curvature of exactly zero has no sign, so
  // it yields code 2 here.
  if (a1 <= c && a2 <= c) {
    *code = sameSign ? 1 : 2;
    return 0;
  }
  if (a1 <= c) {
    *code = 4;
    return 1;
  }
  if (a2 <= c) {
    *code = 5;
    return 1;
  }
  const double r1 = 1.0 / a1, r2 = 1.0 / a2;
  // From here radii are compared, not curvatures. Opposite bends of equal radius also return 0,
  // and only code 3 tells them apart. Otherwise curvatures 0.5 and 0.25 give radii 2 and 4 and,
  // with tol below 2, a deviation of 2/6.
  if (std::fabs(r1 - r2) <= tol) {
    *code = sameSign ? 1 : 3;
    return 0;
  }
  *code = 0;
  return std::fabs(r1 - r2) / (r1 + r2);
}
