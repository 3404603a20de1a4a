/*
 * Builds surfaces from corner points or boundary curves and compares them with shapes known in
 * advance. Most inputs are straight edges between four corners in the plane z = 2, so a correct
 * patch has to stay in that plane and have those corners. The builders return null when boundaries
 * are too few or do not meet closely enough. Each test reads the result back into a fixture and
 * evaluates it with a reference surface, then drops the surface and its input curves separately.
 */
#include "nurbs/surfaces/boundary_surfaces.h"

#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"
#include "nurbs/core/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using BoundarySurfacesTest = nurbs_test::KernelTest;
using Point = std::array<double, 3>;

// Needs at least three values in p; a tolerance of 0 demands exact equality.
void expectPoint(const std::vector<double>& p, const Point& q, double tol)
{
  for (std::size_t x = 0; x < 3; ++x) EXPECT_NEAR(p[x], q[x], tol) << "coordinate " << x;
}

TEST_F(BoundarySurfacesTest, BilinearPatchTakesItsCornersInArgumentOrder)
{
  struct Case {
    const char* name;
    Point P00, P01, P10, P11;
    int stype;
  };
  // The expected type follows from the fourth corner. In the first case P01 + P10 - P00 = (4, 2,
  // 0) is P11, a parallelogram; in the second that sum is (3, 2, 1) and P11 differs but keeps z =
  // 1; in the third P11 leaves the plane z = 0.
  const Case cases[] = {
      {"parallelogram", {0, 0, 0}, {1, 2, 0}, {3, 0, 0}, {4, 2, 0}, NU_PLANE},
      {"planar quadrilateral", {0, 0, 1}, {0, 2, 1}, {3, 0, 1}, {5, 4, 1}, NU_PLNQUAD},
      {"twisted", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_surface* s = nu_srf_bilin(c.P00.data(), c.P01.data(), c.P10.data(), c.P11.data());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->mu, 1);
    EXPECT_EQ(s->mv, 1);
    EXPECT_EQ(s->dim, 3);
    EXPECT_EQ(s->ratu, 0);
    EXPECT_EQ(s->ratv, 0);
    EXPECT_EQ(s->stype, c.stype);
    const nurbs_test::SurfaceFixture f = nurbs_test::readBack(s);
    EXPECT_DOUBLE_EQ(f.umin(), 0.0);
    EXPECT_DOUBLE_EQ(f.umax(), 1.0);
    EXPECT_DOUBLE_EQ(f.vmin(), 0.0);
    EXPECT_DOUBLE_EQ(f.vmax(), 1.0);
    const nurbs_test::ReferenceSurface r(f);
    expectPoint(r.point(0, 0), c.P00, 0);
    // The second argument is the corner at the far end of v and the third the one at the far end
    // of u, so swapping them would transpose the patch.
    expectPoint(r.point(0, 1), c.P01, 0);
    expectPoint(r.point(1, 0), c.P10, 0);
    expectPoint(r.point(1, 1), c.P11, 0);
    nurbs_test::drop(s);
  }
}

// A straight 3-D boundary from a to b of degree m (evenly spaced points)
// over [t0, t1].
nu_spline* line(const Point& a, const Point& b, int m, double t0, double t1)
{
  // Evenly spaced control points make the curve run along the line at constant speed whatever its
  // degree, so edges of different degree still describe the same geometry. For m = 2 the points
  // are a, the midpoint and b. The degree must be at least 1 because it is a divisor below.
  nurbs_test::SplineFixture f{"line", m, 3, 0, nurbs_test::clampedKnots(m, {}, t0, t1), {}};
  for (int i = 0; i <= m; ++i)
    for (std::size_t x = 0; x < 3; ++x) f.points.push_back(a[x] + (b[x] - a[x]) * i / m);
  return nurbs_test::buildSpline(f);
}

// Corners of a planar (non-parallelogram) quadrilateral in z = 2.
const Point K0{0, 0, 2}, K1{4, 0, 2}, K2{5, 3, 2}, K3{-1, 2, 2};

// Samples a 5 by 5 grid for z = 2, then looks up each given corner among the four patch corners in
// any order. Two patch corners may coincide, which lets the same check serve a triangle with only
// three corners.
void expectPlanarPatchThrough(nu_surface* s, const std::vector<Point>& corners)
{
  const nurbs_test::SurfaceFixture f = nurbs_test::readBack(s);
  const nurbs_test::ReferenceSurface r(f);
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) EXPECT_NEAR(r.point(f.umin() + (f.umax() - f.umin()) * i / 4, f.vmin() + (f.vmax() - f.vmin()) * j / 4)[2], 2.0, 1e-12);
  // every given corner is a corner of the patch
  const std::vector<double> patch[4] = {r.point(f.umin(), f.vmin()), r.point(f.umax(), f.vmin()),
                                        r.point(f.umin(), f.vmax()), r.point(f.umax(), f.vmax())};
  for (const Point& k : corners) {
    double best = 1e9;
    for (const auto& p : patch) best = std::min(best, std::hypot(p[0] - k[0], p[1] - k[1], p[2] - k[2]));
    EXPECT_LT(best, 1e-12) << "corner " << k[0] << " " << k[1];
  }
}

TEST_F(BoundarySurfacesTest, CoonsPatchOfStraightBoundariesIsPlanarWithExactCornersInAnyOrder)
{
  struct Edge {
    Point a, b;
    int m;
  };
  struct Case {
    const char* name;
    std::array<Edge, 4> e;
  };
  // The cases vary the order, direction and degree of the edges. In the first the edge opposite
  // K0-K1 comes third, in the other two it comes second, so the builder has to find the pairs from
  // the end points and not from the argument positions.
  const Case cases[] = {
      {"loop order", {Edge{K0, K1, 1}, Edge{K1, K2, 1}, Edge{K3, K2, 1}, Edge{K0, K3, 1}}},
      {"shuffled and reversed", {Edge{K0, K1, 2}, Edge{K2, K3, 3}, Edge{K2, K1, 1}, Edge{K3, K0, 2}}},
      {"opposite edges second", {Edge{K1, K0, 3}, Edge{K3, K2, 1}, Edge{K1, K2, 2}, Edge{K3, K0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<nu_spline*, 4> b{};
    // Each curve also gets its own parameter range: [0, 1], [0.5, 2.5], [1, 4] and [1.5, 5.5].
    // Differing ranges and degrees must not disturb the result.
    for (int k = 0; k < 4; ++k) b[k] = line(c.e[k].a, c.e[k].b, c.e[k].m, 0.5 * k, 0.5 * k + 1 + k);
    nu_surface* s = nu_srf_4bs(b[0], b[1], b[2], b[3]);
    ASSERT_NE(s, nullptr);
    expectPlanarPatchThrough(s, {K0, K1, K2, K3});
    // the first boundary is the v-min edge running from its own start
    const nurbs_test::SurfaceFixture f = nurbs_test::readBack(s);
    const nurbs_test::ReferenceSurface r(f);
    const auto p = r.point(f.umin(), f.vmin());
    for (std::size_t x = 0; x < 3; ++x) EXPECT_NEAR(p[x], c.e[0].a[x], 1e-12);
    EXPECT_EQ(s->poleu, 0);
    EXPECT_EQ(s->polev, 0);
    nurbs_test::drop(s);
    for (nu_spline* bs : b) nurbs_test::drop(bs);
  }
}

TEST_F(BoundarySurfacesTest, ThreeBoundariesCollapseOneEdgeToAPole)
{
  nu_spline* a = line(K0, K1, 1, 0, 1);
  nu_spline* b = line(K1, K2, 2, 0, 2);
  // Runs from K0 to K2, against the sense of the loop a, b, so the triangle closes only if
  // directions are matched by the builder.
  nu_spline* c = line(K0, K2, 1, 0, 1);
  for (int missing = 0; missing < 4; ++missing) {
    SCOPED_TRACE(missing);
    std::array<nu_spline*, 4> args{};
    std::array<nu_spline*, 3> given{a, b, c};
    // g advances only when a curve is placed, so the three curves keep their order around the gap:
    // missing = 1 gives a, null, b, c.
    for (int k = 0, g = 0; k < 4; ++k) args[k] = k == missing ? nullptr : given[g++];
    nu_surface* s = nu_srf_4bs(args[0], args[1], args[2], args[3]);
    ASSERT_NE(s, nullptr);
    expectPlanarPatchThrough(s, {K0, K1, K2});
    EXPECT_NE(s->poleu + s->polev, 0);
    nurbs_test::drop(s);
  }
  // Two boundaries are not enough, even though these share the corner K0.
  EXPECT_EQ(nu_srf_4bs(a, nullptr, c, nullptr), nullptr);
  nurbs_test::drop(a);
  nurbs_test::drop(b);
  nurbs_test::drop(c);
}

// Regression: boundaries that do not close were paired over any distance
// and a surface was built anyway.
TEST_F(BoundarySurfacesTest, BoundariesThatDoNotCloseGiveNull)
{
  const double tol = 100.0 * NU_tol_dist;
  struct Case {
    const char* name;
    Point moved;
    bool closes;
  };
  // Only the end of the fourth boundary moves, opening a gap at K3. Gaps of 0.5 and 3 times tol
  // bracket the limit from both sides.
  const Case cases[] = {
      {"within tolerance", {K3[0] + 0.5 * tol, K3[1], K3[2]}, true},
      {"just beyond", {K3[0] + 3 * tol, K3[1], K3[2]}, false},
      {"far away", {200, 240, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<nu_spline*, 4> b{line(K0, K1, 1, 0, 1), line(K1, K2, 1, 0, 1), line(K3, K2, 1, 0, 1),
                                line(K0, c.moved, 1, 0, 1)};
    nu_surface* s = nu_srf_4bs(b[0], b[1], b[2], b[3]);
    EXPECT_EQ(s != nullptr, c.closes);
    nurbs_test::drop(s);
    for (nu_spline* bs : b) nurbs_test::drop(bs);
  }
}

TEST_F(BoundarySurfacesTest, TwoPairsRefuseACornerGapAboveTheDistanceTolerance)
{
  struct Case {
    const char* name;
    double gx, gy;
    bool built;
  };
  const Case cases[] = {{"closed", 0, 0, true},
                        {"gap inside", 0.3 * NU_tol_dist, 0, true},
                        {"gap above", 2 * NU_tol_dist, 0, false},
                        // 0.85 of the tolerance as a straight distance, 1.2 of it summed over the axes.
                        {"gap above only summed over the axes", 0.6 * NU_tol_dist, 0.6 * NU_tol_dist, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Moves the end of the second u curve while the second v curve still ends at K2, so the gap
    // opens at that corner alone. The limit is much tighter than for nu_srf_4bs, which accepts 50
    // times NU_tol_dist above.
    const Point K2moved{K2[0] + c.gx, K2[1] + c.gy, K2[2]};
    nu_spline* bu[2] = {line(K0, K1, 2, 0, 1), line(K3, K2moved, 2, 0, 1)};
    nu_spline* bv[2] = {line(K0, K3, 1, 0, 2), line(K1, K2, 1, 0, 2)};
    nu_surface* s = nu_srf_2bsu_2bsv(bu, bv);
    EXPECT_EQ(s != nullptr, c.built);
    if (s) {
      // K2 is left out because with a gap the two curves disagree about that corner.
      expectPlanarPatchThrough(s, {K0, K1, K3});
      const nurbs_test::SurfaceFixture f = nurbs_test::readBack(s);
      EXPECT_DOUBLE_EQ(f.vmax(), 2.0);
      EXPECT_EQ(s->mu, 2);
      EXPECT_EQ(s->mv, 1);
    }
    nurbs_test::drop(s);
    for (nu_spline* bs : {bu[0], bu[1], bv[0], bv[1]}) nurbs_test::drop(bs);
  }
  EXPECT_EQ(nu_srf_2bsu_2bsv(nullptr, nullptr), nullptr);
}

// A cubic spline over [a, b] through the given control points.
nu_spline* cubic(const std::vector<Point>& P, double a, double b)
{
  // With no interior knots a cubic has exactly four control points, so P must hold four. The curve
  // passes through the first and last of them only.
  nurbs_test::SplineFixture f{"cubic", 3, 3, 0, nurbs_test::clampedKnots(3, {}, a, b), {}};
  for (const Point& p : P) f.points.insert(f.points.end(), p.begin(), p.end());
  return nurbs_test::buildSpline(f);
}

TEST_F(BoundarySurfacesTest, BoundariesWithCrossDerivativesReproduceABicubic)
{
  // The two ranges have different lengths, 2 and 0.5, so the derivative scales below differ, su =
  // 1.5 and sv = 6, and mixing up the directions would show.
  const double ua = 0, ub = 2, va = 1, vb = 1.5;
  Point P[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) P[i][j] = {1.0 * i + 0.2 * j, 0.5 * j - 0.1 * i * i, std::sin(1.3 * i + 0.7 * j)};
  const nurbs_test::SurfaceFixture f = [&] {
    nurbs_test::SurfaceFixture s{"bicubic", 3, 3, 3, 0, 0, nurbs_test::clamped(3, {}, ua, ub), nurbs_test::clamped(3, {}, va, vb), {}};
    // The u index runs fastest in the fixture's point list, so j is the outer loop.
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) s.points.insert(s.points.end(), P[i][j].begin(), P[i][j].end());
    return s;
  }();
  // Edge rows and the rows one step inside, the derivative spline being the
  // edge plus the cross derivative 3 (inner - edge) / length.
  const auto row = [&](int j) { return std::vector<Point>{P[0][j], P[1][j], P[2][j], P[3][j]}; };
  const auto column = [&](int i) { return std::vector<Point>{P[i][0], P[i][1], P[i][2], P[i][3]}; };
  const auto shifted = [](const std::vector<Point>& edge, const std::vector<Point>& inner, double scale) {
    std::vector<Point> d = edge;
    for (std::size_t k = 0; k < d.size(); ++k)
      for (std::size_t x = 0; x < 3; ++x) d[k][x] += scale * (inner[k][x] - edge[k][x]);
    return d;
  };
  const double su = 3 / (ub - ua), sv = 3 / (vb - va);
  nu_spline* bs[4] = {cubic(row(0), ua, ub), cubic(column(3), va, vb), cubic(row(3), ua, ub), cubic(column(0), va, vb)};
  // Each entry belongs to the boundary at the same index: v-min, u-max, v-max, u-min. On the two
  // max edges the inner row lies before the edge, so the scale is negated to get the derivative
  // toward increasing parameter: -su * (P[2][j] - P[3][j]) equals su * (P[3][j] - P[2][j]).
  nu_spline* dbs[4] = {cubic(shifted(row(0), row(1), sv), ua, ub), cubic(shifted(column(3), column(2), -su), va, vb),
                       cubic(shifted(row(3), row(2), -sv), ua, ub), cubic(shifted(column(0), column(1), su), va, vb)};
  // Starts at a value that would fail the check below, so the call has to write the error itself.
  double err = -1;
  nu_surface* s = nu_srf_4bs_4dbs(bs, dbs, &err);
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(err, 0.0, 1e-10);
  nurbs_test::expectSameShape(f, s, ua, ub, va, vb, "bicubic");
  nurbs_test::drop(s);
  for (nu_spline* c : bs) nurbs_test::drop(c);
  for (nu_spline* c : dbs) nurbs_test::drop(c);
}

TEST_F(BoundarySurfacesTest, CornerPointsWithOneNormalGiveThePlanarPatch)
{
  const double* P[4] = {K0.data(), K1.data(), K2.data(), K3.data()};
  const Point up{0, 0, 1};
  // The same normal at all four corners is perpendicular to the plane of the points, so the
  // bicubic patch has no reason to leave z = 2.
  const double* N[4] = {up.data(), up.data(), up.data(), up.data()};
  // Preset to a value other than 0, so the check for 0 proves that the call sets it.
  int status = -7;
  nu_surface* s = nu_srf_cub_4p4n(P, N, &status);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(s->mu, 3);
  EXPECT_EQ(s->mv, 3);
  expectPlanarPatchThrough(s, {K0, K1, K2, K3});
  nurbs_test::drop(s);
}

}  // namespace
