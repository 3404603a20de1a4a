// Breaking a 3-D curve at a face's boundary edges and classifying the
// pieces between the breaks.

#include "nurbs/brep/curve_boundary_breaks.h"

#include "nurbs/brep/edge_face_directions.h"
#include "nurbs/brep/point_classification.h"
#include "nurbs/cci/tolerant_curve_pairs.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/project/point_on_curves.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Points = std::vector<nu_ccxd_eps>;

// The tedges of the face that carry a 3-D edge, boundary by boundary.
std::vector<nu_tedge*> edgedTedges(nu_face* face)
{
  std::vector<nu_tedge*> out;
  for (nu_boundary* b : nu_ring::members(face->ob))
    for (nu_tedge* te : nu_ring::members(b->te0))
      if (nu_edge_of_te(te)) out.push_back(te);
  return out;
}

void point3(nu_ob* c, double t, double* P)
{
  double buf[4] = {};
  nu_eval1_0(t, c, buf);
  for (int k = 0; k < 3; ++k) P[k] = buf[k];
}

// Whether P lies within tol of the curve or spline c (either the nearer
// end or the interior candidate of the tolerance test).
bool pointOnWithin(nu_ob* c, const double* P, double tol)
{
  nu_pt_on_hit hit{};
  if (c->id == NU_CURVE_ID) return nu_pt_on_crv_eps(P, reinterpret_cast<nu_curve*>(c), nullptr, tol, &hit) == 1;
  if (c->id == NU_SPLINE_ID) return nu_pt_on_bs_eps(P, reinterpret_cast<nu_spline*>(c), tol, &hit) == 1;
  return false;
}

namespace merging {

struct Walk {
  nu_cvxbnd* head;
  nu_cvxbnd* at;  // the walk's position, kept between the points of one tedge
};

// The curve turns smoothly through s: its tangents from both sides agree.
bool smoothAt(nu_ob* curve, double s)
{
  double Tr[4] = {}, Tl[4] = {};
  if (nu_eval1_0tk(s, curve, 1, nullptr, Tr, nullptr) < 0) return false;
  if (nu_eval1_0tk(s, curve, -1, nullptr, Tl, nullptr) < 0) return false;
  return nu_q_V_parallel(Tr, Tl, 3) == 1;
}

void takePoint(nu_cvxbnd* r, const nu_ccxd_eps& p, nu_tedge* te)
{
  r->t = p.s;
  r->edge_t = p.t;
  r->te = te;
  r->dist = p.dist;
  r->piece = p.to == 0 ? 1 : 0;
}

// The record P with P.t - k <= s <= next.t + k, from the walk's position
// on; null when s lies beyond the last record.
nu_cvxbnd* findInterval(Walk& w, double s)
{
  const double k = NU_tol_knot;
  for (nu_cvxbnd* r = w.at; r->next != w.head; r = r->next)
    if (r->t - k <= s && s <= r->next->t + k) return w.at = r;
  return nullptr;
}

void mergePoint(Walk& w, const nu_ccxd_eps& p, nu_tedge* te, nu_ob* curve, double eps)
{
  const double k = NU_tol_knot, s = p.s;
  nu_cvxbnd* P = findInterval(w, s);
  if (!P) return;
  nu_cvxbnd* match = std::fabs(s - P->t) < k ? P : std::fabs(s - P->next->t) < k ? P->next : nullptr;
  if (!match) {
    // A tolerant touch without a clean closest pair where the curve runs
    // smoothly is a grazing contact, not a break, unless it sits at a
    // vertex of the tedge.
    const bool clean = p.md_A_to_B != 0 && p.md_B_to_A != 0;
    const bool atVertex = nu_at_V_tedge(p.t, te) != 0 && p.md_B_to_A != 0 && p.dist < eps;
    if (smoothAt(curve, s) && !clean && !atVertex) return;
    nu_cvxbnd* r = nu_bld_cvxbnd(P->next, P, 0, 0, nullptr, 0, 0);
    takePoint(r, p, te);
    w.at = r;
    return;
  }
  const bool startsOverlap = p.to == 0;
  if ((match->piece != 1 && startsOverlap) || (!match->te && p.dist < eps) || p.dist < match->dist)
    takePoint(match, p, te);
}

}  // namespace merging

namespace classifying {

// Along one edge: both records on the same 3-D edge E, E's middle between
// them on the curve and the curve's middle on E.
bool alongOneEdge(const nu_cvxbnd* R, nu_ob* curve, const double* M, double eps2)
{
  nu_ob* E = nu_edge_of_te(R->te);
  const double o = R->te->e_tol + eps2;
  double Q[3];
  point3(E, 0.5 * (R->edge_t + R->next->edge_t), Q);
  return pointOnWithin(curve, Q, o) && pointOnWithin(E, M, o);
}

bool onSameEdge(const nu_cvxbnd* R)
{
  const nu_cvxbnd* N = R->next;
  return R->te && N->te && nu_edge_of_te(R->te) == nu_edge_of_te(N->te);
}

bool onAnyEdge(const std::vector<nu_tedge*>& tedges, const double* M, double eps2)
{
  for (nu_tedge* te : tedges)
    if (pointOnWithin(nu_edge_of_te(te), M, eps2)) return true;
  return false;
}

bool offSurface(nu_surface* srf, const double* uv, const double* M, double eps2)
{
  double S[4] = {};
  nu_eval2_0(uv[0], uv[1], O(srf), S);
  return nu_v_dist(S, M, 3) > eps2;
}

// The piece from R to its successor; false when its middle could not be
// decided (*status set).
bool classifyPiece(nu_cvxbnd* R, nu_face* face, nu_ob* curve, const std::vector<nu_tedge*>& tedges, double eps2,
                   int* status)
{
  double M[3];
  point3(curve, 0.5 * (R->t + R->next->t), M);
  if (onSameEdge(R)) {
    if (alongOneEdge(R, curve, M, eps2)) {
      R->piece = 1;
      return true;
    }
  } else if (onAnyEdge(tedges, M, eps2)) {
    R->piece = 1;
    return true;
  }
  double uv[2] = {};
  int st = 0;
  const int found = nu_cls_pt_srf(face->srf, M, uv, &st);
  if (st) {
    *status = st;
    return false;
  }
  if (!found) {
    R->piece = 2;
    return true;
  }
  int on = 0;
  const int inside = nu_bnd_active(uv[0], uv[1], face->ob, &on);
  if (on && offSurface(face->srf, uv, M, eps2)) {
    // The curve leaves past an untrimmed side: its middle projects onto
    // the domain's edge, which lies on the boundary, but the middle itself
    // is off the surface.
    R->piece = 2;
    return true;
  }
  if (on) {
    *status = on;
    return false;
  }
  R->piece = inside == 1 ? 0 : 2;
  return true;
}

}  // namespace classifying

}  // namespace

nu_cvxbnd* nu_crv_x_bnds(nu_face* face, nu_ob* curve, double tol, int* status)
{
  *status = 0;
  double dom[2] = {};
  if (!face || !curve || nu_domain(curve, dom) != 0) {
    *status = 1;
    return nullptr;
  }
  nu_cvxbnd* head = nu_bld_cvxbnd(nullptr, nullptr, dom[0], 0, nullptr, 0, 0);
  nu_bld_cvxbnd(head, head, dom[1], 0, nullptr, 0, 0);

  const std::vector<nu_tedge*> tedges = edgedTedges(face);
  const double eps = NU_tol_dist + tol;
  for (nu_tedge* te : tedges) {
    Points points;
    const double pairEps = std::max(te->e_tol + tol, NU_tol_dist);
    if (const int st = nu_x_crv_crv_eps_entries(curve, nu_edge_of_te(te), pairEps, points)) {
      *status = st;
      nu_dbl_cvxbnd(&head);
      return nullptr;
    }
    merging::Walk walk{head, head};
    for (const nu_ccxd_eps& p : points) merging::mergePoint(walk, p, te, curve, eps);
  }

  const double eps2 = std::max(tol, NU_tol_dist);
  for (nu_cvxbnd* R = head; R->next != head; R = R->next)
    if (!classifying::classifyPiece(R, face, curve, tedges, eps2, status)) break;
  return head;
}
