/*
 * Finds the curve at a given distance from a curve on a face by cutting the surface with half a
 * tube around it. nu_crv_d_crv_fac settles side and distance, builds the tube and hands it to
 * nu_xss_rtu_1rail, which returns a 3-D curve and its pcurve on one common parameter, that of the
 * rail. This shared parameter is what the last step relies on: break parameters found on the 3-D
 * curve are tested on the pcurve to decide which pieces lie inside the face.
 */
#include "nurbs/brep/face_distance_curves.h"

#include "nurbs/brep/crossing_records.h"
#include "nurbs/brep/curve_boundary_breaks.h"
#include "nurbs/brep/point_classification.h"
#include "nurbs/cci/intersection_results.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/curve_merging.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/closest_curve_points.h"
#include "nurbs/ssi/surface_intersection.h"
#include "nurbs/surfaces/rail_tubes.h"
#include "nurbs/surfaces/surface_eval.h"

#include <cmath>
#include <initializer_list>

namespace {

// A one-spline curve copied from an intersection result (a curve or a
// spline); null for anything else.
nu_curve* oneSplineCurve(nu_ob* ob)
{
  if (!ob) return nullptr;
  nu_spline* bs = nullptr;
  if (ob->id == NU_CURVE_ID) bs = nu_bs_crv(reinterpret_cast<nu_curve*>(ob));
  else if (ob->id == NU_SPLINE_ID) bs = reinterpret_cast<nu_spline*>(nu_copy(ob));
  return bs ? nu_crv_bs(bs) : nullptr;
}

void dropAll(nu_curve** a, nu_curve** b, nu_curve** c)
{
  for (nu_curve** x : {a, b, c})
    if (*x) nu_db_crv(x);
}

// Replaces every distinct knot t of the curve's Bezier spans by the first
// coordinate of rail at t; false when an evaluation fails or the new knots
// do not ascend.
bool toRailParameter(nu_curve* crv, nu_curve* rail)
{
  // Splitting into Bezier spans comes first: the knot values can then change without altering the
  // curve's shape. The match with the rail is exact at the span ends and linear in between.
  nu_spline* bs = crv->bs0;
  nu_bs_Bez_spans(bs);
  nu_cnode* c = bs->node0;
  while (c->prev) c = c->prev;
  const double* last = nullptr;
  double previous = -HUGE_VAL;
  for (; c; c = c->next) {
    // Nodes of a multiple knot share one value through the pointer t, so pointers are compared;
    // mapping the value twice would evaluate the rail at an already replaced parameter.
    if (c->t == last) continue;
    last = c->t;
    double P[2];
    // Knots 0, 0.5, 1 with rail values 2, 3, 5 become 2, 3, 5; rail values 2, 3, 3 are refused. A
    // refusal leaves the curve partly changed, fit only to be freed.
    if (nu_eval_crv_0(*c->t, rail, P) < 0 || !(P[0] > previous)) return false;
    previous = *c->t = P[0];
  }
  bs->form = -2;
  crv->form = -2;
  return true;
}

double domainEnd(const nu_curve* crv, bool start)
{
  const nu_spline* bs = crv->bs0;
  return start ? *bs->node0->t : *bs->prev->noden->t;
}

}  // namespace

int nu_xss_rtu_1rail(nu_surface* A, nu_surface* tube, double dtol, double ftol, nu_curve** crv3d,
                     nu_curve** crvA, int* status)
{
  *crv3d = *crvA = nullptr;
  int err = 0;
  nu_xss_header* hs = nu_bld_xss_Hsegs(O(A), O(tube), dtol, ftol,
                                       nullptr, nullptr, nullptr);
  nu_xss_3cvs(hs, 0, &err);
  if (status) *status = err;
  nu_curve *c3 = nullptr, *cA = nullptr, *cT = nullptr;
  if (err == 0) {
    nu_xss_crvseg* first = hs->cseg0;
    for (nu_xss_crvseg* s = first; s; s = s->next == first ? nullptr : s->next)
      if (s->crv && s->pcrvA && s->pcrvB) {
        // The curves are copied out here because the header is deleted below.
        c3 = oneSplineCurve(s->crv), cA = oneSplineCurve(s->pcrvA), cT = oneSplineCurve(s->pcrvB);
        break;
      }
  }
  nu_ob* header = O(hs);
  nu_delete(&header);
  if (!c3 || !cA || !cT) {
    dropAll(&c3, &cA, &cT);
    return 1;
  }
  double s0[2], s1[2];
  nu_eval_crv_0(domainEnd(cT, true), cT, s0);
  nu_eval_crv_0(domainEnd(cT, false), cT, s1);
  // The first coordinate of cT is the rail parameter. If it falls, say from 4 to 1, all three
  // curves are reversed together, which keeps them on a common parameter and lets the new knots
  // ascend.
  if (s1[0] < s0[0])
    for (nu_curve* c : {c3, cA, cT}) nu_crv_rev_dir(c);
  // cT itself must keep its old parameter until both curves are converted, since each is looked up
  // on it.
  if (!toRailParameter(c3, cT) || !toRailParameter(cA, cT)) {
    dropAll(&c3, &cA, &cT);
    return 1;
  }
  nu_db_crv(&cT);
  *crv3d = c3;
  *crvA = cA;
  return 0;
}

nu_curve* nu_crv_d_crv_fac(nu_face* face, nu_curve* K, nu_curve* k, int a, const double* Q, double d, double e,
                           int* status, int* xstatus)
{
  int dummy = 0;
  if (!status) status = &dummy;
  if (xstatus) *xstatus = 0;
  if (!face || !face->srf || !K || !k || !k->bs0 || (a > 1 && !Q)) {
    *status = 4;
    return nullptr;
  }
  nu_surface* srf = face->srf;
  if (a > 1) {
    // The side and the distance of Q. A search or evaluation that fails
    // leaves both undefined: that is a failure, not a side.
    double t = 0, P[3], uvd[2][2], S[3], Su[3], Sv[3], N[3];
    int st = 0;
    if (nu_cls_pt_crv(K, Q, &t, &st) != 1 || st != 0 || nu_eval_crv_0(t, K, P) < 0 ||
        nu_eval_crv_1(t, k, uvd[0], uvd[1]) < 0 || nu_eval_srf_1_n(uvd[0][0], uvd[0][1], srf, S, Su, Sv, N) < 0) {
      *status = 2;
      return nullptr;
    }
    d = std::sqrt((P[0] - Q[0]) * (P[0] - Q[0]) + (P[1] - Q[1]) * (P[1] - Q[1]) + (P[2] - Q[2]) * (P[2] - Q[2]));
    if (face->flipnorm)
      for (double& x : N) x = -x;
    double T[3], X[3];
    // The tangent of the curve by the chain rule, from the pcurve's derivative. X = N x T then
    // points to side 0: with N = (0,0,1) and T = (1,0,0), X is (0,1,0), and a Q offset towards +y
    // gives a = 0.
    for (int c = 0; c < 3; ++c) T[c] = uvd[1][0] * Su[c] + uvd[1][1] * Sv[c];
    X[0] = N[1] * T[2] - N[2] * T[1], X[1] = N[2] * T[0] - N[0] * T[2], X[2] = N[0] * T[1] - N[1] * T[0];
    double side = 0;
    for (int c = 0; c < 3; ++c) side += (Q[c] - S[c]) * X[c];
    a = side < 0 ? 1 : 0;
  }
  // The tube is built on the surface, which knows nothing of flipnorm, so a flipped face exchanges
  // the two half tubes. Mode 0 on an unflipped face takes the angles from 90 to 270 degrees.
  const bool lower = (a != 0) != (face->flipnorm != 0);
  const double theta0 = lower ? -M_PI / 2 : M_PI / 2, theta1 = lower ? M_PI / 2 : 3 * M_PI / 2;
  // A pcurve of several splines is merged into a temporary one, freed below; a single spline is
  // borrowed from k and must not be freed.
  nu_spline* rail = k->nbs == 1 ? k->bs0 : nu_bs_crv(k);
  nu_surface* tube = nu_srf_prc_rtu(srf, rail, 0, nullptr, d, theta0, theta1);
  nu_curve *c3 = nullptr, *cA = nullptr;
  int xs = 0;
  const int found = tube ? nu_xss_rtu_1rail(srf, tube, NU_tol_dist, 0.001, &c3, &cA, &xs) : 1;
  if (xstatus) *xstatus = xs;
  if (tube) nu_db_srf(&tube);
  if (rail != k->bs0) nu_db_bs(&rail);
  if (found != 0) {
    *status = 1;
    return nullptr;
  }
  int bs = 0;
  nu_cvxbnd* breaks = nu_crv_x_bnds(face, O(c3), e, &bs);
  nu_curve* result = nullptr;
  if (!breaks) {
    *status = 3;
  } else {
    *status = 0;
    // Stops before the ring closes: breaks at 0, 0.3 and 1 give two pieces, tested at 0.15 and
    // 0.65.
    for (nu_cvxbnd* r = breaks; r->next && r->next != breaks; r = r->next) {
      double uv[2];
      const double tm = (r->t + r->next->t) / 2;
      if (nu_eval_crv_0(tm, cA, uv) < 0 || nu_bnd_active(uv[0], uv[1], face->ob, nullptr) != 1) continue;
      nu_curve* piece = nu_crv_trim(c3, r->t, r->next->t);
      if (!piece) continue;
      if (!result) {
        result = piece;
      } else {
        nu_crv_app_bs(result, piece->bs0);
        // The spline now belongs to result, so the piece is emptied before it is freed.
        piece->bs0 = piece->bs = nullptr;
        piece->nbs = 0;
        nu_db_crv(&piece);
      }
    }
    nu_dbl_cvxbnd(&breaks);
  }
  nu_db_crv(&c3);
  nu_db_crv(&cA);
  return result;
}
