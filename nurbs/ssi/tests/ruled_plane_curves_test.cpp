#include "nurbs/ssi/ruled_plane_curves.h"

#include "nurbs/ssi/tests/ruled_pair_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace ruled_pair_test;
using RuledPlaneTest = nurbs_test::KernelTest;

int cylinderFirst(nu_xss_3d_header* h, int* err) { return nu_x_cyl_pln(h, 0, err); }
int planeFirstCylinder(nu_xss_3d_header* h, int* err) { return nu_x_cyl_pln(h, 1, err); }
int coneFirst(nu_xss_3d_header* h, int* err) { return nu_x_cne_pln(h, 0, err); }

// A plane patch of side 8 centred at c, spanned by the unit vectors a, b.
SurfaceFixture square(const Vec& c, const Vec& a, const Vec& b)
{
  return plane({c[0] - 4 * a[0] - 4 * b[0], c[1] - 4 * a[1] - 4 * b[1], c[2] - 4 * a[2] - 4 * b[2]},
               {8 * a[0], 8 * a[1], 8 * a[2]}, {8 * b[0], 8 * b[1], 8 * b[2]});
}

Vec unit(const Vec& v)
{
  const double l = std::sqrt(dot(v, v));
  return {v[0] / l, v[1] / l, v[2] / l};
}

TEST_F(RuledPlaneTest, AnObliquePlaneCutsACylinderInOneClosedLoopOfExactConicArcs)
{
  const SurfaceFixture cyl = cylinder(1, 2);
  // z = 1 + 0.3 x: the ellipse stays between the end circles.
  const SurfaceFixture pl = square({0, 0, 1}, unit({1, 0, 0.3}), {0, 1, 0});
  for (auto solve : {cylinderFirst, planeFirstCylinder}) {
    const SolveResult r = solve == cylinderFirst ? runSolve(cyl, pl, solve) : runSolve(pl, cyl, solve);
    ASSERT_EQ(r.handled, 1);
    EXPECT_EQ(r.err, 0);
    ASSERT_EQ(r.curves, 1);
    // Breaks at the cylinder's four generator knot lines, the last arc
    // wrapping round to the first.
    ASSERT_GE(r.splines.size(), 4u);
    for (std::size_t i = 0; i < r.splines.size(); ++i) {
      EXPECT_EQ(r.splines[i].degree, 2);
      EXPECT_NE(r.splines[i].rat, 0);
      EXPECT_LT(dist(r.splines[i].end(), r.splines[(i + 1) % r.splines.size()].start()), 1e-9) << i;
    }
    EXPECT_TRUE(r.points.empty());
    // Exact arcs: far inside the fitting tolerance.
    expectOnBoth(r, cyl, pl, 1e-9);
  }
}

TEST_F(RuledPlaneTest, PlanesParallelToTheAxisCutGeneratorSegments)
{
  const SurfaceFixture cyl = cylinder(1, 2);
  const struct {
    std::string name;
    double x;
    std::size_t lines;
  } cases[] = {{"secant plane", 0.5, 2}, {"plane beside the cylinder", 1.5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SurfaceFixture pl = square({c.x, 0, 1}, {0, 1, 0}, {0, 0, 1});
    const SolveResult r = runSolve(cyl, pl, cylinderFirst);
    ASSERT_EQ(r.handled, 1);
    ASSERT_EQ(r.splines.size(), c.lines);
    for (const OutputSpline& s : r.splines) {
      EXPECT_EQ(s.degree, 1);
      // The whole generator: from one end circle to the other.
      EXPECT_NEAR(dist(s.start(), s.end()), 2.0, 1e-7);
      EXPECT_NEAR(s.start()[0], c.x, 1e-7);
    }
    expectOnBoth(r, cyl, pl, 1e-7);
  }
}

TEST_F(RuledPlaneTest, APlanePatchThatCoversPartOfTheLoopKeepsTheArcsOnIt)
{
  const SurfaceFixture cyl = cylinder(1, 2);
  // The oblique plane of the loop test, cut off at x = 0.2: only the arcs
  // with x below it remain, ending on the plane's edge.
  const Vec a = unit({1, 0, 0.3});
  const SurfaceFixture pl = plane({-2 * a[0], -2, 1 - 2 * a[2]}, {2.2 * a[0], 0, 2.2 * a[2]}, {0, 4, 0});
  const SolveResult r = runSolve(cyl, pl, cylinderFirst);
  ASSERT_EQ(r.handled, 1);
  ASSERT_FALSE(r.splines.empty());
  for (const OutputSpline& s : r.splines)
    for (const Vec& P : s.samples) EXPECT_LT(P[0], 0.2 + 1e-7);
  expectOnBoth(r, cyl, pl, 1e-9);
}

TEST_F(RuledPlaneTest, OnlyATypedPlaneWithACylinderOrConeIsHandled)
{
  const SurfaceFixture cyl = cylinder(1, 2);
  const SurfaceFixture pl = square({0, 0, 1}, unit({1, 0, 0.3}), {0, 1, 0});
  SurfaceFixture quad = pl;
  quad.stype = 21;
  const struct {
    std::string name;
    SurfaceFixture a, b;
  } cases[] = {{"untyped cylinder", untyped(cyl), pl},
               {"untyped plane", cyl, untyped(pl)},
               {"plane quad", cyl, quad},
               {"plane for the cylinder", pl, pl},
               {"cone for the cylinder", cone(0, 1), pl}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SolveResult r = runSolve(c.a, c.b, cylinderFirst);
    EXPECT_EQ(r.handled, 0);
    EXPECT_EQ(r.curves, 0);
  }
}

TEST_F(RuledPlaneTest, PlanesThroughTheApexCutGeneratorSegmentsEndingThere)
{
  // x = cos 30° z holds the generators at +-30° from the x axis.
  const double c30 = std::cos(M_PI / 6);
  const SurfaceFixture pl = square({0, 0, 0}, unit({c30, 0, 1}), {0, 1, 0});
  const struct {
    std::string name;
    SurfaceFixture cone;
    double z0;
  } cases[] = {{"cone ending in its apex", cone(0, 1), 0.0}, {"frustum", cone(0.5, 1), 0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SolveResult r = runSolve(c.cone, pl, coneFirst);
    ASSERT_EQ(r.handled, 1);
    ASSERT_EQ(r.splines.size(), 2u);
    for (const OutputSpline& s : r.splines) {
      EXPECT_EQ(s.degree, 1);
      // Along a generator from the small end (or apex) to the large end.
      const double zs = std::min(s.start()[2], s.end()[2]), ze = std::max(s.start()[2], s.end()[2]);
      EXPECT_NEAR(zs, c.z0, 1e-7);
      EXPECT_NEAR(ze, 1.0, 1e-7);
    }
    EXPECT_TRUE(r.points.empty());
    expectOnBoth(r, c.cone, pl, 1e-7);
  }
}

TEST_F(RuledPlaneTest, AnObliquePlaneCutsAConeInExactConicArcs)
{
  const SurfaceFixture cn = cone(0, 1);
  const struct {
    std::string name;
    SurfaceFixture plane;
  } cases[] = {{"ellipse", square({0, 0, 0.6}, unit({1, 0, 0.2}), {0, 1, 0})},
               {"ellipse leaving the cone at its large end", square({0, 0, 0.8}, unit({1, 0, 0.5}), {0, 1, 0})},
               {"hyperbola", square({0.3, 0, 0}, {0, 1, 0}, {0, 0, 1})}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SolveResult r = runSolve(cn, c.plane, coneFirst);
    ASSERT_EQ(r.handled, 1);
    ASSERT_FALSE(r.splines.empty());
    for (const OutputSpline& s : r.splines) EXPECT_EQ(s.degree, 2);
    expectOnBoth(r, cn, c.plane, 1e-9);
  }
}

}  // namespace
