/*
 * Compares the surface samplers with the kernel's own evaluators and with sample counts worked out
 * by hand. Fixture surfaces go through wq_srf_corner_data or wq_srf_sample_grid, and the points
 * and normals that come back are checked against nu_eval2_0 or nu_eval2_1 at the same parameters.
 * The expected grid sizes rest on the rule tested on wq_span_sample_count: length times density,
 * truncated and held between bounds set by the degree. The blocks handed back belong to the caller
 * and are released with their row count and width, which Grid does in its destructor.
 */
#include "nurbs/blends/surface_sampling.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

using namespace nurbs_test;

class SurfaceSampling : public KernelTest {};

nu_ob* ob(nu_surface* s) { return O(s); }

struct Grid {
  int count = 0, unfilled = -9;
  double** points = nullptr;
  double** params = nullptr;
  Grid(nu_surface* s, double density, int interior) { unfilled = wq_srf_sample_grid(s, density, interior, &count, &points, &params); }
  ~Grid()
  {
    wq_free_point_block(&points, count, 3);
    wq_free_point_block(&params, count, 2);
  }
  // Distinct parameters in one direction, k = 0 for u and 1 for v. The set compares doubles
  // exactly, so its size is the number of grid lines only while a line repeats the same value in
  // every row.
  std::set<double> values(int k) const
  {
    std::set<double> out;
    for (int i = 0; i < count; ++i) out.insert(params[i][k]);
    return out;
  }
};

TEST_F(SurfaceSampling, CornersCarryPointsNormalsAndParametersInOrder)
{
  nu_surface* s = buildSurface(makeSurface("patch", 3, 2, 3, 0, clamped(3, {0.5}, 0, 2), clamped(2, {}, 1, 3)));
  double **p = nullptr, **n = nullptr, **uv = nullptr;
  ASSERT_EQ(wq_srf_corner_data(s, &p, &n, &uv), 0);
  // u changes fastest: both ends of u at v = 1, then both at v = 3.
  const double want[4][2] = {{0, 1}, {2, 1}, {0, 3}, {2, 3}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(uv[k][0], want[k][0]);
    EXPECT_DOUBLE_EQ(uv[k][1], want[k][1]);
    double P[3], Pu[3], Pv[3];
    nu_eval2_1(want[k][0], want[k][1], ob(s), P, Pu, Pv);
    // Pu x Pv, compared with its sign, so a normal pointing to the other side fails.
    const double N[3] = {Pu[1] * Pv[2] - Pu[2] * Pv[1], Pu[2] * Pv[0] - Pu[0] * Pv[2], Pu[0] * Pv[1] - Pu[1] * Pv[0]};
    const double len = std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
    for (int x = 0; x < 3; ++x) {
      EXPECT_NEAR(p[k][x], P[x], 1e-12);
      EXPECT_NEAR(n[k][x], N[x] / len, 1e-9);
    }
  }
  wq_free_point_block(&p, 4, 3);
  wq_free_point_block(&n, 4, 3);
  wq_free_point_block(&uv, 4, 2);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(wq_srf_corner_data(nullptr, &p, &n, &uv), -1);
  drop(s);
}

TEST_F(SurfaceSampling, LinearSpansTakeFourToThirtySamples)
{
  // One span 1 long and one 100 long in u, one span 1 long in v.
  nu_surface* s = buildSurface(gridSurface("strip", 1, 1, {0, 1, 2}, {0, 1}, [](int i, int j) {
    const double x[] = {0, 1, 101};
    return std::array<double, 3>{x[i], double(j), 0};
  }));
  // At density 1 the raw counts in u are 1 and 100, so the lower bound 4 decides the short span
  // and the upper bound 30 the long one.
  Grid g(s, 1.0, 0);
  EXPECT_EQ(g.unfilled, 0);
  // u: 4 samples in the short span, 30 in the long one, both ends: 35.
  // v: 4 samples, both ends: 5.
  EXPECT_EQ(g.values(0).size(), 35u);
  EXPECT_EQ(g.values(1).size(), 5u);
  EXPECT_EQ(g.count, 35 * 5);
  // Every stored point is the surface at its parameters, rows alternate.
  for (int k = 0; k < g.count; ++k) {
    double P[3];
    nu_eval2_0(g.params[k][0], g.params[k][1], ob(s), P);
    for (int x = 0; x < 3; ++x) EXPECT_NEAR(g.points[k][x], P[x], 1e-12);
  }
  // The first row fills indices 0 to 34 with u rising to 2. Index 35 opens the next row at u = 2
  // again, one quarter of the v span higher.
  EXPECT_DOUBLE_EQ(g.params[0][0], 0.0);
  EXPECT_DOUBLE_EQ(g.params[34][0], 2.0);
  EXPECT_DOUBLE_EQ(g.params[35][0], 2.0);
  EXPECT_DOUBLE_EQ(g.params[35][1], g.params[34][1] + 0.25);
  drop(s);
}

// One straight span of length L (control points evenly spaced on a line,
// so the arc length is L exactly): trunc(L x), bounded by m + 1 and 10 m
// (4 and 30 for degree 1).
TEST_F(SurfaceSampling, SpanSampleCountsAreBoundedByTheDegree)
{
  struct Row {
    int m;
    double length, density;
    int want;
  };
  // Degree 3 at 7.75 x 2 = 15.5 gives 15, inside 4 to 30; degree 5 at 51 is cut to 50; degree 2 at
  // 1 is raised to 3.
  for (const Row& r : {Row{1, 1, 1, 4}, Row{1, 1, 1000, 30}, Row{1, 2, 7.75, 15}, Row{2, 1, 1, 3},
                       Row{2, 1, 17.9, 17}, Row{2, 1, 1000, 20}, Row{3, 2, 7.75, 15}, Row{3, 2, 14.8, 29},
                       Row{3, 2, 500, 30}, Row{5, 1, 2, 6}, Row{5, 1, 49.5, 49}, Row{5, 1, 51, 50},
                       Row{7, 3, 100, 70}}) {
    std::vector<double> points;
    for (int i = 0; i <= r.m; ++i) points.insert(points.end(), {r.length * i / r.m, 0.5 * r.length * i / r.m, 0});
    for (double& x : points) x /= std::sqrt(1.25);  // unit direction (1, 0.5, 0) / |.|
    nu_spline* bs = clampedThrough(r.m, 3, points);
    // The count call takes no span argument, so the spline's current node is set first.
    bs->node = bs->node0;
    EXPECT_EQ(wq_span_sample_count(bs, r.density), r.want) << "degree " << r.m << " density " << r.density;
    nurbs_test::drop(bs);
  }
}

TEST_F(SurfaceSampling, InteriorGridsKeepOffTheBoundary)
{
  nu_surface* s = buildSurface(makeSurface("patch", 3, 3, 3, 0, clamped(3, {1}, 0, 2), clamped(3, {}, 0, 1)));
  // Both grids share surface and density, so the interior one lacks just the two boundary lines in
  // each direction.
  Grid all(s, 4.0, 0), inside(s, 4.0, 1);
  EXPECT_EQ(inside.unfilled, 0);
  EXPECT_EQ(all.values(0).size(), inside.values(0).size() + 2);
  EXPECT_EQ(all.values(1).size(), inside.values(1).size() + 2);
  for (int k = 0; k < inside.count; ++k) {
    EXPECT_GT(inside.params[k][0], 0.0);
    EXPECT_LT(inside.params[k][0], 2.0);
    EXPECT_GT(inside.params[k][1], 0.0);
    EXPECT_LT(inside.params[k][1], 1.0);
  }
  drop(s);
}

TEST_F(SurfaceSampling, LargeSurfacesAreThinnedToAboutFiveThousandPlaces)
{
  // A 100 x 100 square of 10 x 10 linear spans at 10 samples per unit.
  nu_surface* s = buildSurface(flatGrid("square", 10, 10, {0, 0, 0}, {100, 0, 0}, {0, 100, 0}));
  // Unthinned, a span 10 long would ask for 100 samples and be held to 30, giving 301 lines each
  // way and 90601 places.
  Grid g(s, 10.0, 0);
  EXPECT_EQ(g.unfilled, 0);
  EXPECT_NEAR(g.count, 5000, 200);
  drop(s);
  // A bad density or no surface: nothing.
  int count = 7;
  double** p = nullptr;
  // count starts at 7, so the 0 checked next has to be written by the failing call.
  EXPECT_EQ(wq_srf_sample_grid(nullptr, 1.0, 0, &count, &p, nullptr), -1);
  EXPECT_EQ(count, 0);
}

}  // namespace
