// Intersection of two 2-D segments with a tolerance: a crossing point, or
// for (nearly) parallel segments the overlap, with the end matches decided
// along the common direction.

#include "nurbs/core/small_geometry.h"

#include "nurbs/core/vectors.h"

#include <algorithm>
#include <cmath>

namespace {

// Quick rejection on the axis-aligned boxes, with that of P widened by tol. The comparisons are
// strict, so boxes that just touch go on to the full test.
bool boxesApart(const double* p0, const double* p1, const double* q0, const double* q1,
                double tol)
{
  for (int i = 0; i < 2; ++i) {
    double lo = std::min(p0[i], p1[i]) - tol, hi = std::max(p0[i], p1[i]) + tol;
    if (lo > q0[i] && lo > q1[i]) return true;
    if (hi < q0[i] && hi < q1[i]) return true;
  }
  return false;
}

// s brought back into [0, 1] when it lies outside by at most slack; false
// when it lies further out.
bool snapParameter(double& s, double slack)
{
  if (s >= 0.0 && s <= 1.0) return true;
  if (s < -slack || s > 1.0 + slack) return false;
  s = s <= 0.0 ? 0.0 : 1.0;
  return true;
}

// The projection leaves t alone when a and b coincide, so the initial 0 is the parameter reported
// on a segment of zero length.
double parameterOn(const double* a, const double* b, const double* x)
{
  double t = 0.0;
  nu_2dx_cls_pt_line(a, b, x, &t);
  return t;
}

// Shared frame for the parallel case: u is the common unit direction and g the mean of the four
// end points, from which positions along u are measured. meet compares positions along u and
// ignores the sideways offset, which the caller has to check beforehand.
struct Overlap {
  const double *p0, *p1, *q0, *q1;
  double u[2], g[2], tol;

  double pi(const double* x) const { return u[0] * (x[0] - g[0]) + u[1] * (x[1] - g[1]); }
  bool meet(const double* x, const double* y) const { return std::fabs(pi(x) - pi(y)) <= tol; }
  double onP(const double* x) const { return parameterOn(p0, p1, x); }
  double onQ(const double* x) const { return parameterOn(q0, q1, x); }
};

void setPair(double* s, double* t, double a, double b)
{
  *s = a;
  *t = b;
}

// Both segments run along u, so p0 and q0 are the low ends. P from 0 to 4 and Q from 3 to 6 on one
// axis give the pairs (0.75, 0) and (1, 1/3). s2 and t2 are written only when the result is 2.
int sameSense(const Overlap& o, double* s, double* t, double* s2, double* t2)
{
  bool m00 = o.meet(o.p0, o.q0), m11 = o.meet(o.p1, o.q1);
  auto firstPair = [&] {
    if (o.pi(o.p0) < o.pi(o.q0))
      setPair(s, t, o.onP(o.q0), 0.0);
    else
      setPair(s, t, 0.0, o.onQ(o.p0));
  };
  auto secondPair = [&] {
    if (o.pi(o.q1) > o.pi(o.p1))
      setPair(s2, t2, 1.0, o.onQ(o.p1));
    else
      setPair(s2, t2, o.onP(o.q1), 1.0);
  };
  if (m00 && m11) {
    setPair(s, t, 0.0, 0.0);
    setPair(s2, t2, 1.0, 1.0);
    return 2;
  }
  if (m00) {
    setPair(s, t, 0.0, 0.0);
    secondPair();
    return 2;
  }
  if (m11) {
    setPair(s2, t2, 1.0, 1.0);
    firstPair();
    return 2;
  }
  // The end contacts come before the separation test below, so a gap within tol still counts: with
  // tol 0.01, P ending at 4 and Q starting at 4.005 return 1, not 0.
  if (o.meet(o.p1, o.q0)) {
    setPair(s, t, 1.0, 0.0);
    return 1;
  }
  if (o.meet(o.p0, o.q1)) {
    setPair(s, t, 0.0, 1.0);
    return 1;
  }
  if (o.pi(o.q0) > o.pi(o.p1) || o.pi(o.q1) < o.pi(o.p0)) return 0;
  firstPair();
  secondPair();
  return 2;
}

// Q runs against u here, so q1 is its low end and pairs with p0. P from 0 to 4 and Q from 6 to 3
// give (0.75, 1) and (1, 2/3).
int oppositeSense(const Overlap& o, double* s, double* t, double* s2, double* t2)
{
  bool m01 = o.meet(o.p0, o.q1), m10 = o.meet(o.p1, o.q0);
  auto firstPair = [&] {
    if (o.pi(o.p0) < o.pi(o.q1))
      setPair(s, t, o.onP(o.q1), 1.0);
    else
      setPair(s, t, 0.0, o.onQ(o.p0));
  };
  if (m01) {
    setPair(s, t, 0.0, 1.0);
    if (m10)
      setPair(s2, t2, 1.0, 0.0);
    else if (o.pi(o.q0) > o.pi(o.p1))
      setPair(s2, t2, 1.0, o.onQ(o.p1));
    else
      setPair(s2, t2, o.onP(o.q0), 0.0);
    return 2;
  }
  if (m10) {
    setPair(s2, t2, 1.0, 0.0);
    firstPair();
    return 2;
  }
  if (o.meet(o.p1, o.q1)) {
    setPair(s, t, 1.0, 1.0);
    return 1;
  }
  if (o.meet(o.p0, o.q0)) {
    setPair(s, t, 0.0, 0.0);
    return 1;
  }
  if (o.pi(o.q1) > o.pi(o.p1) || o.pi(o.p0) > o.pi(o.q0)) return 0;
  firstPair();
  if (o.pi(o.q0) <= o.pi(o.p1))
    setPair(s2, t2, o.onP(o.q0), 0.0);
  else
    setPair(s2, t2, 1.0, o.onQ(o.p1));
  return 2;
}

}  // namespace

int nu_2dx_segment_segment(const double* p0, const double* p1, const double* q0,
                           const double* q1, double tol, double* s, double* t, double* s2,
                           double* t2)
{
  // tol is squared further down, where a negative value would act like a positive one.
  if (tol < 0.0) tol = 0.0;
  if (boxesApart(p0, p1, q0, q1, tol)) return 0;

  double d1[2] = {p1[0] - p0[0], p1[1] - p0[1]};
  double d2[2] = {q1[0] - q0[0], q1[1] - q0[1]};
  double l1 = nu_v_len2(d1, 2), l2 = nu_v_len2(d2, 2);
  if (l1 == 0.0 && l2 == 0.0) {
    if (nu_v_dist(p0, q0, 2) > tol) return 0;
    setPair(s, t, 0.0, 0.0);
    return 1;
  }
  double m = d1[1] * d2[0] - d1[0] * d2[1];
  double w[2] = {q0[0] - p0[0], q0[1] - p0[1]};

  // m^2 is l1 l2 times the squared sine of the angle, so the segments count as crossing when the
  // sine exceeds tol / sqrt(l1 + l2): for lengths 3 and 4 and tol 0.01, above 0.002. If just one
  // segment has zero length, m is 0 and the parallel branch handles it.
  if (m * m > l1 * l2 * tol * tol / (l1 + l2)) {
    double sp = (w[1] * d2[0] - w[0] * d2[1]) / m;
    double tq = (d1[0] * w[1] - d1[1] * w[0]) / m;
    // tol is a length, so it is divided by each segment's length to become a parameter slack: on a
    // segment of length 10, tol 0.01 lets s = 1.0005 through as 1.
    if (!snapParameter(sp, tol / std::sqrt(l1)) || !snapParameter(tq, tol / std::sqrt(l2)))
      return 0;
    setPair(s, t, sp, tq);
    return 1;
  }

  // Parallel: the other segment's start must lie near the longer one's line.
  double offLine = l1 >= l2 ? std::fabs(nu_v_wedge(d1, w)) / std::sqrt(l1)
                            : std::fabs(nu_v_wedge(d2, w)) / std::sqrt(l2);
  if (offLine > tol) return 0;

  Overlap o{p0, p1, q0, q1, {0.0, 0.0}, {0.0, 0.0}, tol};
  // Adding or subtracting by sense makes the two directions reinforce each other instead of
  // cancelling. A zero-length segment has dot product 0 and goes the same-sense way, leaving u to
  // the other segment.
  bool same = nu_v_dot(d1, d2, 2) >= 0.0;
  if (same)
    nu_V_ApB(d1, d2, o.u, 2);
  else
    nu_V_AmB(d1, d2, o.u, 2);
  nu_V_norm(o.u, 2);
  for (int i = 0; i < 2; ++i) o.g[i] = 0.25 * (p0[i] + p1[i] + q0[i] + q1[i]);
  return same ? sameSense(o, s, t, s2, t2) : oppositeSense(o, s, t, s2, t2);
}
