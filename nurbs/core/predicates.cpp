/*
 * Answers questions about points, vectors and splines by comparing distances, angles and knots
 * with tolerances. The short vector tests wrap the nu_v_ measures, and the geometric and spline
 * tests are built on them. A spline is read as a linked chain of nodes: node0 carries the start
 * knot, noden the end knot, and neighbours beyond either are reached through prev and next. The
 * closedness tests evaluate the curve at both end knots instead of relying on control points
 * alone.
 */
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

// tol2 is already squared: a tolerance of 0.01 is passed as 0.0001.
int nu_q_dist2(const double* x, const double* y, double tol2, int n)
{
  return nu_v_dist2(x, y, n) <= tol2 ? 1 : 0;
}

int nu_q_len(const double* x, double tol, int n) { return nu_v_len(x, n) <= tol ? 1 : 0; }
int nu_q_len1(const double* x, double tol, int n) { return nu_v_len1(x, n) <= tol ? 1 : 0; }
int nu_q_len2(const double* x, double tol2, int n) { return nu_v_len2(x, n) <= tol2 ? 1 : 0; }

int nu_q_V_equal(const double* x, const double* y, int n)
{
  // The n² floor makes the test absolute for short vectors: with n = 3 the scale stays 9 until the
  // two squared lengths together exceed 9, so rounding noise near zero still counts as equal.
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
  // Two zero vectors give 3, because 0 <= 0 already holds here. Past both tests neither length can
  // be zero, which the division below needs.
  if (lx <= NU_tol_mach * ly) return 3;
  if (ly <= NU_tol_mach * lx) return 2;
  double c = nu_v_dot(x, y, n) / (lx * ly);
  if (c >= 1.0 - tol) return 1;
  if (c <= tol - 1.0) return -1;
  return 0;
}

int nu_q_V_parallel(const double* x, const double* y, int n)
{
  // For a small angle a, 1 - cos a is about a²/2, so half a squared angle serves as the cosine
  // gap.
  return nu_q_V_parallel_tol(x, y, NU_tol_ortho2 / 2.0, n);
}

int nu_q_bs_msek(const nu_spline* bs, int end)
{
  if (!bs || !bs->node0 || !bs->noden) return 0;
  const nu_cnode* c = end == 0 ? bs->node0 : bs->noden;
  // Steps outwards m - 1 times and compares the t pointers, not the values, so a repeated knot
  // counts only when its nodes share one knot storage. Degree 3 needs two further nodes; degree 1
  // needs none and passes at once.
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
  // The declared type decides first; clamping is examined only for the remaining types.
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
  // The box starts inverted, so the first point sets both corners. If no node has a point, the
  // diagonal is infinite and the spline isn't taken as degenerate.
  std::vector<double> lo(static_cast<std::size_t>(d), HUGE_VAL), hi(static_cast<std::size_t>(d), -HUGE_VAL);
  const nu_cnode* c = bs->node0;
  for (int i = 0; i < bs->n + bs->m && c; ++i, c = c->next) {
    if (!c->Pw) continue;
    // With rat -1 the stored coordinates are divided by the weight: 6 with weight 2 counts as 3. A
    // zero weight leaves them undivided.
    double w = bs->rat == -1 && c->Pw[d] != 0.0 ? c->Pw[d] : 1.0;
    for (int k = 0; k < d; ++k) {
      lo[k] = std::min(lo[k], c->Pw[k] / w);
      hi[k] = std::max(hi[k], c->Pw[k] / w);
    }
  }
  return nu_v_dist2(lo.data(), hi.data(), d);
}

// Lays the chain from noden over the chain from node0. Control points must match going forwards,
// and knots must keep the same offset in both directions: with start 0 and end 4, a knot at 1
// needs its partner at 5. Each walk stops when either chain runs out.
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
  // A curve this small would have coinciding ends whatever its shape, so it is answered as open
  // before any closedness test.
  if (diagonal2(bs) < NU_tol_dist * NU_tol_dist) return 0;
  if (bs->m >= 1 && periodicStructure(bs, ktol, tol * tol)) return 2;

  int saved = bs->form;
  nu_cnode* savedNode = bs->node;
  // form is 0 only while the two ends are evaluated. It and the current node are put back before
  // the results are examined, so a failed evaluation also leaves them as they were.
  bs->form = 0;
  std::vector<double> p(2 * static_cast<std::size_t>(bs->dim));
  nu_ob* ob = O(bs);
  int r0 = nu_eval1_0(*bs->node0->t, ob, p.data());
  int r1 = nu_evalb1_0(*bs->noden->t, ob, p.data() + bs->dim);
  bs->form = saved;
  bs->node = savedNode;
  if (r0 < 0 || r1 < 0) return 0;
  // A tol of zero or less selects the scaled comparison of nu_q_V_equal instead of a fixed
  // distance.
  bool equal = tol <= 0.0 ? nu_q_V_equal(p.data(), p.data() + bs->dim, bs->dim)
                          : nu_q_dist2(p.data(), p.data() + bs->dim, tol * tol, bs->dim);
  return equal ? 1 : 0;
}

int nu_q_between(double x, double a, double b, double tol)
{
  // Both limits are inclusive: a = 4, b = 2, tol = 1 accepts 1 to 5. A negative tol narrows the
  // interval.
  double lo = std::min(a, b) - tol, hi = std::max(a, b) + tol;
  return lo <= x && x <= hi ? 1 : 0;
}

int nu_q_feq(double a, double b, int digits)
{
  // Settles equal infinities, whose difference would be NaN, and two zeros.
  if (a == b) return 1;
  double e = digits > 0 ? std::pow(10.0, -digits) : NU_tol_mach10;
  double small = std::min(std::fabs(a), std::fabs(b)), large = std::max(std::fabs(a), std::fabs(b));
  // Against zero the relative difference would be 1 however small the other value, so that value
  // itself is tested. Otherwise, with digits = 3, 1000 and 1001 are equal because 1 <= 0.001 *
  // 1001.
  if (small == 0.0) return large <= e ? 1 : 0;
  return std::fabs(a - b) <= e * large ? 1 : 0;
}

int nu_q_collinear(const double* P, const double* Q, const double* R, double angle_tol,
                   double ratio, int n)
{
  // d[i] is the squared side opposite point i, so the index of the longest side names the point
  // between the other two. For P = (0,0), Q = (5,0), R = (2,0), d is {9, 4, 25} and R is the
  // middle.
  double d[3] = {nu_v_dist2(Q, R, n), nu_v_dist2(P, R, n), nu_v_dist2(P, Q, n)};
  double largest = std::max({d[0], d[1], d[2]}), smallest = std::min({d[0], d[1], d[2]});
  if (smallest <= ratio * ratio * largest) return 2;
  int longest = d[0] == largest ? 0 : (d[1] == largest ? 1 : 2);
  const double* pts[3] = {P, Q, R};
  const double* middle = pts[longest];
  const double* a = pts[(longest + 1) % 3];
  const double* b = pts[(longest + 2) % 3];
  std::vector<double> u(static_cast<std::size_t>(n)), v(static_cast<std::size_t>(n));
  nu_V_AmB(a, middle, u.data(), n);
  nu_V_AmB(b, middle, v.data(), n);
  nu_V_norm(u.data(), n);
  nu_V_norm(v.data(), n);
  // Seen from the middle point, the other two lie in opposite directions when collinear, so the
  // angle's shortfall from pi is tested.
  if (M_PI - nu_v_ang2(u.data(), v.data(), n) <= angle_tol) return 1;
  return ratio * ratio >= largest ? 3 : 0;
}

int nu_q_3pt_colin(const double* P0, const double* P1, const double* P2, int n, int* coincident)
{
  // Coinciding ends give no direction to normalise, so this case must be settled first.
  if (nu_v_dist(P0, P2, n) < NU_tol_dist) {
    *coincident = 1;
    return 1;
  }
  *coincident = 0;
  std::vector<double> u(static_cast<std::size_t>(n)), w(static_cast<std::size_t>(n));
  nu_V_AmB(P2, P0, u.data(), n);
  nu_V_norm(u.data(), n);
  nu_V_AmB(P1, P0, w.data(), n);
  // Taking the part along u out of w leaves P1's offset from the line. With P0 = (0,0), P2 =
  // (4,0), P1 = (3,1), along is 3 and the offset has length 1. The line is unbounded, so P1 may
  // lie beyond P2.
  double along = nu_v_dot(w.data(), u.data(), n);
  nu_V_meq(along, u.data(), w.data(), n);
  return nu_v_len(w.data(), n) < NU_tol_dist ? 1 : 0;
}

int nu_q_pt_on_pln(const double* X, const double* P, const double* N)
{
  // The projection is a distance only when N has unit length.
  return std::fabs(nu_v_difdot(X, P, N, 3)) < NU_tol_dist ? 1 : 0;
}

int nu_q_copln_4pt(const double* A, const double* P, const double* B, const double* Q)
{
  double a[3], b[3], N[3];
  nu_V_AmB(A, P, a, 3);
  nu_V_AmB(B, P, b, 3);
  nu_V_AxB(a, b, N);
  // When A, P and B lie on one line, some plane through it contains any Q; there is also no normal
  // to normalise.
  if (nu_v_len(N, 3) <= NU_tol_mach) return 1;
  nu_V_norm(N, 3);
  return nu_q_pt_on_pln(Q, P, N);
}

int nu_q_convex_4pt(const double* P0, const double* P1, const double* P2, const double* P3)
{
  const double* p[4] = {P0, P1, P2, P3};
  double normals[4][3];
  for (int i = 0; i < 4; ++i) {
    const double* here = p[i];
    const double* next = p[(i + 1) % 4];
    const double* prev = p[(i + 3) % 4];
    double a[3], b[3];
    nu_V_AmB(next, here, a, 3);
    nu_V_AmB(prev, here, b, 3);
    // Bit 1 is handled as the next point coinciding with this corner, bit 2 as the previous one.
    // If P1 sits on P0, P1 is dropped and P0, P2, P3 must form a triangle. Any other nonzero code
    // rejects the shape.
    int code = nu_V_AxB_ok(a, b, normals[i]);
    if (code & 1 || code & 2) {
      // Drop the point that coincides with this corner and test the rest.
      int drop = code & 1 ? (i + 1) % 4 : (i + 3) % 4;
      const double* rest[3];
      int k = 0;
      for (int j = 0; j < 4; ++j)
        if (j != drop) rest[k++] = p[j];
      return nu_q_collinear(rest[0], rest[1], rest[2], NU_tol_ortho, NU_tol_mach10, 3) ? 0 : 3;
    }
    if (code) return 0;
    nu_V_norm(normals[i], 3);
  }
  // Neighbouring corners must turn the same way about nearly the same normal; a reflex corner, a
  // crossing or a strong twist breaks this.
  for (int i = 0; i < 4; ++i)
    if (nu_v_dot(normals[i], normals[(i + 3) % 4], 3) < NU_tol_parall) return 0;
  return 4;
}

int nu_q_bs_clsd(nu_spline* bs)
{
  if (!bs) return 0;
  std::vector<double> p(2 * static_cast<std::size_t>(bs->dim));
  nu_ob* ob = O(bs);
  if (nu_eval1_0(*bs->node0->t, ob, p.data()) < 0) return 0;
  if (nu_evalb1_0(*bs->noden->t, ob, p.data() + bs->dim) < 0) return 0;
  return nu_v_dist2(p.data(), p.data() + bs->dim, bs->dim) <= NU_tol_dist2 ? 1 : 0;
}

int nu_q_bs_rat(const nu_spline* bs, double tol)
{
  if (!bs || bs->rat != 1) return 0;
  const nu_cnode* c = bs->node0;
  for (int i = 0; i < bs->n + bs->m && c; ++i, c = c->next)
    if (std::fabs(c->Pw[bs->dim] - 1.0) > tol) return 1;
  return 0;
}

int nu_q_bs_endknot(const nu_spline* bs, double t)
{
  if (!bs || !bs->node0 || !bs->noden) return -2;
  // The start is tested first, so it wins when both end knots are within tolerance of t.
  if (std::fabs(t - *bs->node0->t) <= NU_tol_knot) return -1;
  if (std::fabs(t - *bs->noden->t) <= NU_tol_knot) return 1;
  return 0;
}

int nu_q_bs_at_knot(double t, const nu_spline* bs)
{
  if (!bs) return 0;
  // Knots ascend, so the first one not clearly below t decides. For knots 0, 1, 2 and t = 1.5 the
  // walk stops at 2 and answers 0. Knots before node0 aren't visited.
  for (const nu_cnode* c = bs->node0; c; c = c->next)
    if (t <= *c->t + NU_tol_knot) return t > *c->t - NU_tol_knot ? 1 : 0;
  return 0;
}

int nu_q_bs2_compat(const nu_spline* a, const nu_spline* b)
{
  if (!a || !b || a->m != b->m || a->n != b->n || a->rat != b->rat) return 0;
  const nu_cnode* x = a->node0;
  const nu_cnode* y = b->node0;
  for (; x && y; x = x->next, y = y->next)
    if (std::fabs(*x->t - *y->t) > NU_tol_knot) return 0;
  // Both chains must end together, so the number of nodes from node0 on has to agree as well.
  return x == nullptr && y == nullptr ? 1 : 0;
}

namespace {

const double* endPoint(const nu_spline* bs, int end)
{
  return end ? nu_bs_node_at(bs, bs->n + bs->m - 1)->Pw : bs->node0->Pw;
}

}  // namespace

int nu_q_Bez_eq_end(const nu_spline* a, const nu_spline* b, double tol, int end_a, int end_b)
{
  if (!a || !b || a->dim != b->dim) return 0;
  // Compares the dim coordinates as stored, with weights neither compared nor divided out.
  return nu_q_dist(endPoint(a, end_a), endPoint(b, end_b), tol, a->dim);
}

int nu_q_bs_same(const nu_spline* a, const nu_spline* b, double tol, int* direction)
{
  *direction = 0;
  if (!a || !b || a->dim != b->dim || a->n != b->n || a->m != b->m || a->rat != b->rat) return 0;
  int width = nu_bs_width(a), count = a->n + a->m;
  int candidate = 0;
  if (nu_q_dist1(endPoint(a, 0), endPoint(b, 0), tol, width) &&
      nu_q_dist1(endPoint(a, 1), endPoint(b, 1), tol, width))
    candidate = 1;
  else if (nu_q_dist1(endPoint(a, 0), endPoint(b, 1), tol, a->dim) &&
           nu_q_dist1(endPoint(a, 1), endPoint(b, 0), tol, a->dim))
    candidate = -1;
  if (candidate == 0) return 0;
  for (int i = 0; i < count; ++i) {
    const double* pa = nu_bs_node_at(a, i)->Pw;
    // Reversed, point i pairs with count - 1 - i: of four points, 0 meets 3.
    const double* pb = nu_bs_node_at(b, candidate == 1 ? i : count - 1 - i)->Pw;
    if (!nu_q_dist1(pa, pb, tol, width)) return 0;
  }
  for (int k = 0; k < a->n; ++k) {
    // Span lengths are compared, not knot values, so a shifted parameter range still matches: 0,
    // 1, 3 agrees with 5, 6, 8. Reversed, the spans of b are read from its end.
    double da = *nu_bs_node_at(a, k + 1)->t - *nu_bs_node_at(a, k)->t;
    int kb = candidate == 1 ? k : a->n - 1 - k;
    double db = *nu_bs_node_at(b, kb + 1)->t - *nu_bs_node_at(b, kb)->t;
    if (std::fabs(da - db) > NU_tol_knot) return 0;
  }
  *direction = candidate;
  return candidate;
}
