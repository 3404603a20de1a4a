#include "nurbs/brep/curve_on_face.h"

#include "nurbs/brep/crossing_records.h"
#include "nurbs/brep/curve_boundary_breaks.h"
#include "nurbs/brep/face_loops_from_curves.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/point_direction_edits.h"
#include "nurbs/project/closest_curve_points.h"
#include "nurbs/project/tedge_evaluation.h"
#include "nurbs/surfaces/surface_derivative_maps.h"

#include <cmath>

namespace {

nu_curve* curveOf(nu_ob* ob) { return ob && ob->id == NU_CURVE_ID ? reinterpret_cast<nu_curve*>(ob) : nullptr; }

constexpr int kRoutine = 6189;

// ----- pulling the curve onto the boundary ---------------------------------

// The boundary tedge's 3-D point at the record's edge parameter, the
// default evaluation first and the edge itself when that one met a
// degenerate configuration. Reports (7449, 1) and false on failure.
bool boundaryPoint(const nu_cvxbnd* r, double* P, int* status)
{
  double D[3] = {};
  nu_cpoint c0{}, c1{};
  nu_set_cp1(&c0, &c1, P, D);
  int flag = 0;
  int st = nu_eval_te(r->edge_t, 0, r->te, 0, &c0, nullptr, nullptr, nullptr, nullptr, &flag, nullptr);
  if (st == 0 && flag) st = nu_eval_te(r->edge_t, 0, r->te, 1, &c0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (st == 0) return true;
  *status = st;
  nu_error(7449, 1, 904, 2, status);
  return false;
}

// Moves the curve onto the boundary tedge at every break on one (at the
// curve's own ends only when they bound an inside piece); false when a
// tedge could not be evaluated.
bool pullOntoBoundary(nu_cvxbnd* list, nu_curve* curve, double tol, int* status)
{
  double d[2];
  if (nu_domain(O(curve), d) != 0) return true;
  const double eps = NU_tol_dist + tol, near = 0.1 * (d[1] - d[0]);
  for (nu_cvxbnd* r : nu_ring::members(list)) {
    if (!r->te) continue;
    if (r == list && r->piece != 0) continue;
    if (r == list->prev && r->prev->piece != 0) continue;
    double P[4] = {};
    if (!boundaryPoint(r, P, status)) return false;
    double s = r->t, found = 0;
    int ignored = 0;
    if (nu_cls_pt_crv(curve, P, &found, &ignored) == 1) {
      // A closest point at the other end of a closed curve is no move.
      const bool jump = (s - d[0] <= near && d[1] - found <= near) || (found - d[0] <= near && d[1] - s <= near);
      if (!jump && std::fabs(s - found) > 1000 * NU_tol_knot) s = found;
    }
    double C[4] = {}, Cl[4] = {}, Din[4] = {}, Dout[4] = {};
    if (nu_eval1_1(s, O(curve), C, Dout) < 0 || nu_evalb1_1(s, O(curve), Cl, Din) < 0) continue;
    if (nu_v_dist(C, P, 3) > eps) continue;
    nu_crv_mod_ptdir(curve, &s, P, Din, Dout);
    r->t = s;
  }
  return true;
}

// Breaks that the pull made coincide (within NU_tol_knot) become one: the
// later one goes, its record's successor piece staying with the earlier;
// at the curve's end its predecessor goes instead.
void mergeCoincidentBreaks(nu_cvxbnd*& list)
{
  if (nu_ring::members(list).size() < 3) return;
  for (nu_cvxbnd* r = list->next; r != list;) {
    nu_cvxbnd* p = r->prev;
    nu_cvxbnd* after = r->next;
    if (std::fabs(r->t - p->t) >= NU_tol_knot) {
      r = after;
      continue;
    }
    if (after == list) {
      if (p != list) nu_ring::freeLinked(&p);
      break;
    }
    p->piece = r->piece;
    nu_ring::freeLinked(&r);
    r = after;
  }
}

// ----- chains of the inside pieces -----------------------------------------

// A chain tedge's (u, v) and 3-D point where it starts (end 0) or ends
// (end 1): its edge at that end of the domain and its pedge at the
// matching parameter, both inside active spans.
bool chainEnd(nu_tedge* c, int end, double* uv, double* P)
{
  nu_ob* E = c->edge;
  double d[2];
  if (!E || !c->pedge || nu_domain(E, d) != 0) return false;
  const bool atEnd = (end != 0) != (c->revedge != 0);
  const double e = atEnd ? d[1] : d[0], p = c->revedge ? -e : e;
  if (nu_active1(E, e) <= 0 || nu_active1(c->pedge, p) <= 0) return false;
  double q[4] = {};
  const int a = atEnd ? nu_evalb1_0(e, E, P) : nu_eval1_0(e, E, P);
  const int b = end ? nu_evalb1_0(p, c->pedge, q) : nu_eval1_0(p, c->pedge, q);
  uv[0] = q[0];
  uv[1] = q[1];
  return a >= 0 && b >= 0;
}

// |du| + |dv| from the tedge's pedge at edge parameter t to uv.
double pedgeGap(nu_tedge* te, double t, const double* uv)
{
  double q[4] = {};
  if (!te->pedge || nu_eval1_0(te->revedge ? -t : t, te->pedge, q) < 0) return HUGE_VAL;
  return std::fabs(q[0] - uv[0]) + std::fabs(q[1] - uv[1]);
}

// Bends the boundary tedge S (on a seam the side nearer uv) at edge
// parameter t through the chain end (uv, P): the pedge keeps its tangent
// there, the 3-D edge takes that tangent's surface image.
void bendBoundary(nu_face* face, nu_tedge* S, double t, const double* uv, const double* P)
{
  nu_tedge* tw = S->twin;
  if (tw && tw != S && nu_face_of_te(tw) == face && pedgeGap(tw, t, uv) <= pedgeGap(S, t, uv)) S = tw;
  nu_curve* pedge = curveOf(S->pedge);
  nu_curve* edge = curveOf(nu_edge_of_te(S));
  if (!pedge) return;
  double p = S->revedge ? -t : t, q[4] = {}, T[4] = {};
  if (nu_eval1_0tk(p, S->pedge, 1, q, T, nullptr) < 0) return;
  nu_crv_mod_ptdir(pedge, &p, uv, T, T);
  double V[3] = {};
  if (!edge || !nu_srf_duv_map_dV(face->srf, uv[0], uv[1], T, nullptr, V)) return;
  if (S->revedge) nu_V_neg(V, V, 3);
  double e = t;
  nu_crv_mod_ptdir(edge, &e, P, V, V);
}

// Builds the chain of every inside piece into its record; false with
// *status set when one cannot be built.
bool buildChains(nu_cvxbnd* list, nu_face* face, nu_curve* curve, double tol, double tol2, int* status)
{
  double d[2];
  if (nu_domain(O(curve), d) != 0) {
    *status = 1;
    return false;
  }
  const double k = NU_tol_knot;
  for (nu_cvxbnd* R : nu_ring::members(list)) {
    nu_cvxbnd* N = R->next;
    if (R->piece != 0 || N == list) continue;
    const bool whole = R->t <= d[0] + k && N->t >= d[1] - k;
    nu_curve* piece = whole ? curve : nu_crv_trim(curve, R->t, N->t);
    if (!piece) {
      *status = 1;
      return false;
    }
    R->bnd = nu_bnd_bseg_cof(piece, face, tol, tol2, status);
    if (piece != curve) nu_db_crv(&piece);
    if (*status || !R->bnd) {
      if (*status == 0) *status = 1;
      return false;
    }
    nu_tedge* first = R->bnd->te0;
    nu_tedge* last = first->prev;
    nu_refit_e_endpt(first, 0);
    nu_refit_e_endpt(last, 1);
    double uv[2], P[4] = {};
    if (R->te && chainEnd(first, 0, uv, P)) bendBoundary(face, R->te, R->edge_t, uv, P);
    if (N->te && chainEnd(last, 1, uv, P)) bendBoundary(face, N->te, N->edge_t, uv, P);
  }
  return true;
}

nu_cvxbnd* fail(int step, nu_cvxbnd** list, int* status)
{
  nu_dbl_cvxbnd(list);
  nu_error(kRoutine, step, 904, 2, status);
  return nullptr;
}

}  // namespace

nu_cvxbnd* nu_crv_on_face(nu_face* face, nu_curve* curve, double tol, double tol2, int adjust, int* status)
{
  *status = 0;
  if (curve && nu_get_form_crv(curve) < 0) return nullptr;
  nu_cvxbnd* list = nu_crv_x_bnds(face, O(curve), tol, status);
  if (*status || !list) {
    if (*status == 0) *status = 1;
    return fail(1, &list, status);
  }
  if (adjust) {
    if (!pullOntoBoundary(list, curve, tol, status)) return fail(2, &list, status);
    mergeCoincidentBreaks(list);
  }
  if (!buildChains(list, face, curve, tol, tol2, status)) return fail(3, &list, status);
  return list;
}

int nu_refit_e_endpt(nu_tedge* te, int end)
{
  nu_face* face = te ? nu_face_of_te(te) : nullptr;
  nu_curve* edge = te ? curveOf(te->edge) : nullptr;
  if (!edge || !te->pedge || !face || !face->srf) return -1;
  double d[2];
  if (nu_domain(te->pedge, d) != 0) return -1;
  const double x = end ? d[1] : d[0];
  double uv[4] = {}, duv[4] = {};
  if (nu_eval1_0tk(x, te->pedge, end ? -1 : 1, uv, duv, nullptr) < 0) return -1;
  double S[4] = {}, V[3] = {};
  if (!nu_srf_duv_map_dV(face->srf, uv[0], uv[1], duv, S, V)) return -1;
  double t = x;
  if (te->revedge) {
    t = -x;
    for (double& c : V) c = -c;
  }
  return nu_crv_mod_ptdir(edge, &t, S, V, V);
}
