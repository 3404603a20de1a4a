/*
 * Supplies the single steps of a curve/surface search over span trees: the Bezier patch of a
 * surface leaf, start parameters from a point on a curve piece's chord, and the refinement of such
 * parameters to a contact. nu_sbx_tuv writes a (t, u, v) of the kind that nu_ext_crv_srf_it takes
 * and improves in place. The refinement evaluates both objects, solves a 3 by 3 system, clamps the
 * result to the given ranges and repeats. nu_pdat_s_init leaves lasting changes behind: the
 * surface's node cursor moves, and the leaf's box is tightened on the first visit.
 */
#include "nurbs/cci/curve_surface_span_helpers.h"

#include "nurbs/cci/polynomial_span_pairs.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/solvers.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/span_subdivision_trees.h"
#include "nurbs/project/surface_spans.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>

namespace {

// Point, first and second derivative; the second is needed because the contact equations already
// contain the first.
struct CurveState {
  double Q[3], Q1[3], Q2[3];
};
struct SurfaceState {
  double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
};

CurveState curveState(nu_spline* C, double t)
{
  CurveState c;
  nu_ply_eval2(C, t, c.Q, c.Q1, c.Q2);
  return c;
}

// The table's partials in the order S, Su, Sv, Suu, Suv, Svv.
SurfaceState surfaceState(nu_surface* S, double u, double v)
{
  nu_spts2 table;
  nu_eval_bipow(u, v, 2, 2, S, nu_init_spts2(&table));
  SurfaceState s;
  double* slots[6] = {s.S, s.Su, s.Sv, s.Suu, s.Suv, s.Svv};
  for (int i = 0; i < 6; ++i) nu_V_copy(table.P[i], slots[i], 3);
  return s;
}

// The Newton step of the contact equations Q'.(Su x Sv) = 0, (Q - S).Su =
// 0, (Q - S).Sv = 0 in (t, u, v): 0, or 1 for a singular system.
int contactStep(const CurveState& c, const SurfaceState& s, double* d)
{
  // r is the offset from surface to curve. At a solution it is perpendicular to both surface
  // partials and the curve's tangent lies parallel to the tangent plane, so the distance is
  // stationary but not necessarily zero.
  double r[3], N[3], w[3], Xu[3], Xv[3];
  nu_V_AmB(c.Q, s.S, r, 3);
  nu_V_AxB(s.Su, s.Sv, N);
  // d/du and d/dv of Su x Sv.
  nu_V_AxB(s.Suu, s.Sv, Xu);
  nu_V_AxB(s.Su, s.Suv, w);
  nu_V_ApB(Xu, w, Xu, 3);
  nu_V_AxB(s.Suv, s.Sv, Xv);
  nu_V_AxB(s.Su, s.Svv, w);
  nu_V_ApB(Xv, w, Xv, 3);
  const double uv = nu_v_dot(s.Su, s.Sv, 3);
  // Columns d/dt, d/du, d/dv of the rows F1, F2, F3.
  const double X[3] = {nu_v_dot(c.Q2, N, 3), nu_v_dot(c.Q1, s.Su, 3), nu_v_dot(c.Q1, s.Sv, 3)};
  // The subtracted squares and products come from r itself, whose derivatives in u and v are -Su
  // and -Sv.
  const double Y[3] = {nu_v_dot(c.Q1, Xu, 3), nu_v_dot(r, s.Suu, 3) - nu_v_len2(s.Su, 3),
                       nu_v_dot(r, s.Suv, 3) - uv};
  const double Z[3] = {nu_v_dot(c.Q1, Xv, 3), nu_v_dot(r, s.Suv, 3) - uv,
                       nu_v_dot(r, s.Svv, 3) - nu_v_len2(s.Sv, 3)};
  const double F[3] = {-nu_v_dot(c.Q1, N, 3), -nu_v_dot(r, s.Su, 3), -nu_v_dot(r, s.Sv, 3)};
  double det = 0;
  return nu_slv_eqn3(X, Y, Z, F, d, &det);
}

// Clamps x into range and tells the side it met: -1 low, 1 high, else 0
// (strict comparisons with strict set, else at-or-beyond).
int clampSide(double* x, const double* range, bool strict)
{
  // With range 0 to 1 and x = 1, the strict form gives 0 and the other gives 1. On a range of no
  // width the non-strict form reports 1, as the high test comes second.
  int side = 0;
  if (strict ? *x < range[0] : *x <= range[0]) side = -1;
  if (strict ? *x > range[1] : *x >= range[1]) side = 1;
  *x = std::clamp(*x, range[0], range[1]);
  return side;
}

}  // namespace

int nu_pdat_s_init(nu_spa_tr* leaf, nu_surface* srf, nu_biply** out, int* status)
{
  // The conversion takes no span argument, so the cursor tells it which span is meant. The cursor
  // is not put back.
  srf->node = leaf->range->first;
  nu_pdat_srf(srf, out, status);
  if (*status || !(*out)->Bez) return 0;
  nu_surface* bez = (*out)->Bez;
  bez->stype = NU_BEZIER;
  // A zero nu marks a leaf that has had its first visit; the patch is still delivered, but the
  // return value 0 says that the box did not change.
  if (leaf->range->nu == 0) return 0;
  nu_mmbox* box = nu_box(O(bez));
  if (box && nu_q_box_valid(box)) nu_box_copy(box, leaf->box, srf->dim);
  leaf->range->nu = 0;
  return 1;
}

double nu_sbx_tuv(const nu_ss_tr* span, const nu_sub_pat* box, double a, double* t, double* u, double* v)
{
  const nu_cap& chord = *span->cap;
  const nu_cake& frame = *box->cake;
  double X[3], w[3];
  nu_V_ApbB(chord.start, a * chord.length, chord.dir, X, 3);
  nu_V_AmB(X, frame.O, w, 3);
  // Solves for the components of w along two unit directions that may be oblique. For w = 2 e1 +
  // e2 with c = 0.5, wu is 2.5, wv is 2 and k is 0.75, so (2.5 - 1) / 0.75 = 2, and a side of
  // length 4 gives alpha 0.5. Parallel directions leave both fractions at 0.
  const double c = nu_v_dot(frame.e1, frame.e2, 3), k = 1 - c * c;
  double alpha = 0, beta = 0;
  if (k != 0) {
    const double wu = nu_v_dot(w, frame.e1, 3), wv = nu_v_dot(w, frame.e2, 3);
    if (frame.a != 0) alpha = (wu - wv * c) / (k * frame.a);
    if (frame.b != 0) beta = (wv - wu * c) / (k * frame.b);
  }
  // A point outside the patch frame is pulled to its edge, and the chord fraction is then taken
  // anew from that edge point so that t matches u and v.
  if (alpha < 0 || alpha > 1 || beta < 0 || beta > 1) {
    alpha = std::clamp(alpha, 0.0, 1.0);
    beta = std::clamp(beta, 0.0, 1.0);
    double Y[3], d[3];
    nu_V_ApbBpcC(frame.O, alpha * frame.a, frame.e1, beta * frame.b, frame.e2, Y, 3);
    nu_V_AmB(Y, chord.start, d, 3);
    // A chord of no length keeps the caller's fraction.
    if (chord.length > 0) a = std::clamp(nu_v_dot(d, chord.dir, 3) / chord.length, 0.0, 1.0);
  }
  *t = (1 - a) * span->t0 + a * span->t1;
  *u = (1 - alpha) * box->umin + alpha * box->umax;
  *v = (1 - beta) * box->vmin + beta * box->vmax;
  return *t;
}

int nu_ext_crv_srf_it(nu_spline* C, nu_surface* S, double tol, int max_iter, const double* t_range,
                      const double* u_range, const double* v_range, double* t, double* u, double* v,
                      double* point)
{
  CurveState c, cPrev;
  SurfaceState s, sPrev;
  // Sums of the parameter moves in the last two rounds. A step of 0.01 after 0.1 is still
  // shrinking fast and the loop goes on; 0.05 after 0.1 allows it to stop.
  double step = 0, previousStep = 0;
  int sides[3] = {0, 0, 0}, previousSides[3] = {0, 0, 0};
  bool atBound = false;
  for (int k = 0; k < max_iter; ++k) {
    c = curveState(C, *t);
    s = surfaceState(S, *u, *v);
    // Both points stand still while the steps stop shrinking fast: done.
    if (k >= 2 && !atBound && nu_v_dist2(c.Q, cPrev.Q, 3) <= NU_tol_dist2 &&
        nu_v_dist2(s.S, sPrev.S, 3) <= NU_tol_dist2 && step >= 0.25 * previousStep)
      break;
    cPrev = c;
    sPrev = s;
    const double old[3] = {*t, *u, *v};
    double d[3] = {0, 0, 0};
    // A singular system gives no step, so a closest-point search replaces all three parameters; if
    // that fails too, the result is 0 and point is not written.
    if (contactStep(c, s, d)) {
      double foot[3];
      if (!nu_pt_cor_sp_sp2(C, S, 5, t_range, u_range, v_range, *t, *u, *v, t, u, v, foot)) return 0;
    } else {
      *t += d[0], *u += d[1], *v += d[2];
    }
    sides[0] = clampSide(t, t_range, false);
    sides[1] = clampSide(u, u_range, true);
    sides[2] = clampSide(v, v_range, false);
    atBound = sides[0] != 0 || sides[1] != 0 || sides[2] != 0;
    previousStep = step;
    step = std::fabs(*u - old[1]) + std::fabs(*t - old[0]) + std::fabs(*v - old[2]);
    // Gives up when the iteration is pinned: the same sides met twice running and hardly any
    // movement. t, u and v keep their clamped values, and point is not written.
    if (k >= 3 && atBound && step < 100 * NU_tol_knot && std::equal(sides, sides + 3, previousSides)) return -1;
    std::copy(sides, sides + 3, previousSides);
  }
  // Evaluated again because the last round may have moved the parameters after its own evaluation.
  c = curveState(C, *t);
  s = surfaceState(S, *u, *v);
  nu_V_copy(s.S, point, 3);
  // The equations also hold at a near miss: a curve passing 0.5 above the surface converges, yet
  // gives 0 for a tol of 0.01.
  return nu_v_dist2(c.Q, s.S, 3) <= tol * tol ? 1 : 0;
}
