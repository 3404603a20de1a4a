/*
 * Finds a direction for a spline, curve or reversed tedge from its control polygon, or failing
 * that from its second derivative. The choice depends on the spline's current node, so that node
 * must already be set for t before the call. A polygon result of -1 ends the attempt, while 0 lets
 * the second derivative decide. T is written only once a direction has been normalised, apart from
 * the sign change for a tedge.
 */
#include "nurbs/core/degenerate_tangent.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"

#include <cmath>
#include <vector>

namespace {

// The control point of a node in real coordinates.
std::vector<double> realPoint(const nu_spline* bs, const nu_cnode* c)
{
  std::vector<double> p(c->Pw, c->Pw + bs->dim);
  // With rat at -1 the weight follows the coordinates: for dim 2, Pw = (2, 4, 2) gives the point
  // (1, 2). A zero weight leaves the coordinates undivided.
  const double w = bs->rat == -1 ? c->Pw[bs->dim] : 1.0;
  if (w != 0.0)
    for (double& x : p) x /= w;
  return p;
}

nu_cnode* firstNode(nu_spline* bs)
{
  nu_cnode* c = bs->node0;
  while (c->prev) c = c->prev;
  return c;
}

nu_cnode* lastNode(nu_spline* bs)
{
  nu_cnode* c = bs->noden;
  while (c->next) c = c->next;
  return c;
}

// The control-polygon direction at a clamped end the spline's current node
// sits at: 1 found (T set, not yet unit), 0 none (not at an end, or every
// point coincides), -1 an end that is not clamped.
int polygonEndDirection(nu_spline* bs, double t, std::vector<double>& T)
{
  const int dim = bs->dim;
  if (bs->node == bs->node0 && t - *bs->node0->t < NU_tol_knot && t >= *bs->node0->t - NU_tol_knot) {
    // An earlier node with another knot means the curve does not start at node0's control point,
    // so the polygon gives no tangent here.
    if (*firstNode(bs)->t != *bs->node0->t) return -1;
    const std::vector<double> start = realPoint(bs, bs->node0);
    for (nu_cnode* c = bs->node0->next; c && c->Pw; c = c->next) {
      std::vector<double> p = realPoint(bs, c);
      // Coincident points would give a zero difference, so the search moves on to the first
      // distinct one.
      if (nu_q_V_equal(p.data(), start.data(), dim)) continue;
      nu_V_AmB(p.data(), start.data(), T.data(), dim);
      return 1;
    }
    return 0;
  }
  if (bs->node->next == bs->noden && *bs->noden->t - t < NU_tol_knot && t <= *bs->noden->t + NU_tol_knot) {
    nu_cnode* last = lastNode(bs);
    if (*last->t != *bs->noden->t) return -1;
    const std::vector<double> end = realPoint(bs, last);
    // Walks back from the last control point and subtracts the earlier point from the end, so the
    // direction still follows increasing t. node0 itself is compared before the loop stops.
    for (nu_cnode* c = last->prev; c; c = c->prev) {
      std::vector<double> p = realPoint(bs, c);
      if (!nu_q_V_equal(p.data(), end.data(), dim)) {
        nu_V_AmB(end.data(), p.data(), T.data(), dim);
        return 1;
      }
      if (c == bs->node0) break;
    }
  }
  return 0;
}

}  // namespace

int nu_degenerate_tangent(nu_ob* ob, double t, double* T)
{
  if (!ob || !T) return -1;
  if (ob->id == NU_TEDGE_ID) {
    // A reversed tedge runs its edge backwards: the edge's rule at -t,
    // turned round.
    auto* te = reinterpret_cast<nu_tedge*>(ob);
    nu_ob* edge = nu_edge_of_te(te);
    // Refusing an edge that is itself a tedge keeps the recursion to one level. At t = -0.25 the
    // edge is asked at 0.25.
    if (!edge || te->revedge == 0 || edge->id == NU_TEDGE_ID || nu_degenerate_tangent(edge, -t, T) != 0)
      return -1;
    for (int k = 0, dim = nu_dim(edge); k < dim; ++k) T[k] = -T[k];
    return 0;
  }
  nu_spline* bs = nullptr;
  if (ob->id == NU_SPLINE_ID) bs = reinterpret_cast<nu_spline*>(ob);
  if (ob->id == NU_CURVE_ID) bs = reinterpret_cast<nu_curve*>(ob)->bs;
  if (!bs || !bs->node0 || !bs->noden || !bs->node || bs->dim <= 0) return -1;
  const int dim = bs->dim;
  std::vector<double> direction(static_cast<std::size_t>(dim));
  const int polygon = polygonEndDirection(bs, t, direction);
  if (polygon < 0) return -1;
  // If the difference cannot be normalised, control falls through to the second derivative.
  if (polygon == 1 && nu_V_norm(direction.data(), dim)) {
    nu_V_copy(direction.data(), T, dim);
    return 0;
  }
  std::vector<double> P(static_cast<std::size_t>(dim)), D1(P), D2(P);
  if (nu_eval1_2(t, ob, P.data(), D1.data(), D2.data()) < 0 || !nu_V_norm(D2.data(), dim)) return -1;
  nu_V_copy(D2.data(), T, dim);
  return 0;
}
