// Newton iterations for points of minimum and extremal distance.

#include "nurbs/project/extremal_iterations.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/scalars.h"
#include "nurbs/core/solvers.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/core/zeroin.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/iteration_drivers.h"
#include "nurbs/project/brep_navigation.h"
#include "nurbs/project/tedge_evaluation.h"
#include "nurbs/project/two_surface_plane_point.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/normal_iterations.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A curve point with its first two derivatives.
struct CurvePoint {
  // The zeros matter: a planar spline fills only two coordinates, and the 3-D dot products taken
  // later must see 0 in the third.
  double P[3] = {}, D1[3] = {}, D2[3] = {};
};

// The tedge at t in its default mode; false (with *err set) on failure.
bool evalTedge(nu_tedge* te, double t, CurvePoint& out, int* err)
{
  // The chain's records point at the vectors of out, so the evaluation writes the point and both
  // derivatives straight into it.
  nu_cpoint records[3];
  nu_cpoint* chain = nu_set_cp2(&records[0], &records[1], &records[2], out.P, out.D1, out.D2);
  int flag = 0, status = 0;
  const int r = nu_eval_te(t, 2, te, 0, chain, nullptr, nullptr, nullptr, nullptr, &flag, &status);
  // A result of 3 counts as a failure although it is not negative. On failure *err is never left
  // at 0: it gets the status, or -1 when the status is 0.
  if (r >= 0 && r != 3) return true;
  if (err) *err = status != 0 ? status : -1;
  return false;
}

// The domain of the tedge's 3-D edge; false without one.
bool edgeRange(nu_tedge* te, double* range)
{
  nu_ob* edge = nu_edge_of_te(te);
  return edge && nu_domain(edge, range) == 0;
}

// x clamped into [range[0], range[1]]: -1 at the low end, 1 at the high
// end, else 0.
int clampInto(double* x, const double* range) { return nu_fn_rtrim(x, range[0], range[1]); }

// limit2 is a squared length, compared with the squared distance.
bool moved(const double* a, const double* b, double limit2) { return nu_v_dist2(a, b, 3) > limit2; }

// The tedge/tedge and spline/spline Newton matrix of D.A' = D.B' = 0.
struct PairSystem {
  double a11, a12, a21, a22, r1, r2;
  PairSystem(const CurvePoint& A, const CurvePoint& B, double* D)
  {
    // D = A - B. Row 1 is the derivative of D.A' by the two parameters, row 2 that of D.B'; the
    // right sides are the negated residuals.
    nu_V_AmB(A.P, B.P, D, 3);
    a11 = nu_v_dot(A.D1, A.D1, 3) + nu_v_dot(D, A.D2, 3);
    a12 = -nu_v_dot(A.D1, B.D1, 3);
    a21 = -a12;
    a22 = nu_v_dot(D, B.D2, 3) - nu_v_dot(B.D1, B.D1, 3);
    r1 = -nu_v_dot(D, A.D1, 3);
    r2 = -nu_v_dot(D, B.D1, 3);
  }
  double det() const { return a11 * a22 - a12 * a21; }
  // Relative test: the determinant is compared with the size of the products it is the difference
  // of, so the scale of the parameters does not matter. Parallel unit lines give a11 = 1, a12 =
  // -1, a21 = 1, a22 = -1 and determinant 0. A zero matrix is singular too.
  bool singular(double eps) const { return (std::fabs(a12 * a21) + std::fabs(a11 * a22)) * eps >= std::fabs(det()); }
  void solve(double* dA, double* dB) const
  {
    // Cramer's rule; valid only after singular() has returned false. For A = (a,0,0) and B =
    // (0,b,1) at a = 3, b = 2: r1 = -3, r2 = 2, determinant -1, steps -3 and -2, which reach the
    // nearest points at once.
    const double d = det();
    *dA = (r1 * a22 - a12 * r2) / d;
    *dB = (a11 * r2 - a21 * r1) / d;
  }
};

}  // namespace

// Newton on both parameters, each clamped to its edge's domain. There is no result code: a
// singular matrix or the tenth step simply ends the loop with the pair reached so far, and *err is
// written only on failure.
void nu_md_te_te_it(nu_tedge* A, nu_tedge* B, double* tA, double* tB, double* PA, double* PB, int* err)
{
  double rangeA[2], rangeB[2];
  if (!tA || !tB || !edgeRange(A, rangeA) || !edgeRange(B, rangeB)) {
    if (err) *err = -1;
    return;
  }
  // The large start values keep the shrinking test below from passing on the first small step: at
  // the second pass previous is 1000, so a step under 250 goes on.
  double a = *tA, b = *tB, step = 1000, previous = 5000;
  CurvePoint pa, pb;
  double oldA[3] = {}, oldB[3] = {};
  const double limit2 = 0.25 * NU_tol_dist2;
  for (int it = 1; it <= 10; ++it) {
    if (!evalTedge(A, a, pa, err) || !evalTedge(B, b, pb, err)) {
      *tA = a, *tB = b;
      return;
    }
    // Stops only when both points rest and the parameter step no longer shrinks by a factor 4, so
    // fast convergence is used up first. Two zero steps in a row also stop it.
    if (it >= 2 && !moved(pa.P, oldA, limit2) && !moved(pb.P, oldB, limit2) && step * 4 >= previous) break;
    nu_V_copy(pa.P, oldA, 3);
    nu_V_copy(pb.P, oldB, 3);
    double D[3];
    const PairSystem M(pa, pb, D);
    if (M.singular(NU_tol_mach)) break;
    double da, db;
    M.solve(&da, &db);
    double na = a + da, nb = b + db;
    clampInto(&na, rangeA);
    clampInto(&nb, rangeB);
    previous = step;
    // Measured after clamping, so a parameter held at its bound adds nothing.
    step = std::fabs(na - a) + std::fabs(nb - b);
    a = na, b = nb;
  }
  *tA = a, *tB = b;
  // The last step may have moved the pair past the evaluated points, hence the new evaluation.
  // Both requested points are evaluated before either is copied, so a failure leaves PA and PB
  // unwritten.
  if ((PA && !evalTedge(A, a, pa, err)) || (PB && !evalTedge(B, b, pb, err))) return;
  if (PA) nu_V_copy(pa.P, PA, 3);
  if (PB) nu_V_copy(pb.P, PB, 3);
}

// Newton on D.Q' = 0 with D = Q - P. Returns 1 on convergence, inside the range or held at a
// bound, else 0. The tests start at the third pass, so max_iter below 3 never gives 1.
int nu_md_pt_te_it(const double* P, nu_tedge* te, int max_iter, const double* range, double* t, double* Q,
                   int* err)
{
  double own[2];
  if (!P || !t || !Q) return 0;
  if (!range) {
    // Without a caller's range the edge's whole domain is used.
    if (!edgeRange(te, own)) return 0;
    range = own;
  }
  double x = *t, step = 1, previous = 1, old[3] = {};
  int bound = 0, previousBound = 0;
  CurvePoint q;
  for (int it = 1; it <= max_iter; ++it) {
    if (!evalTedge(te, x, q, err)) return 0;
    nu_V_copy(q.P, Q, 3);
    if (it >= 3) {
      if (bound == 0 && !moved(q.P, old, NU_tol_dist2) && step * 4 >= previous) return 1;
      // At a bound the point test is replaced by a tiny step with the same bound hit twice in a
      // row.
      if (bound != 0 && step < 100 * NU_tol_knot && bound == previousBound) return 1;
    }
    nu_V_copy(q.P, old, 3);
    double D[3];
    nu_V_AmB(q.P, P, D, 3);
    const double speed2 = nu_v_dot(q.D1, q.D1, 3);
    double e = nu_v_dot(D, q.D2, 3) + speed2;
    // Where the curve bends so strongly that the derivative is small or negative, plain Newton
    // would run towards a maximum. The floor keeps the step pointing towards smaller distance: a
    // squared speed of 1 and D.Q'' = -3 give -2, raised to 0.5.
    if (e < 0.5 * speed2) e = 0.5 * speed2;
    // Reached when the speed is 0 and D.Q'' is not positive: no step can be formed.
    if (e == 0) return 0;
    double next = x - nu_v_dot(D, q.D1, 3) / e;
    previousBound = bound;
    bound = clampInto(&next, range);
    previous = step;
    step = std::fabs(next - x);
    x = next;
    *t = x;
  }
  return 0;
}

namespace {

// The pedge of a tedge on its face's surface, with the spans of the pedge
// and the foot-point function f(s) of nu_md_pebs_pt_it.
struct PedgeOnSurface {
  // The roots of f are the feet of P on the pedge's image on the surface. breaks must hold at
  // least two entries before attempt runs, since it indexes whole spans.
  const double* P;
  nu_ob* pedge;
  nu_surface* srf;
  std::vector<double> breaks;  // span ends in order, zero-length spans dropped
  double lo = 0, hi = 0;
  bool closed = false;
  bool failed = false;

  bool value(double s, double* f)
  {
    // T is the image curve's tangent by the chain rule, and f is the step in s to the foot of P on
    // that tangent line. For P - S = (1,5,0) and T = (2,0,0), f = 2 / 4 = 0.5.
    double c[3] = {}, dc[3] = {}, S[3], Su[3], Sv[3];
    if (nu_eval1_1(s, pedge, c, dc) < 0 || nu_eval_srf_1(c[0], c[1], srf, S, Su, Sv) < 0) return false;
    double T[3];
    nu_V_aApbB(dc[0], Su, dc[1], Sv, T, 3);
    const double t2 = nu_v_dot(T, T, 3);
    // Written as a negation so that a NaN is refused along with a vanishing tangent.
    if (!(t2 > 0)) return false;
    *f = nu_v_difdot(P, S, T, 3) / t2;
    return std::isfinite(*f);
  }
  static double zeroinValue(double s, void* data)
  {
    auto* self = static_cast<PedgeOnSurface*>(data);
    double f = 0;
    // The root finder's callback can return only a number, so a failure is noted in the object
    // while 0 goes back; bracket then discards the root. The flag is never cleared, so later
    // brackets fail as well.
    if (!self->value(s, &f)) self->failed = true;
    return f;
  }
  // A root of f between a and b (f(a) = fa, f(b) = fb) when the signs
  // differ.
  bool bracket(double a, double fa, double b, double fb, double* root)
  {
    // A zero at either end passes, since the product is then not positive.
    if (fa * fb > 0) return false;
    *root = nu_zeroin2(a, b, fa, fb, NU_tol_knot, zeroinValue, this);
    return !failed && std::isfinite(*root);
  }
  bool spanRoot(std::size_t k, double* root)
  {
    double fa, fb;
    return value(breaks[k], &fa) && value(breaks[k + 1], &fb) && bracket(breaks[k], fa, breaks[k + 1], fb, root);
  }
  // Looks for a root in widening order: s itself, the two parts of its span, then the span before
  // and the span after, across the seam on a closed pedge. The first sign change wins, so the root
  // need not be the global nearest point.
  bool attempt(double s, bool fallback, double* root)
  {
    double fs = 0;
    if (!value(s, &fs)) return false;
    if (std::fabs(fs) <= NU_tol_knot) {
      *root = s;
      return true;
    }
    const std::size_t spans = breaks.size() - 1;
    // A value before the first break ends in the first span, one after the last break in the last.
    std::size_t k = 0;
    while (k + 1 < spans && s > breaks[k + 1]) ++k;
    double fa, fb;
    if (!value(breaks[k], &fa) || !value(breaks[k + 1], &fb)) return false;
    if (bracket(breaks[k], fa, s, fs, root) || bracket(s, fs, breaks[k + 1], fb, root)) return true;
    if (k > 0 ? spanRoot(k - 1, root) : (closed && spanRoot(spans - 1, root))) return true;
    if (k + 1 < spans ? spanRoot(k + 1, root) : (closed && spanRoot(0, root))) return true;
    if (!fallback) return false;
    // f is already a parameter step, so s + f(s) moves to the foot on the tangent line. Ten such
    // steps, wrapped on a closed pedge and limited on an open one, give a new start.
    for (int i = 0; i < 10; ++i) {
      if (!value(s, &fs)) return false;
      s = closed ? nu_fn_rmod(s + fs, lo, hi) : nu_fn_rlimit(s + fs, lo, hi);
    }
    // Passing false bounds the recursion to one extra level.
    return attempt(s, false, root);
  }
};

}  // namespace

int nu_md_pebs_pt_it(const double* P, nu_tedge* te, double* t, double* uv, int flag)
{
  if (!P || !te || !t || !uv) return 0;
  nu_surface* srf = nu_srf_of_face(nu_face_of_te(te));
  nu_ob* pedge = te->pedge;
  if (!srf || !pedge) return 0;
  const std::vector<nu_spline*> splines = nu__splines_of(pedge);
  if (splines.empty()) return 0;
  // The search moves the current spline and spans; the caller's stay.
  std::vector<nu_cnode*> nodes;
  for (nu_spline* bs : splines) nodes.push_back(bs->node);
  // A pedge is either a curve holding splines or a spline itself; crv stays null for the latter,
  // which decides the form query and the final restore.
  nu_curve* crv = nu_id_object(pedge) == NU_CURVE_ID ? reinterpret_cast<nu_curve*>(pedge) : nullptr;
  nu_spline* current = crv ? crv->bs : nullptr;

  PedgeOnSurface f{P, pedge, srf, {}};
  for (nu_spline* bs : splines)
    for (nu_cnode* c = bs->node0; c && c != bs->noden && c->next; c = c->next)
      if (*c->next->t > *c->t) {
        // A break shared by neighbouring spans is stored once: node parameters 0, 0, 1, 1, 2 give
        // 0, 1, 2.
        if (f.breaks.empty() || f.breaks.back() != *c->t) f.breaks.push_back(*c->t);
        f.breaks.push_back(*c->next->t);
      }
  int found = 0;
  if (f.breaks.size() >= 2) {
    f.lo = f.breaks.front(), f.hi = f.breaks.back();
    f.closed = crv ? nu_get_form_crv(crv) != 0 : nu_get_form_bs(splines[0]) != 0;
    double s = (te->revedge == 1 && flag == 0) ? -*t : *t, root = 0, c[3] = {};
    // *t and uv are written only when the root was found and evaluated; otherwise the caller's
    // values stay. The nodes are restored in both cases.
    if (f.attempt(s, true, &root) && nu_eval1_0(root, pedge, c) >= 0) {
      *t = root;
      uv[0] = c[0], uv[1] = c[1];
      found = 1;
    }
  }
  for (std::size_t i = 0; i < splines.size(); ++i) splines[i]->node = nodes[i];
  if (crv) crv->bs = current;
  return found;
}

namespace {

// The two tedge/surface solvers differ in their first equation only.
enum class Goal { Minimum, Extremal };

// The triple product a . (b x c).
double triple(const double* a, const double* b, const double* c)
{
  double x[3];
  nu_V_AxB(b, c, x);
  return nu_v_dot(a, x, 3);
}

struct SurfacePoint {
  double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
  bool eval(nu_surface* srf, double u, double v)
  {
    return nu_eval_srf_2(u, v, srf, S, Su, Sv, Suu, Suv, Svv) >= 0;
  }
};

// The Newton step (dt, du, dv); false when the system is singular.
bool tedgeSurfaceStep(Goal goal, const CurvePoint& q, const SurfacePoint& s, double* delta)
{
  // The unknowns are the changes of t, u and v, and D = Q - S. Rows 1 and 2 linearise D.Su = 0 and
  // D.Sv = 0, which put S at the foot of Q; row 0 depends on the goal.
  double D[3], rows[3][3], rhs[3], scale[3];
  nu_V_AmB(q.P, s.S, D, 3);
  const double *Q1 = q.D1, *Su = s.Su, *Sv = s.Sv;
  // Lengths for the rows' scales: every entry is a sum of products of
  // these, so a row far below its scale is rounding noise.
  const double d = nu_v_len(D, 3), q1 = nu_v_len(Q1, 3), q2 = nu_v_len(q.D2, 3), su = nu_v_len(Su, 3),
               sv = nu_v_len(Sv, 3), suu = nu_v_len(s.Suu, 3), suv = nu_v_len(s.Suv, 3), svv = nu_v_len(s.Svv, 3);
  if (goal == Goal::Minimum) {
    // Linearises D.Q' = 0. Where the tedge meets the surface D is 0 and all three equations hold,
    // so intersections are solutions here.
    rows[0][0] = nu_v_dot(Q1, Q1, 3) + nu_v_dot(D, q.D2, 3);
    rows[0][1] = -nu_v_dot(Q1, Su, 3);
    rows[0][2] = -nu_v_dot(Q1, Sv, 3);
    rhs[0] = -nu_v_dot(D, Q1, 3);
    scale[0] = q1 * q1 + d * q2 + q1 * (su + sv);
  } else {
    // Linearises Q'.(Su x Sv) = 0, the tedge running parallel to the tangent plane. A crossing
    // with D = 0 does not satisfy this unless the tedge touches the surface there.
    rows[0][0] = triple(q.D2, Su, Sv);
    rows[0][1] = triple(Q1, s.Suu, Sv) + triple(Q1, Su, s.Suv);
    rows[0][2] = triple(Q1, s.Suv, Sv) + triple(Q1, Su, s.Svv);
    rhs[0] = -triple(Q1, Su, Sv);
    scale[0] = q2 * su * sv + q1 * (suu * sv + su * suv + suv * sv + su * svv);
  }
  rows[1][0] = nu_v_dot(Q1, Su, 3);
  rows[1][1] = nu_v_dot(D, s.Suu, 3) - nu_v_dot(Su, Su, 3);
  rows[1][2] = nu_v_dot(D, s.Suv, 3) - nu_v_dot(Su, Sv, 3);
  rhs[1] = -nu_v_dot(D, Su, 3);
  scale[1] = q1 * su + d * (suu + suv) + su * (su + sv);
  rows[2][0] = nu_v_dot(Q1, Sv, 3);
  rows[2][1] = nu_v_dot(D, s.Suv, 3) - nu_v_dot(Su, Sv, 3);
  rows[2][2] = nu_v_dot(D, s.Svv, 3) - nu_v_dot(Sv, Sv, 3);
  rhs[2] = -nu_v_dot(D, Sv, 3);
  scale[2] = q1 * sv + d * (suv + svv) + sv * (su + sv);
  // The solver takes columns, one per unknown, so the rows are transposed here.
  const double X[3] = {rows[0][0], rows[1][0], rows[2][0]};
  const double Y[3] = {rows[0][1], rows[1][1], rows[2][1]};
  const double Z[3] = {rows[0][2], rows[1][2], rows[2][2]};
  double det = 0;
  if (nu_slv_eqn3(X, Y, Z, rhs, delta, &det) != 0) return false;
  // A determinant that rounding alone could produce: no direction to
  // solve for (a tedge parallel to a plane gives a first row of noise).
  return std::fabs(det) > 10 * NU_tol_mach10 * scale[0] * scale[1] * scale[2];
}

// Returns 1 for a solution inside the ranges, -1 for one held on a range bound, 0 on failure. x,
// ranges and codes share the order t, u, v.
int tedgeSurfaceIteration(Goal goal, nu_tedge* te, nu_surface* srf, int max_iter, const double* t_range,
                          const double* u_range, const double* v_range, double* t, double* u, double* v,
                          double* Q, double* S, int* err)
{
  if (!te || !srf || !t_range || !u_range || !v_range || !t || !u || !v || !Q || !S) return 0;
  double x[3] = {*t, *u, *v}, step = 1, previous = 1, oldQ[3] = {}, oldS[3] = {};
  const double* ranges[3] = {t_range, u_range, v_range};
  int codes[3] = {}, previousCodes[3] = {};
  CurvePoint q;
  SurfacePoint s;
  // Runs after each step too, so on failure the caller finds the parameters of the last completed
  // step.
  auto writeBack = [&] { *t = x[0], *u = x[1], *v = x[2]; };
  for (int it = 1; it <= max_iter; ++it) {
    if (!evalTedge(te, x[0], q, err)) return 0;
    if (!s.eval(srf, x[1], x[2])) {
      if (err) *err = -1;
      return 0;
    }
    nu_V_copy(q.P, Q, 3);
    nu_V_copy(s.S, S, 3);
    const bool clamped = codes[0] != 0 || codes[1] != 0 || codes[2] != 0;
    if (it >= 3) {
      // A solution inside needs all three parameters free, both points at rest and a step that no
      // longer shrinks by a factor 4.
      if (!clamped && !moved(q.P, oldQ, NU_tol_dist2) && !moved(s.S, oldS, NU_tol_dist2) && step * 4 >= previous)
        return 1;
      // On a bound the step must be tiny and the same parameters must sit on the same ends as one
      // step earlier; a changing pattern means the search still slides along the range box.
      if (clamped && step < 100 * NU_tol_knot && std::equal(codes, codes + 3, previousCodes)) {
        // The extremum lies on a range bound.
        if (codes[0] != 0) {
          // t is held at its end, so Q stays and only its foot on the surface is sought. The foot
          // may leave the ranges, hence the clamping and the evaluation of S at the clamped pair.
          nu_pt_nrm_srf_it2(srf, q.P, &x[1], &x[2], s.S);
          clampInto(&x[1], u_range);
          clampInto(&x[2], v_range);
          nu_eval_srf_0(x[1], x[2], srf, S);
        } else {
          // t is free and u or v is held: the surface point stays and the tedge is searched for
          // its nearest point.
          nu_md_pt_te_it(s.S, te, 10, t_range, &x[0], Q, err);
        }
        writeBack();
        return -1;
      }
    }
    nu_V_copy(q.P, oldQ, 3);
    nu_V_copy(s.S, oldS, 3);
    double delta[3];
    if (!tedgeSurfaceStep(goal, q, s, delta)) return 0;
    // Must precede the loop below, which overwrites codes.
    std::copy(codes, codes + 3, previousCodes);
    previous = step;
    step = 0;
    for (int k = 0; k < 3; ++k) {
      double next = x[k] + delta[k];
      codes[k] = clampInto(&next, ranges[k]);
      step += std::fabs(next - x[k]);
      x[k] = next;
    }
    writeBack();
  }
  return 0;
}

}  // namespace

int nu_md_te_srf_it(nu_tedge* te, nu_surface* srf, int max_iter, const double* t_range, const double* u_range,
                    const double* v_range, double* t, double* u, double* v, double* Q, double* S, int* err)
{
  return tedgeSurfaceIteration(Goal::Minimum, te, srf, max_iter, t_range, u_range, v_range, t, u, v, Q, S, err);
}

int nu_ext_te_srf_it(nu_tedge* te, nu_surface* srf, int max_iter, const double* t_range, const double* u_range,
                     const double* v_range, double* t, double* u, double* v, double* Q, double* S, int* err)
{
  return tedgeSurfaceIteration(Goal::Extremal, te, srf, max_iter, t_range, u_range, v_range, t, u, v, Q, S, err);
}

namespace {

bool splinePair(nu_gen_iter_crv_rec* rec, CurvePoint& a, CurvePoint& b)
{
  // Both splines need the same dimension, at most 3, because CurvePoint has room for three
  // coordinates.
  const int dim = rec->bs[0]->dim;
  if (dim > 3 || rec->bs[1]->dim != dim) return false;
  return nu_eval_bs_2(rec->bs_t[0], rec->bs[0], a.P, a.D1, a.D2) >= 0 &&
         nu_eval_bs_2(rec->bs_t[1], rec->bs[1], b.P, b.D1, b.D2) >= 0;
}

void splinePairStep(nu_gen_iter_crv_rec* rec)
{
  CurvePoint a, b;
  if (!splinePair(rec, a, b)) {
    rec->error = 1;
    return;
  }
  double D[3];
  const PairSystem M(a, b, D);
  double da = 0, db = 0;
  if (!M.singular(NU_tol_mach10)) {
    M.solve(&da, &db);
  } else {
    // A damped gradient step on each parameter alone.
    const double ca = M.a11 != 0 ? M.a11 : nu_v_dot(a.D1, a.D1, 3);
    const double cb = M.a22 != 0 ? M.a22 : nu_v_dot(b.D1, b.D1, 3);
    if (ca == 0 || cb == 0) {
      rec->error = 1;
      return;
    }
    da = M.r1 / (2 * ca);
    db = -M.r2 / (2 * cb);
  }
  // Only the targets are written; bs_t stays the pair that this step was computed from.
  rec->bs_target[0] = rec->bs_t[0] + da;
  rec->bs_target[1] = rec->bs_t[1] + db;
}

void splinePairMeasure(nu_gen_iter_crv_rec* rec)
{
  CurvePoint a, b;
  if (!splinePair(rec, a, b)) {
    rec->error = 1;
    return;
  }
  double D[3];
  nu_V_AmB(a.P, b.P, D, 3);
  const double aa = nu_v_dot(a.D1, a.D1, 3), bb = nu_v_dot(b.D1, b.D1, 3);
  if (aa == 0 || bb == 0) {
    rec->error = 1;
    return;
  }
  const double da = nu_v_dot(D, a.D1, 3), db = nu_v_dot(D, b.D1, 3);
  // Each term is the squared length of D's component along one tangent, independent of the
  // parametrisation: D = (3,4,0) with A' = (2,0,0) gives 36 / 4 = 9. Dividing by NU_tol_dist2
  // makes 1 the tolerance.
  rec->measure = (db * db / bb + da * da / aa) / NU_tol_dist2;
}

}  // namespace

// Sets up the general curve iteration with the two callbacks above. The last two arguments are
// ignored; null input gives -1, otherwise the driver's result is returned.
int nu_extr_bs_bs_it(nu_spline* A, nu_spline* B, double* tA, double* tB, int, int)
{
  if (!A || !B || !tA || !tB) return -1;
  // Value initialisation clears the fields not set below.
  nu_gen_iter_crv_rec rec{};
  rec.nbs = 2;
  rec.bs[0] = A;
  rec.bs[1] = B;
  // Closed splines are marked for wrapping across their seam.
  rec.bs_wrap[0] = nu_q_bs_clsd(A) ? 1 : 0;
  rec.bs_wrap[1] = nu_q_bs_clsd(B) ? 1 : 0;
  rec.bs_t[0] = *tA;
  rec.bs_t[1] = *tB;
  rec.step = splinePairStep;
  rec.measure_fn = splinePairMeasure;
  rec.max_steps = 20;
  rec.extra_steps = 2;
  const int result = nu_gen_iter_crv(&rec);
  *tA = rec.bs_t[0];
  *tB = rec.bs_t[1];
  return result;
}

int nu_x_sspl_itr(nu_surface* srf1, nu_surface* srf2, double* uv1, double* uv2, const double* P, const double* n,
                  double tol, double* X)
{
  if (!srf1 || !srf2 || !srf1->node0 || !srf2->node0 || !uv1 || !uv2 || !P || !n) return 0;
  // box and data point into the record itself, so it must not be copied or moved and has to
  // outlive the iteration; lo and hi come first because box refers to them.
  struct Record {
    double lo[2], hi[2];
    const double* box[2] = {lo, hi};
    double P[3], Pu[3], Pv[3], N[3];
    nu_spts1 table;
    nu_srfdat data;
    Record(nu_surface* s, double* uv)
        : lo{*s->node0->u, *s->node0->v}, hi{*s->noden->u, *s->noden->v}
    {
      nu_set_srfdat(s, uv, P, Pu, Pv, N, nu_init_spts1(&table), box, &data);
    }
  };
  Record a(srf1, uv1), b(srf2, uv2);
  double common[3];
  // X is optional: without it the common point goes to a local array.
  return nu_x_sspl_it(&a.data, &b.data, P, n, X ? X : common, tol);
}

// Copies one component of the nodes in list order: for m = 3 it fills coeff[0] to coeff[3], so
// coeff needs room for m + 1 values. A null or empty spline gives degree -1 and leaves coeff
// untouched.
double* nu_pow_select_coeff(const nu_spline* pow, int index, double* coeff, int* degree)
{
  if (!pow || !pow->node0) {
    if (degree) *degree = -1;
    return coeff;
  }
  const nu_cnode* c = pow->node0;
  for (int i = 0; i <= pow->m && c; ++i, c = c->next) coeff[i] = c->Pw[index];
  if (degree) *degree = pow->m;
  return coeff;
}
