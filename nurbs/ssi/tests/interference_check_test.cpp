#include "nurbs/ssi/interference_check.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/surface.h"
#include "nurbs/ssi/tests/analytic_pair_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using namespace analytic_pair_test;

using InterferenceCheckTest = nurbs_test::KernelTest;

const Vec X = {1, 0, 0}, Y = {0, 1, 0}, Z = {0, 0, 1};

struct Checked {
  int result, found, err;
  double uvA[2], uvB[2], wuvA[2], wuvB[2];
};

Checked check(const SurfaceFixture& fa, const SurfaceFixture& fb, int witness, double tol = 1e-6)
{
  nu_surface* A = nurbs_test::buildSurface(fa);
  nu_surface* B = nurbs_test::buildSurface(fb);
  Checked c{};
  c.found = c.err = -7;
  c.result = nu_xss_intf_chk(A, B, tol, witness, &c.found, c.uvA, c.uvB, witness ? c.wuvA : nullptr,
                             witness ? c.wuvB : nullptr, &c.err);
  nurbs_test::drop(A);
  nurbs_test::drop(B);
  return c;
}

Vec pointOf(const SurfaceFixture& f, const double* uv)
{
  const auto P = ReferenceSurface(f).point(uv[0], uv[1]);
  return {P[0], P[1], P[2]};
}

// The smallest distance of the two surfaces by dense sampling of A and
// the nearest-point oracle on B.
double closestDistance(const SurfaceFixture& a, const SurfaceFixture& b)
{
  double best = std::numeric_limits<double>::max();
  for (int i = 0; i <= 20; ++i)
    for (int j = 0; j <= 20; ++j) {
      const double uv[2] = {a.umin() + (a.umax() - a.umin()) * i / 20, a.vmin() + (a.vmax() - a.vmin()) * j / 20};
      best = std::min(best, distanceTo(b, pointOf(a, uv)));
    }
  return best;
}

SurfaceFixture wave(double z0)
{
  return nurbs_test::gridSurface("wave", 3, 3, nurbs_test::clamped(3, {0.7}, 0, 2), nurbs_test::clamped(3, {}, 0, 2),
                                 [=](int i, int j) {
                                   const double x = 2.0 * i / 3, y = 2.0 * j / 2;
                                   return std::array<double, 3>{x, y, z0 + 0.3 * std::sin(2 * x + y)};
                                 });
}

// Surfaces that cross: 1 in both modes, and the point reported lies on
// both surfaces.
TEST_F(InterferenceCheckTest, CrossingSurfacesIntersect)
{
  struct Row {
    std::string name;
    SurfaceFixture a, b;
  };
  const std::vector<Row> rows = {
      {"crossing planes", squareAt({0, 0, 0}, X, Y), squareAt({0.3, 0.2, 0}, Y, Z)},
      {"plane through a cylinder", squareAt({0, 0, 1}, unit({1, 0, 0.3}), Y, 3), cylinderAt({0, 0, 0}, Z, 1, 2)},
      {"free-form patches", wave(0), nurbs_test::gridSurface("tilted", 1, 1, {0, 2}, {0, 2}, [](int i, int j) {
         return std::array<double, 3>{2.0 * i, 2.0 * j, 0.4 * i - 0.2};
       })},
  };
  for (const Row& row : rows)
    for (const int witness : {0, 1}) {
      SCOPED_TRACE(row.name + (witness ? " (witness)" : ""));
      const Checked c = check(row.a, row.b, witness);
      EXPECT_EQ(c.result, 1);
      EXPECT_EQ(c.err, 0);
      EXPECT_LT(length(minus(pointOf(row.a, c.uvA), pointOf(row.b, c.uvB))), 1e-5);
    }
}

// Surfaces that do not meet, with boxes apart and with boxes that
// overlap: 0, and in witness mode a pair of points of the two surfaces no
// farther apart than the first pass from the middle of A, and never
// closer than the surfaces' smallest distance. Where the first pass from
// A's middle already gives the closest pair (parallel planes, B shifted
// along them), the witness is A's middle and the point of B facing it.
TEST_F(InterferenceCheckTest, DisjointSurfacesGiveTheirClosestPair)
{
  struct Row {
    std::string name;
    SurfaceFixture a, b;
    bool settledAtAsMiddle = false;
  };
  const std::vector<Row> rows = {
      {"boxes apart", wave(0), wave(3)},
      {"sphere inside a cylinder", sphereAt({0, 0, 1}, 0.5), cylinderAt({0, 0, 0}, Z, 1, 2)},
      {"parallel planes", squareAt({0, 0, 0}, X, Y), squareAt({0.2, 0, 0.001}, X, Y), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Checked yesNo = check(row.a, row.b, 0);
    EXPECT_EQ(yesNo.result, 0);
    EXPECT_EQ(yesNo.found, 0);
    const Checked c = check(row.a, row.b, 1);
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(c.err, 0);
    ASSERT_EQ(c.found, 1);
    const double d = length(minus(pointOf(row.a, c.wuvA), pointOf(row.b, c.wuvB)));
    const double middle[2] = {0.5 * (row.a.umin() + row.a.umax()), 0.5 * (row.a.vmin() + row.a.vmax())};
    EXPECT_LE(d, distanceTo(row.b, pointOf(row.a, middle)) + 1e-9);
    EXPECT_GE(d, closestDistance(row.a, row.b) - 1e-6);
    if (row.settledAtAsMiddle) {
      EXPECT_NEAR(c.wuvA[0], middle[0], 1e-9);
      EXPECT_NEAR(c.wuvA[1], middle[1], 1e-9);
      const Vec facing = pointOf(row.a, middle);
      EXPECT_LT(length(minus(pointOf(row.b, c.wuvB), {facing[0], facing[1], facing[2] + 0.001})), 1e-9);
    }
  }
}

// A sphere resting on a plane touches it without crossing: they meet.
TEST_F(InterferenceCheckTest, ASphereTouchingAPlaneIntersects)
{
  const SurfaceFixture plane = squareAt({0.1, 0.2, 0}, X, Y, 2), sphere = sphereAt({0, 0, 1}, 1, 1, X);
  for (const int witness : {0, 1}) {
    SCOPED_TRACE(witness);
    const Checked c = check(plane, sphere, witness);
    EXPECT_EQ(c.result, 1);
    EXPECT_EQ(c.err, 0);
  }
}

TEST_F(InterferenceCheckTest, MissingSurfacesFail)
{
  int found = -7, err = -7;
  double uv[4];
  EXPECT_EQ(nu_xss_intf_chk(nullptr, nullptr, 1e-6, 0, &found, uv, uv + 2, nullptr, nullptr, &err), -1);
  EXPECT_EQ(found, 0);
}

}  // namespace
