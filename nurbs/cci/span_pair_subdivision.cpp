/*
 * Descends the cap trees of two spans together and collects the parameter pairs at which the spans
 * come closest. nu_plyd_sub gets both trees and frees them afterwards unless they are kept;
 * nu_plyd_sub_tr classifies one pair of nodes and drops it, recurses into its four child pairs, or
 * hands it to a crossing or a tangential finish. Both finishes run nu_ply_ply_it on the power
 * forms and put converged results into plyd's ring. That iteration takes plain least-squares steps
 * and turns to nu_md_inc_cxc where the tangents are nearly parallel.
 */
#include "nurbs/cci/span_pair_subdivision.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/polynomial_roots.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/derivative_rules.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Pair visits of all descents, so that long ones poll the abort hook.
int g_pair_steps = 0;

double clampTo(double x, const double* range) { return std::clamp(x, range[0], range[1]); }

// Point and derivatives up to order 3 of a power form at t (3 doubles each).
struct Jet {
  // Zero-filled rows three wide let planar spans use the same 3-D dot products with z = 0. The
  // chain nodes refer to these rows, so a copied Jet would still point into the original.
  double d[4][4] = {};
  nu_cpoint chain[4];
  Jet(nu_spline* pow, double t)
  {
    nu_set_cp3(&chain[0], &chain[1], &chain[2], &chain[3], d[0], d[1], d[2], d[3]);
    nu_eval_pow(t, 3, pow, chain);
    for (int k = 0; k < 4; ++k)
      for (int j = pow->dim; j < 3; ++j) d[k][j] = 0.0;
  }
};

// The node's interval widened by NU_tol_dist along its cap, as parameters.
bool widened(const nu_ss_tr* node, double* range)
{
  const double L = node->cap->length;
  if (L < NU_tol_mach) return false;
  // Converts a distance into a parameter step by the ratio of interval to axis length: an interval
  // 0.5 wide over an axis of length 2 grows by a quarter of NU_tol_dist, plus NU_tol_knot, at each
  // end.
  const double h = (node->t1 - node->t0) / L * NU_tol_dist + NU_tol_knot;
  range[0] = node->t0 - h;
  range[1] = node->t1 + h;
  return true;
}

// The widened intervals of a node pair and the spans' own intervals.
struct Windows {
  double ra[2], rb[2], a0, a1, b0, b1;
  // p must be a node of A and q one of B. On false some members are still unset, so the caller
  // must not read them.
  bool make(nu_plyd* plyd, const nu_ss_tr* p, const nu_ss_tr* q)
  {
    if (!widened(p, ra) || !widened(q, rb)) return false;
    nu_ply_interval(plyd->plyA, &a0, &a1);
    nu_ply_interval(plyd->plyB, &b0, &b1);
    return true;
  }
};

struct Iterated {
  double s = 0, t = 0, ks = 0, kt = 0;
  int within = 0;
  int converged = 0;
};

// One iteration on plyd's power forms from (s0, t0) within ra x rb.
Iterated iterate(nu_plyd* plyd, const double* ra, const double* rb, double s0, double t0, int* err)
{
  Iterated r;
  r.converged = nu_ply_ply_it(&r.s, nu_pow_ply(plyd->plyA), nu_pow_ply(plyd->plyB), 10, ra, rb, s0, t0, &r.t,
                              plyd->eps, &r.within, &r.ks, &r.kt, err);
  return r;
}

// Inserts a converged result; false when the entry could not be made.
bool insertResult(nu_plyd* plyd, const Iterated& r)
{
  int e = 0;
  nu_ccxd_eps* entry = nu_st_to_ply_plyd(r.s, r.t, plyd, &e);
  if (!entry) return false;
  // A zero answer leaves the entry with this function, which frees it. That still counts as
  // success; only an entry that could not be built gives false.
  if (!nu_plyd_ins(entry, plyd, r.ks, r.kt)) nu_db_ccxd_eps(&entry);
  return true;
}

// Roots of the polynomial c[0..degree] (ascending) in [lo, hi]; the one
// nearest 0 into *x. False when there is none.
bool rootNearestZero(const double* c, int degree, double lo, double hi, double* x)
{
  int d = degree;
  // Leading coefficients that are negligible against the sum are dropped, so {1, -2, 0, 0} is
  // solved with degree 1. All four coefficients are read, so c needs four values even for a lower
  // degree.
  const double scale = std::fabs(c[0]) + std::fabs(c[1]) + std::fabs(c[2]) + std::fabs(c[3]);
  while (d > 0 && std::fabs(c[d]) <= 1e-14 * scale) --d;
  if (d == 0) return false;
  double roots[4];
  const int n = nu_ply_zero(c, d, lo, 1, hi, 1, roots);
  if (n <= 0) return false;
  *x = roots[0];
  for (int i = 1; i < n; ++i)
    if (std::fabs(roots[i]) < std::fabs(*x)) *x = roots[i];
  return true;
}

// A curve written as a graph y(x) near its current point: x0 and the
// Taylor coefficients of y about x0, and the derivatives of its parameter
// by x.
struct Graph {
  double x0 = 0;
  double y[4] = {0, 0, 0, 0};   // y^(j) / j!
  double u[4] = {0, 0, 0, 0};   // d^j u / dx^j
  // Power coefficients of y in x (about 0), degree 3.
  void powerIn(double* c) const
  {
    // Expands each y[j] (x - x0)^j by binomials so that two graphs with different x0 can be
    // subtracted term by term. With x0 = 2 and y = {0, 0, 1, 0} this gives 4 - 4x + x^2.
    static const double binom[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};
    for (int k = 0; k < 4; ++k) c[k] = 0;
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k <= j; ++k) c[k] += y[j] * binom[j][k] * std::pow(-x0, j - k);
  }
  // The Taylor series has no constant term, so the result is a change of the parameter, not its
  // new value.
  double increment(double x) const
  {
    const double dx = x - x0;
    return u[1] * dx + u[2] * dx * dx / 2 + u[3] * dx * dx * dx / 6;
  }
};

// D must hold order + 1 nodes. Its derivatives are projected onto X and inverted to get the
// parameter's derivatives by x; the origin O is taken off the position only. Terms above order
// stay zero, so order 1 gives a straight line.
Graph graphOf(nu_cpoint* D, int order, const double* O, const double* X, const double* Y, int dim)
{
  Graph g;
  double out[5] = {0, 0, 0, 0, 0}, x[5] = {0, 0, 0, 0, 0};
  nu_der1_crv_xy(D, order, O, X, Y, out, nullptr, dim);
  nu_cpoint* c = D;
  for (int k = 0; k <= order; ++k, c = c->next) x[k] = nu_v_dot(c->P, X, dim);
  x[0] -= nu_v_dot(O, X, dim);
  g.x0 = x[0];
  static const double fact[4] = {1, 1, 2, 6};
  for (int j = 0; j <= order && j < 4; ++j) g.y[j] = out[j] / fact[j];
  double inv[5] = {0, 0, 0, 0, 0};
  nu_der1_inv(x, inv, order);
  for (int j = 1; j <= order && j < 4; ++j) g.u[j] = inv[j];
  return g;
}

}  // namespace

void nu_md_inc_cxc(nu_cpoint* D1, nu_cpoint* D2, int dim, int order, double lo, double hi, double* inc1,
                   double* inc2, int* err)
{
  *err = 0;
  *inc1 = *inc2 = 0;
  const double* P1 = D1->P;
  const double* P2 = D2->P;
  double T1[3] = {0, 0, 0}, T2[3] = {0, 0, 0}, h[3] = {0, 0, 0}, y[3] = {0, 0, 0}, c[3] = {0, 0, 0},
         m[3] = {0, 0, 0};
  for (int k = 0; k < dim; ++k) {
    T1[k] = D1->next->P[k];
    T2[k] = D2->next->P[k];
    c[k] = P2[k] - P1[k];
    m[k] = 0.5 * (P1[k] + P2[k]);
  }
  const double l1 = nu_v_len(T1, 3), l2 = nu_v_len(T2, 3);
  if (l1 < NU_tol_mach || l2 < NU_tol_mach) {
    *err = 1;
    return;
  }
  // Opposed tangents would cancel in the sum below: (1, 0) and (-1, 0) add to zero, while the flip
  // gives (2, 0) and, once normalised, h = (1, 0).
  const double flip = nu_v_dot(T1, T2, 3) < 0 ? -1.0 : 1.0;
  for (int k = 0; k < 3; ++k) h[k] = T1[k] / l1 + flip * T2[k] / l2;
  const double lh = nu_v_len(h, 3);
  if (lh < NU_tol_mach) {
    *err = 1;
    return;
  }
  for (int k = 0; k < 3; ++k) h[k] /= lh;
  // Coincident points need no move: both increments stay 0 and this is not an error.
  if (nu_v_len1(c, 3) < NU_tol_dist * NU_tol_mach) return;
  if (dim == 2) {
    y[0] = -h[1];
    y[1] = h[0];
    if (nu_v_dot(y, c, 3) < 0) y[0] = -y[0], y[1] = -y[1];
  } else {
    const double along = nu_v_dot(c, h, 3);
    for (int k = 0; k < 3; ++k) y[k] = c[k] - along * h[k];
    if (nu_v_len(y, 3) < NU_tol_dist * NU_tol_mach) {
      // Any perpendicular of h.
      const int k0 = std::fabs(h[0]) < 0.6 ? 0 : (std::fabs(h[1]) < 0.6 ? 1 : 2);
      double e[3] = {0, 0, 0};
      e[k0] = 1;
      const double d = nu_v_dot(e, h, 3);
      for (int k = 0; k < 3; ++k) y[k] = e[k] - d * h[k];
    }
    const double ly = nu_v_len(y, 3);
    if (ly < NU_tol_mach) {
      *err = 1;
      return;
    }
    for (int k = 0; k < 3; ++k) y[k] /= ly;
  }
  const int n = std::clamp(order, 1, 3);
  const Graph g1 = graphOf(D1, n, m, h, y, dim);
  const Graph g2 = graphOf(D2, n, m, h, y, dim);
  // The window: the second curve's parameter offsets as lengths along h.
  const double speed = nu_v_dot(T2, h, 3);
  // The speed is negative when the second curve runs against h, which reverses the window: x0 =
  // 0.5, speed -2 and offsets -1 to 1 give 2.5 and -1.5, hence the swap.
  double wlo = g2.x0 + speed * lo, whi = g2.x0 + speed * hi;
  if (wlo > whi) std::swap(wlo, whi);
  double a[4], b[4], sep[4];
  g1.powerIn(a);
  g2.powerIn(b);
  for (int k = 0; k < 4; ++k) sep[k] = b[k] - a[k];
  auto slope = [&](double x) { return sep[1] + 2 * sep[2] * x + 3 * sep[3] * x * x; };
  // Where the curves meet, else where their separation is stationary.
  const double dsep[4] = {sep[1], 2 * sep[2], 3 * sep[3], 0};
  double x = 0;
  // The order matters: a true meeting point wins over a mere minimum of the separation, and the
  // second search runs only when the first finds no root in the window.
  if (!rootNearestZero(sep, 3, wlo, whi, &x) && !rootNearestZero(dsep, 2, wlo, whi, &x)) {
    // With neither root, the point of the window nearest the origin is taken, unless one of the
    // window's ends has a flatter separation.
    x = std::clamp(0.0, wlo, whi);
    for (double z : {wlo, whi})
      if (std::fabs(slope(z)) < std::fabs(slope(x))) x = z;
  }
  *inc1 = g1.increment(x);
  *inc2 = g2.increment(x);
}

int nu_ply_ply_it(double* s, nu_spline* A, nu_spline* B, int steps, const double* ia, const double* ib,
                  double s0, double t0, double* t, double eps, int* within, double* ks, double* kt, int* err)
{
  *err = 0;
  const int dim = A->dim;
  double S = clampTo(s0, ia), T = clampTo(t0, ib);
  double lastDs = 0, lastDt = 0, previous = -1;
  double oldA[3] = {0, 0, 0}, oldB[3] = {0, 0, 0};
  static const double damping[3] = {0.1, 0.3, 0.7};
  for (int step = 0; step < steps; ++step) {
    Jet a(A, S), b(B, T);
    if (step > 0) {
      const double total = std::fabs(lastDs) + std::fabs(lastDt);
      if (total == 0) break;
      // Stops only when progress has slowed as well: after a move of 0.001, one of 0.0002 is still
      // below a quarter and goes on, while 0.0003 may stop. The first comparison is at the third
      // pass, because previous is still negative before.
      if (previous >= 0 && total >= 0.25 * previous &&
          (total <= NU_tol_knot ||
           (nu_v_dist(oldA, a.d[0], 3) < NU_tol_dist && nu_v_dist(oldB, b.d[0], 3) < NU_tol_dist)))
        break;
      previous = total;
    }
    std::copy(a.d[0], a.d[0] + 3, oldA);
    std::copy(b.d[0], b.d[0] + 3, oldB);
    double M[3];
    nu_V_AmB(b.d[0], a.d[0], M, 3);
    const double a11 = nu_v_dot(a.d[1], a.d[1], 3), a22 = nu_v_dot(b.d[1], b.d[1], 3);
    const double a12 = nu_v_dot(a.d[1], b.d[1], 3);
    // This equals a11 * a22 times the squared sine of the angle between the tangents, so the 1e-4
    // bound below is a sine of 0.01, about 0.57 degrees. A vanishing tangent gives 0 and also
    // takes the parallel branch.
    const double det = a11 * a22 - a12 * a12;
    double ds = 0, dt = 0;
    // Below a few tenths of a degree the least-separation step converges
    // where Gauss-Newton only creeps towards a touch.
    const bool parallel = std::fabs(det) <= 1e4 * NU_tol_mach * (a12 * a12 + a11 * a22) || det <= 1e-4 * a11 * a22;
    if (!parallel) {
      // Solves the 2 x 2 normal equations. With points (0, 0) and (2, 3) and tangents (1, 0) and
      // (0, 1), r1 = 2 and r2 = -3 give ds = 2 and dt = -3, and both lines reach (2, 0).
      const double r1 = nu_v_dot(a.d[1], M, 3), r2 = -nu_v_dot(b.d[1], M, 3);
      ds = (a22 * r1 + a12 * r2) / det;
      dt = (a12 * r1 + a11 * r2) / det;
    } else {
      // Nearly parallel: first A onto the normal plane of B at T, then the
      // least separation of both as local graphs.
      double Sp = S;
      // Newton steps on (A(Sp) - B(T)) . B'(T) = 0 bring the two points opposite each other first,
      // because the graphs built from their derivatives are good only near those points.
      for (int k = 0; k < 8; ++k) {
        Jet q(A, Sp);
        double r[3];
        nu_V_AmB(q.d[0], b.d[0], r, 3);
        const double f = nu_v_dot(r, b.d[1], 3), g = nu_v_dot(q.d[1], b.d[1], 3);
        if (g == 0) break;
        const double next = clampTo(Sp - f / g, ia);
        const bool done = std::fabs(next - Sp) <= NU_tol_knot;
        Sp = next;
        if (done) break;
      }
      Jet q(A, Sp);
      double inc1 = 0, inc2 = 0;
      // The offsets are stretched slightly so that a solution right at an end of ib is not lost to
      // rounding; the clamp below brings T back into range.
      const double lo = (1 + 2 * NU_tol_dist) * (ib[0] - T), hi = (1 + 2 * NU_tol_dist) * (ib[1] - T);
      int e = 0;
      nu_md_inc_cxc(q.chain, b.chain, dim, 3, lo, hi, &inc1, &inc2, &e);
      if (e) {
        *err = 1;
        break;
      }
      // inc1 counts from the foot Sp, so the way from S to Sp has to be added.
      ds = Sp - S + inc1;
      dt = inc2;
    }
    const double f = step < 3 ? damping[step] : 1.0;
    const double nS = clampTo(S + f * ds, ia), nT = clampTo(T + f * dt, ib);
    // The moves are measured after clamping, so a parameter held at its limit counts as still,
    // both in the stop test and in the merge tolerances.
    lastDs = nS - S;
    lastDt = nT - T;
    if (step == 0) previous = -1;
    S = nS;
    T = nT;
  }
  *s = S;
  *t = T;
  *ks = 3 * (std::fabs(lastDs) + NU_tol_knot);
  *kt = 3 * (std::fabs(lastDt) + NU_tol_knot);
  // The loop ends with a move, so the points have to be evaluated again at the final parameters.
  Jet a(A, S), b(B, T);
  double M[3];
  nu_V_AmB(b.d[0], a.d[0], M, 3);
  *within = nu_v_len2(M, 3) <= eps * eps ? 1 : 0;
  const double la = nu_v_len2(a.d[1], 3), lb = nu_v_len2(b.d[1], 3);
  if (*err || la == 0 || lb == 0) return 0;
  // Each square over the squared tangent length is the squared part of the connection along that
  // tangent. Convergence says nothing about the distance itself, which only *within reports.
  const double ma = nu_v_dot(M, a.d[1], 3), mb = nu_v_dot(M, b.d[1], 3);
  return ma * ma / la + mb * mb / lb < NU_tol_dist2 ? 1 : 0;
}

int nu_cap_pair_cls(int dim, const nu_cap* c1, const nu_cap* c2, double eps)
{
  const double d = nu_d_cap2(c1, c2, dim);
  if (d > eps) return 0;
  if (c1->length < 0.01 * NU_tol_dist || c2->length < 0.01 * NU_tol_dist) return 0;
  if (c1->cone > 0.09 || c2->cone > 0.09) return 1;
  const double ax = nu_v_dot(c1->dir, c2->dir, dim);
  // The squared sine of the angle between the axes. Two cones of 0.05 need it above 0.2, about 27
  // degrees, before the pair counts as crossing.
  const double w = 1 - ax * ax;
  if (2 * (c1->cone + c2->cone) + NU_tol_machsqrt < w) return d <= NU_tol_dist ? 2 : 3;
  const double L = std::min(c1->length, c2->length);
  // The first test asks whether the axes drift apart by less than about 3.2 eps over the shorter
  // length; further splitting would hardly separate such parts.
  if (10 * eps * eps > w * L * L || (c1->cone < 0.02 && c2->cone < 0.02)) return 3;
  return 1;
}

void nu_plyd_x_cross(nu_plyd* plyd, nu_ss_tr* q, nu_ss_tr* p, int* err)
{
  *err = 0;
  Windows w;
  if (!w.make(plyd, p, q)) {
    *err = 1;
    return;
  }
  double* ra = w.ra;
  double* rb = w.rb;
  // The widening may reach past the span's ends, so the window is cut back before its middle is
  // taken as the start.
  ra[0] = std::max(ra[0], w.a0), ra[1] = std::min(ra[1], w.a1);
  rb[0] = std::max(rb[0], w.b0), rb[1] = std::min(rb[1], w.b1);
  int e = 0;
  const Iterated r = iterate(plyd, ra, rb, 0.5 * (ra[0] + ra[1]), 0.5 * (rb[0] + rb[1]), &e);
  if (e) {
    *err = 1;
    return;
  }
  if (r.converged && !insertResult(plyd, r)) *err = 2;
}

void nu_plyd_x_tan(nu_ss_tr* q, nu_plyd* plyd, nu_ss_tr* p, int* err)
{
  *err = 0;
  Windows w;
  if (!w.make(plyd, p, q)) {
    *err = 1;
    return;
  }
  // These windows are not cut back to the spans; a result beyond a span's end is rejected by the
  // inside test instead.
  const double *ra = w.ra, *rb = w.rb;
  const double a0 = w.a0, a1 = w.a1, b0 = w.b0, b1 = w.b1;
  const int dim = plyd->plyA->dim;
  const bool same = nu_v_dot(p->cap->dir, q->cap->dir, dim) > 0;
  // Nearly parallel parts can meet twice, so the corners are tried as well. They pair upper with
  // upper when the axes agree and upper with lower when they are opposed.
  const double starts[3][2] = {{0.5 * (ra[0] + ra[1]), 0.5 * (rb[0] + rb[1])},
                               {ra[1], same ? rb[1] : rb[0]},
                               {ra[0], same ? rb[0] : rb[1]}};
  bool accepted = false;
  Iterated first;
  for (const auto& st : starts) {
    int e = 0;
    const Iterated r = iterate(plyd, ra, rb, st[0], st[1], &e);
    if (e) {
      *err = 1;
      return;
    }
    if (!r.converged) continue;
    const bool inside = r.s > ra[0] && r.s < ra[1] && r.t > rb[0] && r.t < rb[1] && r.s > a0 && r.s < a1 &&
                        r.t > b0 && r.t < b1;
    if (!inside) continue;
    if (accepted && (std::fabs(r.s - first.s) < r.ks || std::fabs(r.t - first.t) < r.kt)) continue;
    if (!insertResult(plyd, r)) {
      *err = 2;
      return;
    }
    if (!accepted) first = r, accepted = true;
  }
}

int nu_plyd_sub_tr(nu_plyd* plyd, nu_ss_tr* p, nu_ss_tr* q, int* code)
{
  if (++g_pair_steps % 5000 == 0 && nu_check_abort()) {
    *code = 4;
    return 4;
  }
  const int dim = plyd->plyA->dim;
  int e = 0;
  // *code must be 0 on the first call. Codes 1 to 3 do not stop the descent: the other pairs are
  // still visited and a later failure overwrites an earlier one.
  switch (nu_cap_pair_cls(dim, p->cap, q->cap, plyd->eps)) {
  case 2:
    nu_plyd_x_cross(plyd, q, p, &e);
    if (e) *code = 1;
    break;
  case 3:
    nu_plyd_x_tan(q, plyd, p, &e);
    if (e) *code = 2;
    break;
  case 1: {
    if (p->t1 - p->t0 < NU_tol_dist && q->t1 - q->t0 < NU_tol_dist) {
      *code = 3;
      break;
    }
    int sa = 0, sb = 0;
    nu_ss_tr_spl(p, nu_Bez_ply(plyd->plyA), &sa);
    nu_ss_tr_spl(q, nu_Bez_ply(plyd->plyB), &sb);
    if (sa || sb) {
      *code = 3;
      break;
    }
    // Only an abort is passed up at once; the recursion ends because intervals that are both
    // shorter than NU_tol_dist are not split again.
    for (nu_ss_tr* a : {p->left, p->right})
      for (nu_ss_tr* b : {q->left, q->right})
        if (nu_plyd_sub_tr(plyd, a, b, code) == 4) return 4;
    break;
  }
  default:
    break;
  }
  return *code;
}

void nu_plyd_sub(nu_plyd* plyd, int* err)
{
  *err = 0;
  int ea = 0, eb = 0;
  nu_ss_tr* rootA = nu_tree_ply(plyd->plyA, &ea);
  nu_ss_tr* rootB = ea ? nullptr : nu_tree_ply(plyd->plyB, &eb);
  if (!ea && !eb && rootA && rootB) {
    int code = 0;
    nu_plyd_sub_tr(plyd, rootA, rootB, &code);
    plyd->sub_code = code;
    if (code) *err = 2;
  } else {
    *err = 1;
  }
  // Runs on the failure path too, so a first tree does not leak when the second cannot be built.
  if (rootA && !plyd->plyA->keep) nu_db_ss_tr(&rootA);
  if (rootB && !plyd->plyB->keep) nu_db_ss_tr(&rootB);
}
