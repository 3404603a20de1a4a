/*
 * Checks the search for the point of a spline or curve nearest to a given point, along with the
 * normal and tangent iterations started from a guess. Catalogue splines are judged by distance
 * against a separate reference evaluator and a brute-force search, while small hand-made curves
 * have answers that can be worked out on paper. The searches report success as 1, but the
 * close_point slot and the iterations report it as 0.
 */
#include "nurbs/project/closest_curve_points.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using ClosestCurvePointTest = nurbs_test::KernelTest;
using nurbs_test::ReferenceSpline;

double dist(const std::vector<double>& a, const double* P, int dim)
{
  double s = 0;
  for (int k = 0; k < dim; ++k) s += (a[k] - P[k]) * (a[k] - P[k]);
  return std::sqrt(s);
}

// The least distance from P by dense sampling, then a local refinement.
double bruteDistance(const ReferenceSpline& ref, const double* P, int dim)
{
  const double a = ref.start(), b = ref.end();
  const int N = 1500;
  int best = 0;
  double bestD = 1e300;
  for (int i = 0; i <= N; ++i) {
    const double d = dist(ref.evaluate(a + (b - a) * i / N, 0, i == N)[0], P, dim);
    if (d < bestD) bestD = d, best = i;
  }
  // The bracket is one sample to each side of the best, cut off at the domain ends: best = 0 gives
  // only the first interval.
  double lo = a + (b - a) * std::max(best - 1, 0) / N, hi = a + (b - a) * std::min(best + 1, N) / N;
  // Each round drops a third of the bracket that cannot hold the minimum, assuming there is just
  // one inside. A hundred rounds shrink it by about 2.5e-18, down to rounding.
  for (int it = 0; it < 100; ++it) {
    const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (dist(ref.evaluate(m1, 0, false)[0], P, dim) < dist(ref.evaluate(m2, 0, false)[0], P, dim))
      hi = m2;
    else
      lo = m1;
  }
  // Keeping the sampled value covers a minimum exactly at a domain end, which the midpoint only
  // approaches.
  return std::min(bestD, dist(ref.evaluate(0.5 * (lo + hi), 0, false)[0], P, dim));
}

TEST_F(ClosestCurvePointTest, TheNearestPointMatchesDenseSamplingOverTheCatalogue)
{
  const std::vector<std::vector<double>> points = {{0.3, -0.2, 0.5}, {2.5, 1.5, -1}, {-3, 4, 2}, {1, 1, 1}};
  for (const auto& f : nurbs_test::splineCatalogue()) {
    nu_spline* bs = nurbs_test::buildSpline(f);
    const ReferenceSpline ref(f);
    for (const auto& P : points) {
      double t = -99;
      int status = -1;
      ASSERT_EQ(nu_cls_pt_bs(bs, P.data(), &t, &status), 1) << f.name;
      EXPECT_EQ(status, 0);
      EXPECT_GE(t, ref.start() - 1e-12) << f.name;
      EXPECT_LE(t, ref.end() + 1e-12) << f.name;
      const double ours = dist(ref.evaluate(t, 0, t >= ref.end())[0], P.data(), f.dim);
      // Distances are compared, not parameters, because several parameters can be equally near,
      // such as both ends of a closed curve.
      EXPECT_NEAR(ours, bruteDistance(ref, P.data(), f.dim), 1e-7) << f.name;
      // The close_point slot answers the same.
      double slot = -99;
      EXPECT_EQ(nu_close_point(O(bs), P.data(), &slot), 0) << f.name;
      EXPECT_NEAR(dist(ref.evaluate(slot, 0, slot >= ref.end())[0], P.data(), f.dim), ours, 1e-9) << f.name;
    }
    nurbs_test::drop(bs);
  }
}

// A straight line over [0, 1], so t is the fraction of the way from the first point to the second.
nu_spline* segment(double x0, double y0, double x1, double y1)
{
  const double P[4] = {x0, y0, x1, y1};
  const double K[2] = {0, 1};
  return nu_bs_data(2, 0, 1, 1, 0, 0, P, K);
}

TEST_F(ClosestCurvePointTest, TiesAndFeet)
{
  // Two spans meeting at a shared end: the knot; a point beyond a
  // segment's end has no foot.
  const double K[5] = {0, 0, 1, 2, 2};
  const double C[8] = {0, 0, 1, 1, 2, 0, 3, 1};
  nu_spline* bs = nu_bs_data(2, 0, 2, 2, 0, 0, C, K);
  double Pmid[2];
  // Knot 1 lies midway between 0 and 2, so the point is (1.5, 0.5), halfway between the two middle
  // control points.
  nu_eval_bs_0(1.0, bs, Pmid);
  double t = -1;
  int status = -1;
  ASSERT_EQ(nu_cls_pt_bs(bs, Pmid, &t, &status), 1);
  EXPECT_NEAR(t, 1.0, 1e-12);
  nu_spline* seg = segment(0, 0, 2, 0);
  // The perpendicular meets the line at x = 3, which would be t = 1.5, outside [0, 1]. The normal
  // search then returns 0 and leaves t alone, while the nearest point search settles on the end, t
  // = 1.
  const double beyond[2] = {3, 1};
  t = -7;
  EXPECT_EQ(nu_cls_nrm_bs(seg, beyond, beyond, &t, &status), 0);
  EXPECT_EQ(t, -7);
  EXPECT_EQ(nu_cls_pt_bs(seg, beyond, &t, &status), 1);
  EXPECT_EQ(t, 1);
  const double above[2] = {1.5, 1};
  EXPECT_EQ(nu_cls_nrm_bs(seg, above, above, &t, &status), 1);
  // The foot is at x = 1.5 on a segment of length 2, so t = 1.5 / 2.
  EXPECT_NEAR(t, 0.75, 1e-12);
  // Equal distances to both ends of a segment keep the start.
  const double middle[2] = {1, 5};
  nu_spline* tilted = segment(0, 0, 2, 0);
  EXPECT_EQ(nu_cls_pt_bs(tilted, middle, &t, &status), 1);
  // The foot at x = 1 is 5 away and either end is sqrt(26) away, so the inside point wins.
  EXPECT_NEAR(t, 0.5, 1e-12);
  nurbs_test::drop(bs);
  nurbs_test::drop(seg);
  nurbs_test::drop(tilted);
}

TEST_F(ClosestCurvePointTest, ACurveLeavesTheWinningSplineCurrent)
{
  nu_curve* crv = nu_crv_bs(segment(0, 0, 1, 0));
  nu_crv_app_bs(crv, segment(1, 0, 1, 1));
  nu_crv_app_bs(crv, segment(1, 1, 0, 1));
  // P is 0.4 from the second segment, about 0.72 from the first and 0.57 from the third.
  const double P[2] = {1.4, 0.6};
  double t = -1;
  int status = -1;
  ASSERT_EQ(nu_cls_pt_crv(crv, P, &t, &status), 1);
  // The parameter has meaning only together with its spline, so callers evaluate t through
  // crv->bs, as done below.
  EXPECT_EQ(crv->bs, crv->bs0->next);
  double X[2];
  nu_eval_bs_0(t, crv->bs, X);
  EXPECT_NEAR(X[0], 1, 1e-12);
  EXPECT_NEAR(X[1], 0.6, 1e-12);
  double slot = -1;
  EXPECT_EQ(nu_close_point(O(crv), P, &slot), 0);
  EXPECT_NEAR(slot, t, 1e-12);
  nu_ob* ob = O(crv);
  nu_delete(&ob);
}

TEST_F(ClosestCurvePointTest, NewtonFeetCrossSpansAndRestoreTheCursor)
{
  nu_spline* circle = nurbs_test::buildSpline(nurbs_test::rationalCircle());
  double domain[2];
  nu_domain(O(circle), domain);
  // A point outside the circle at 100 degrees, started on another span.
  const double a = 100 * std::acos(-1.0) / 180;
  const double X[2] = {3 * std::cos(a), 3 * std::sin(a)};
  double t = domain[0] + 0.2 * (domain[1] - domain[0]);
  // The search has to cross spans to reach the foot, yet the spline's current node must be the
  // same afterwards.
  nu_cnode* cursor = circle->node;
  EXPECT_EQ(nu_pt_nrm_bs_it(circle, X, &t), 0);
  EXPECT_EQ(circle->node, cursor);
  double R[2];
  nu_eval_bs_0(t, circle, R);
  EXPECT_NEAR(R[0], std::cos(a), 1e-6);
  EXPECT_NEAR(R[1], std::sin(a), 1e-6);
  // The tangent at the touching point of a line from X, seen along z.
  const double D[3] = {0, 0, 1};
  // The first iteration overwrote t with its foot, so the start guess is set again.
  t = domain[0] + 0.2 * (domain[1] - domain[0]);
  EXPECT_EQ(nu_pt_tan_bs_it(circle, X, D, &t), 0);
  nu_eval_bs_0(t, circle, R);
  // On a circle about the origin a tangent is perpendicular to the radius R. Either of the two
  // touching points seen from X satisfies this, so the test does not fix which one is found.
  EXPECT_NEAR((X[0] - R[0]) * R[0] + (X[1] - R[1]) * R[1], 0, 1e-6);
  nurbs_test::drop(circle);
}

}  // namespace
