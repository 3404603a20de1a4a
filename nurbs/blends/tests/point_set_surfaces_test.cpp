/*
 * Checks the region test, the gathering of sub-sets, the hidden-point test and the two surface
 * fits for point sets. The fits work on samples of the shallow bowl z = 0.1 (x² + y²), so a fitted
 * surface is judged by evaluating it and comparing heights with the formula. Refused input is
 * checked by its status code and by what the outputs hold afterwards. Surfaces and pointer arrays
 * handed out by the calls are released by the test that asked for them.
 */
#include "nurbs/blends/point_set_surfaces.h"

#include "nurbs/blends/tests/point_clouds.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/boundary_surfaces.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;

class PointSetSurfacesTest : public KernelTest {};

double bump(double x, double y) { return 0.1 * (x * x + y * y); }

// The grid reaches 0.1 past the unit square on each side, so boundary points on the square's edges
// have cloud points all around them.
std::unique_ptr<PointList> bumpCloud()
{
  return cloudOf(gridPoints(24, -0.1, 1.1, -0.1, 1.1, [](double s, double t) { return Xyz{s, t, bump(s, t)}; }));
}

Xyz pointOf(nu_surface* S, double u, double v)
{
  double P[3];
  nu_eval2_0(u, v, O(S), P);
  return at(P);
}

// The largest height of the surface above or below the bump, over a grid.
double offBump(nu_surface* S)
{
  // The height is compared at the x and y the surface itself gives, so the result does not depend
  // on how the fit is parametrised.
  const nu_srf_box d = nu_srf_domain(S);
  double worst = 0;
  for (int i = 0; i <= 20; ++i)
    for (int j = 0; j <= 20; ++j) {
      const Xyz P = pointOf(S, d.u0 + (d.u1 - d.u0) * i / 20, d.v0 + (d.v1 - d.v0) * j / 20);
      worst = std::max(worst, std::fabs(P[2] - bump(P[0], P[1])));
    }
  return worst;
}

// The distance from Q to the surface's four edges, densely sampled.
double toEdges(nu_surface* S, const Xyz& Q)
{
  // Taking the nearest sample can only overstate the distance. On an evenly parametrised edge of
  // length 1 the samples are 0.0025 apart, so the excess is at most 0.00125, well inside the 5e-3
  // asked for below.
  const nu_srf_box d = nu_srf_domain(S);
  double best = 1e300;
  for (int i = 0; i <= 400; ++i) {
    const double a = d.u0 + (d.u1 - d.u0) * i / 400, b = d.v0 + (d.v1 - d.v0) * i / 400;
    for (const Xyz& P : {pointOf(S, a, d.v0), pointOf(S, a, d.v1), pointOf(S, d.u0, b), pointOf(S, d.u1, b)})
      best = std::min(best, len(sub(P, Q)));
  }
  return best;
}

TEST_F(PointSetSurfacesTest, RegionKinds)
{
  // The kind decides how a record is read: slab serves as a half-space for kind 1, inside being
  // against the normal, and as a band of 0.5 to either side of the plane for kind 2.
  const pset_region slab{{0, 0, 0}, {0, 0, 1}, 0.5};
  const pset_region box{{0, 0, 0}, {1, 1, 1}, 0};
  // The radius is the distance between the two points, here 2, and not the last field, which is 0.
  const pset_region ball{{0, 0, 0}, {2, 0, 0}, 0};
  const pset_region line{{0, 0, 0}, {0, 0, 1}, 1};
  const pset_region rod{{0, 0, 0}, {0, 0, 4}, 1};
  // A negative kind is not always the complement. For the rod, (1.5, 0, 2) is too far out and
  // (0.5, 0, 5) is past the end, yet both give 0 for 6 and for -6; only (1.5, 0, 5), outside both
  // ways, gives 1 for -6.
  const struct {
    int kind;
    const pset_region* region;
    Xyz x;
    int in;
  } cases[] = {
      {0, nullptr, {9, 9, 9}, 1},
      {1, &slab, {0, 0, -1}, 1},   {1, &slab, {0, 0, 1}, 0},    {-1, &slab, {0, 0, 1}, 1},
      {2, &slab, {3, 0, 0.4}, 1},  {2, &slab, {0, 0, 0.6}, 0},  {-2, &slab, {0, 0, 0.6}, 1},
      {-2, &slab, {0, 0, 0.4}, 0},
      {3, &box, {0.5, 0.5, 0.5}, 1}, {3, &box, {1.5, 0.5, 0.5}, 0},
      // Beside one face of the box only: not outside on all three axes.
      {-3, &box, {1.5, 0.5, 0.5}, 0}, {-3, &box, {2, 2, -1}, 1},
      {4, &ball, {1.9, 0, 0}, 1},  {4, &ball, {0, 2.1, 0}, 0},  {-4, &ball, {0, 2.1, 0}, 1},
      {5, &line, {0.9, 0, 50}, 1}, {5, &line, {1.1, 0, 0}, 0}, {-5, &line, {1.1, 0, 0}, 1},
      {6, &rod, {0.5, 0, 2}, 1},   {6, &rod, {0.5, 0, 5}, 0},   {6, &rod, {1.5, 0, 2}, 0},
      {-6, &rod, {1.5, 0, 5}, 1},  {-6, &rod, {1.5, 0, 2}, 0},  {-6, &rod, {0.5, 0, 5}, 0},
  };
  for (const auto& c : cases) {
    int in = -1;
    EXPECT_EQ(pset_pt_in_region(&in, c.x.data(), c.kind, c.region), 0) << c.kind;
    EXPECT_EQ(in, c.in) << "kind " << c.kind << " at " << c.x[0] << " " << c.x[1] << " " << c.x[2];
  }
  // Two equal points leave the rod without an axis.
  const pset_region flat{{1, 1, 1}, {1, 1, 1}, 1};
  const double x[3] = {0, 0, 0};
  for (const auto& bad : {std::pair<int, const pset_region*>{2, nullptr}, {7, &slab}, {-7, &slab}, {6, &flat}, {-6, &flat}}) {
    // Starts at 0 to show that a refused call still writes 1.
    int in = 0;
    EXPECT_EQ(pset_pt_in_region(&in, x, bad.first, bad.second), 1) << bad.first;
    EXPECT_EQ(in, 1);
  }
}

TEST_F(PointSetSurfacesTest, SubSetTakesTheRegionOrEverything)
{
  const auto cloud = bumpCloud();
  const pset_region half{{0.5, 0, 0}, {1, 0, 0}, 0};
  int n = 0, cap = 0;
  double** pts = nullptr;
  ASSERT_EQ(pset_sub_set(cloud->get(), 0, nullptr, &n, &cap, &pts), 0);
  EXPECT_EQ(n, cloud->get()->n);
  // The size released is the array's capacity, which need not equal the count n.
  nu_dal_mem(reinterpret_cast<void**>(&pts), sizeof(double*) * cap);
  ASSERT_EQ(pset_sub_set(cloud->get(), 1, &half, &n, &cap, &pts), 0);
  ASSERT_GT(n, 0);
  EXPECT_LT(n, cloud->get()->n);
  // The grid step is 0.05, so one column falls at x = 0.5, on the plane itself; the 1e-9 allows
  // for its rounding.
  for (int i = 0; i < n; ++i) EXPECT_LT(pts[i][0], 0.5 + 1e-9);
  nu_dal_mem(reinterpret_cast<void**>(&pts), sizeof(double*) * cap);
  const pset_region flat{{1, 1, 1}, {1, 1, 1}, 1};
  EXPECT_EQ(pset_sub_set(cloud->get(), 6, &flat, &n, &cap, &pts), 1);
  EXPECT_EQ(pts, nullptr);
}

TEST_F(PointSetSurfacesTest, PointsBehindOthersAreHidden)
{
  // Four points in a row above the foot of the lowest: only it is visible.
  double P[4][3] = {{0, 0, 1}, {0, 0, 2}, {0.01, 0, 3}, {0, 0.01, 4}};
  double* pts[4] = {P[0], P[1], P[2], P[3]};
  const double F[3] = {0, 0, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pset_pt_hidden(F, pts, 4, i, 0.96), i == 0 ? 0 : 1) << i;
  // Side by side nothing hides.
  double Q[2][3] = {{0, 0, 1}, {0.5, 0, 1}};
  double* side[2] = {Q[0], Q[1]};
  EXPECT_EQ(pset_pt_hidden(F, side, 2, 0, 0.96), 0);
}

TEST_F(PointSetSurfacesTest, BoundaryPointsGiveTheSurfaceOfTheCloud)
{
  const auto cloud = bumpCloud();
  std::vector<Xyz> ring;
  const double s[4] = {0, 1.0 / 3, 2.0 / 3, 1};
  // Each side adds its first corner and two inner points and leaves its end corner to the next
  // side, so the closed ring has 12 points without repeats and its corners at 0, 3, 6 and 9.
  for (int i = 0; i < 3; ++i) ring.push_back({s[i], 0, 0});
  for (int i = 0; i < 3; ++i) ring.push_back({1, s[i], 0});
  for (int i = 0; i < 3; ++i) ring.push_back({s[3 - i], 1, 0});
  for (int i = 0; i < 3; ++i) ring.push_back({0, s[3 - i], 0});
  std::vector<double*> refs;
  for (auto& p : ring) {
    p[2] = bump(p[0], p[1]);
    // These pointers reach into the ring's own storage, so the ring must not grow from here on.
    refs.push_back(p.data());
  }
  const int corners[4] = {0, 3, 6, 9};
  nu_surface* S = nullptr;
  ASSERT_EQ(pset_srf_from_bpts(cloud->get(), 0, nullptr, 12, refs.data(), corners, 0.3, 3e-3, 1, 1, &S), 0);
  ASSERT_NE(S, nullptr);
  EXPECT_LT(offBump(S), 5e-3);
  // Every boundary point, corner or not, lies on the surface's edges.
  for (const auto& p : ring) EXPECT_LT(toEdges(S, p), 5e-3) << p[0] << " " << p[1];
  nu_db_srf(&S);

  const int repeated[4] = {0, 3, 3, 9};
  const int past[4] = {0, 3, 6, 12};
  for (const int* c : {repeated, past}) {
    // A non-null start value shows that the refused call itself clears the output; it is never
    // used as a surface.
    S = reinterpret_cast<nu_surface*>(&S);
    EXPECT_EQ(pset_srf_from_bpts(cloud->get(), 0, nullptr, 12, refs.data(), c, 0.3, 1e-3, 1, 1, &S), 1);
    EXPECT_EQ(S, nullptr);
  }
  // The bounded fit needs a region for a non-zero kind.
  EXPECT_EQ(pset_srf_from_bpts(cloud->get(), 4, nullptr, 12, refs.data(), corners, 0.3, 1e-3, 1, 1, &S), 4);
}

TEST_F(PointSetSurfacesTest, CubicFitOfASubSet)
{
  const auto cloud = bumpCloud();
  // The flat start reaches 0.1 past the cloud on each side, so every sample lies over its
  // interior.
  const double P00[3] = {-0.2, -0.2, 0}, P01[3] = {-0.2, 1.2, 0}, P10[3] = {1.2, -0.2, 0}, P11[3] = {1.2, 1.2, 0};
  nu_surface* start = nu_srf_bilin(P00, P01, P10, P11);
  ASSERT_NE(start, nullptr);
  nu_surface* S = nullptr;
  // A non-zero kind without a region takes every point here.
  ASSERT_EQ(pset_srf_cub_from_sub_set(cloud->get(), 4, nullptr, 1e-3, 1, 1, start, &S), 0);
  EXPECT_LT(offBump(S), 5e-3);
  nu_db_srf(&S);
  const pset_region flat{{1, 1, 1}, {1, 1, 1}, 1};
  EXPECT_EQ(pset_srf_cub_from_sub_set(cloud->get(), 6, &flat, 1e-3, 1, 1, start, &S), 1);
  EXPECT_EQ(S, nullptr);
  // Both fits above take the start, so it is released only after the second.
  nu_db_srf(&start);
}

}  // namespace
