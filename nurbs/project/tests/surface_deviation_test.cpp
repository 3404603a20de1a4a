/*
 * Checks three measurements: the deviation between surfaces or from points to a surface, the knot
 * refinement driven by such deviations, and the pairing of parameters between two splines. Inputs
 * are chosen so that the answer is known beforehand, such as parallel planes, points set off along
 * the normal, or a spline paired with itself.
 */
#include "nurbs/project/surface_deviation.h"

#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using SurfaceDeviationTest = nurbs_test::KernelTest;

nu_surface* squareAt(double z)
{
  nurbs_test::SurfaceFixture f{"square", 1, 1, 3, 0, 0, {0, 1}, {0, 1}, {0, 0, z, 1, 0, z, 0, 1, z, 1, 1, z}};
  return nurbs_test::buildSurface(f);
}

std::vector<double> uKnots(const nu_surface* s)
{
  std::vector<double> out;
  // Follows one row of nodes in u and keeps a knot only when it exceeds the last one kept, so
  // repeated knots count once.
  for (nu_snode* n = s->node0; n; n = n->unext)
    if (out.empty() || *n->u > out.back()) out.push_back(*n->u);
  return out;
}

TEST_F(SurfaceDeviationTest, ParallelPlanesAndPointsOffTheSurface)
{
  nu_surface* a = squareAt(0);
  nu_surface* b = squareAt(1);
  double uv[2] = {0.25, 0.6}, dist = -1, ndev = -1;
  int flag = -1;
  nu_dev_match_srf(a, uv, b, &dist, &ndev, &flag);
  EXPECT_EQ(flag, 0);
  EXPECT_NEAR(dist, 1.0, 1e-9);
  EXPECT_NEAR(ndev, 0.0, 1e-9);

  nu_surface* s = nurbs_test::buildSurface(nurbs_test::makeSurface(
      "bicubic", 3, 3, 3, 0, nurbs_test::clamped(3, {0.5}, 0, 1), nurbs_test::clamped(3, {1}, 0, 2)));
  // Points 0.05 off the surface along its normal, measured from parameters
  // a little away from their feet.
  std::vector<std::vector<double>> pts, starts;
  for (double u : {0.2, 0.45, 0.8})
    for (double v : {0.3, 1.1, 1.7}) {
      double P[3], N[3];
      nu_eval_srf_0_n(u, v, s, P, N);
      // N is used as a unit normal, so the true distance is 0.05 at all nine points.
      pts.push_back({P[0] + 0.05 * N[0], P[1] + 0.05 * N[1], P[2] + 0.05 * N[2]});
      starts.push_back({u + 0.01, v - 0.01});
    }
  std::vector<const double*> p, q;
  // These arrays only borrow the storage of pts and starts, which must outlive both calls below.
  for (std::size_t i = 0; i < pts.size(); ++i) p.push_back(pts[i].data()), q.push_back(starts[i].data());
  std::vector<double> d(pts.size());
  nu_dev_srf_pts(s, p.data(), q.data(), static_cast<int>(p.size()), 8, d.data(), &flag);
  EXPECT_EQ(flag, 0);
  for (double x : d) EXPECT_NEAR(x, 0.05, 1e-6);
  nu_dev_srf_pts(s, p.data(), q.data(), static_cast<int>(p.size()), 0, d.data(), &flag);
  for (double x : d) EXPECT_GT(x, 0.05 + 1e-6) << "no steps: measured at the given parameters";
  nurbs_test::drop(a);
  nurbs_test::drop(b);
  nurbs_test::drop(s);
}

TEST_F(SurfaceDeviationTest, RefinementKeepsItsBudgetAndAFifthFromBreakpoints)
{
  nu_surface* s = nurbs_test::buildSurface(nurbs_test::makeSurface(
      "four spans", 3, 3, 3, 0, nurbs_test::clamped(3, {1, 2, 3}, 0, 4), nurbs_test::clamped(3, {}, 0, 1)));
  // Deviations crowd near the knots 1 and 3 and at the middle of span 2.
  std::vector<std::vector<double>> uv = {{1.01, 0.5}, {1.02, 0.5}, {2.98, 0.5}, {2.5, 0.5}, {0.5, 0.5}};
  std::vector<double> dev = {1.0, 1.0, 2.0, 0.5, 0.0};
  std::vector<const double*> q;
  for (auto& x : uv) q.push_back(x.data());
  int out = -1;
  EXPECT_EQ(nu_refine_srf_dev(s, dev.data(), q.data(), static_cast<int>(q.size()), -50, 0, &out), 2);
  EXPECT_EQ(out, 2);
  std::vector<double> k = uKnots(s);
  // Five distinct knots, 0 to 4, plus the two inserted ones, in the order 0, 1, 1.2, 2, the
  // weighted one, 3, 4.
  ASSERT_EQ(k.size(), 7u);
  EXPECT_NEAR(k[2], 1.2, 1e-12) << "clamped a fifth into the span";
  // Span [2, 3]: the deviation-weighted mean of 2.98 and 2.5.
  double w1 = 0.98 * 0.02 * 2.0, w2 = 0.5 * 0.5 * 0.5;
  EXPECT_NEAR(k[4], (w1 * 2.98 + w2 * 2.5) / (w1 + w2), 1e-12);
  nurbs_test::drop(s);
}

TEST_F(SurfaceDeviationTest, CorrespondingParametersOnTheSameSpline)
{
  nu_spline* bs = nurbs_test::buildSpline(
      nurbs_test::makeFixture("cubic", 3, 2, 0, nurbs_test::clampedKnots(3, {1, 2}, 0, 3)));
  double** pairs = nullptr;
  int count = 0;
  nu_corsp_pts_bs(bs, bs, 7, &pairs, &count);
  ASSERT_GT(count, 0);
  for (int i = 0; i < count; ++i) EXPECT_NEAR(pairs[i][1], pairs[i][0], 1e-6) << i;
  // The pairs must be released before the next call overwrites the pointer. That call yields no
  // pairs and a null pointer, which leaves nothing to free.
  nu_dal_pdps(&pairs, count, 2);
  nu_corsp_pts_bs(bs, bs, 1, &pairs, &count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(pairs, nullptr);
  nurbs_test::drop(bs);
}

}  // namespace
