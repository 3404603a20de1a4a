#include "nurbs/ssi/cone_quadric_curves.h"
#include "nurbs/ssi/sphere_cone_curves.h"

#include "nurbs/ssi/tests/ruled_pair_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace ruled_pair_test;
using QuadricConeTest = nurbs_test::KernelTest;

// The catalogue sphere scaled to radius r about centre.
SurfaceFixture sphereAt(const Vec& centre, double r)
{
  return moved(nurbs_test::sphere(), [&](const Vec& p) {
    return Vec{centre[0] + r * p[0], centre[1] + r * p[1], centre[2] + r * p[2]};
  });
}

// A cone of slope 0.2 along the x axis at height z: apex at x = -3, the
// patch from x = -2 (radius 0.2) to x = 2 (radius 1).
SurfaceFixture thinConeAlongX(double z)
{
  return moved(cone(1, 5), [&](const Vec& p) { return Vec{p[2] - 3, 0.2 * p[0], z + 0.2 * p[1]}; });
}

// The catalogue cone turned about the x axis by angle (apex kept at the
// origin).
SurfaceFixture turnedCone(double angle, double z1)
{
  const double c = std::cos(angle), s = std::sin(angle);
  return moved(cone(0, z1), [&](const Vec& p) { return Vec{p[0], c * p[1] - s * p[2], s * p[1] + c * p[2]}; });
}

SurfaceFixture scaledBy(SurfaceFixture f, double k)
{
  return moved(std::move(f), [&](const Vec& p) { return Vec{k * p[0], k * p[1], k * p[2]}; });
}

int coneCone(nu_xss_3d_header* h, int* err) { return nu_x_cne_cne(h, err); }
int cylinderFirstCone(nu_xss_3d_header* h, int* err) { return nu_x_cyl_cne(h, 0, err); }
int coneFirstCylinder(nu_xss_3d_header* h, int* err) { return nu_x_cyl_cne(h, 1, err); }
int sphereFirstCone(nu_xss_3d_header* h, int* err) { return nu_x_sph_cne(h, 0, err); }
int coneFirstSphere(nu_xss_3d_header* h, int* err) { return nu_x_sph_cne(h, 1, err); }

struct PairCase {
  std::string name;
  SurfaceFixture a, b;
  int (*solve)(nu_xss_3d_header*, int*);
};

constexpr double kFtol = 1e-5;

TEST_F(QuadricConeTest, QuarticIntersectionsLieOnBothPatches)
{
  const SurfaceFixture bigCone = scaledBy(cone(0, 1), 2);
  const SurfaceFixture cyl = cylinder(1, 2);
  const std::vector<PairCase> cases = {
      {"thin cone through a cone (parametrised thin cone)", thinConeAlongX(1.2), bigCone, coneCone},
      {"thin cone through a cone (parametrised big cone)", bigCone, thinConeAlongX(1.2), coneCone},
      {"thin cone through a cylinder", cyl, thinConeAlongX(1), cylinderFirstCone},
      {"thin cone through a cylinder, cone first", thinConeAlongX(1), cyl, coneFirstCylinder},
      {"sphere through the side of a cone", sphereAt({1, 0, 1.2}, 0.5), bigCone, sphereFirstCone},
      {"sphere through the side of a cone, cone first", bigCone, sphereAt({1, 0, 1.2}, 0.5), coneFirstSphere},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SolveResult r = runSolve(c.a, c.b, c.solve, kFtol);
    ASSERT_EQ(r.handled, 1);
    EXPECT_EQ(r.err, 0);
    ASSERT_EQ(r.curves, 1);
    ASSERT_FALSE(r.splines.empty());
    for (const OutputSpline& s : r.splines) EXPECT_GT(dist(s.start(), s.samples[s.samples.size() / 2]), 1e-4);
    // Pieces of the two branches meeting at a branch point share their end
    // there: no point is left over as an isolated one.
    EXPECT_TRUE(r.points.empty());
    expectOnBoth(r, c.a, c.b, 2 * kFtol);
  }
}

TEST_F(QuadricConeTest, ASphereThroughTheApexOfAFullConeFitsOnlyTheLoopOffTheApex)
{
  // |centre| = R: the sphere holds the apex; on the cone r = z it meets
  // z = 0.6 + 0.3 cos(phi), a loop away from the apex, and the apex.
  const SurfaceFixture sph = sphereAt({0.3, 0, 0.6}, std::sqrt(0.45));
  const SurfaceFixture cn = cone(0, 1);
  const SolveResult r = runSolve(cn, sph, coneFirstSphere, kFtol);
  ASSERT_EQ(r.handled, 1);
  ASSERT_FALSE(r.splines.empty());
  for (const OutputSpline& s : r.splines)
    for (const Vec& P : s.samples) {
      EXPECT_GT(P[2], 0.3 - 1e-5);
      const double phi = std::atan2(P[1], P[0]);
      EXPECT_NEAR(P[2], 0.6 + 0.3 * std::cos(phi), 2 * kFtol);
    }
  ASSERT_EQ(r.points.size(), 1u);
  EXPECT_LT(dist(r.points[0], {0, 0, 0}), 1e-7);
  expectOnBoth(r, cn, sph, 2 * kFtol);
}

TEST_F(QuadricConeTest, ConesWithACommonApexCutTheirCommonGenerators)
{
  // The same 45° cone turned by 30°: two common generators from the apex
  // to the end circles (equal slant lengths: both circles at once).
  const SurfaceFixture a = cone(0, 1), b = turnedCone(M_PI / 6, 1);
  const SolveResult r = runSolve(a, b, coneCone);
  ASSERT_EQ(r.handled, 1);
  ASSERT_EQ(r.splines.size(), 2u);
  for (const OutputSpline& s : r.splines) {
    EXPECT_EQ(s.degree, 1);
    EXPECT_NEAR(dist(s.start(), s.end()), std::sqrt(2.0), 1e-6);
    EXPECT_LT(std::min(dist(s.start(), {0, 0, 0}), dist(s.end(), {0, 0, 0})), 1e-7);
  }
  expectOnBoth(r, a, b, 1e-7);
  // Turned a quarter turn the cones share the apex only.
  const SolveResult apart = runSolve(a, turnedCone(M_PI, 1), coneCone);
  EXPECT_EQ(apart.handled, 1);
  EXPECT_EQ(apart.curves, 0);
}

TEST_F(QuadricConeTest, ConesSharingAGeneratorCutTheSharedSegment)
{
  // The catalogue cone and its copy moved by half a generator along the
  // generator at 20° (off every knot line): the cones touch along it only.
  const double c = std::cos(M_PI / 9), s = std::sin(M_PI / 9);
  const SurfaceFixture a = moved(cone(0, 1), [&](const Vec& p) { return Vec{c * p[0] - s * p[1], s * p[0] + c * p[1], p[2]}; });
  const SurfaceFixture b = moved(a, [&](const Vec& p) { return Vec{p[0] + 0.5 * c, p[1] + 0.5 * s, p[2] + 0.5}; });
  const SolveResult r = runSolve(a, b, coneCone);
  ASSERT_EQ(r.handled, 1);
  ASSERT_EQ(r.splines.size(), 1u);
  const OutputSpline& line = r.splines[0];
  EXPECT_EQ(line.degree, 1);
  // From b's apex to a's end circle.
  const Vec lo = {0.5 * c, 0.5 * s, 0.5}, hi = {c, s, 1};
  EXPECT_LT(std::min(dist(line.start(), lo) + dist(line.end(), hi), dist(line.start(), hi) + dist(line.end(), lo)), 1e-6);
  EXPECT_TRUE(r.points.empty());
}

TEST_F(QuadricConeTest, OnlyTheRightSurfaceTypesAreHandled)
{
  const SurfaceFixture cn = cone(0, 1), cyl = cylinder(1, 2), sph = sphereAt({1, 0, 1}, 0.5);
  const std::vector<PairCase> cases = {
      {"untyped cone", untyped(cn), thinConeAlongX(0.5), coneCone},
      {"cylinder for a cone", cyl, cn, coneCone},
      {"cone for the cylinder", cn, thinConeAlongX(1), cylinderFirstCone},
      {"untyped sphere", untyped(sph), cn, sphereFirstCone},
      {"cylinder for the sphere", cyl, cn, sphereFirstCone},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SolveResult r = runSolve(c.a, c.b, c.solve);
    EXPECT_EQ(r.handled, 0);
    EXPECT_EQ(r.curves, 0);
  }
}

// Frame contexts filled by hand, as the brep's face pairs fill them.
nu_qq_pcrv_dat coneContext(bool cylinderPartner)
{
  nu_qq_pcrv_dat c{};
  c.kF = cylinderPartner ? 1.0 : -0.8;
  c.kP = -0.4;
  const double e[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i) c.X[i] = e[0][i], c.Y[i] = e[1][i], c.Z[i] = e[2][i], c.O[i] = 0.1 * i;
  // A grazes the partner: its axis misses it, so the loops hold
  // branch points.
  const double a[3] = {-2.5, 1.6, cylinderPartner ? 1.0 : -1.5};
  const double w[3] = {-1, 0.1, 0.15};
  const double l = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
  for (int i = 0; i < 3; ++i) c.a[i] = a[i], c.w[i] = w[i] / l;
  // u, v: a right-handed completion of w.
  const double v[3] = {0.1 * c.w[0] + c.w[1], -c.w[0] + 0.1 * c.w[1], 0};  // not unit, fixed below
  const double lv = std::sqrt(v[0] * v[0] + v[1] * v[1]);
  for (int i = 0; i < 3; ++i) c.v[i] = v[i] / lv;
  c.v[2] = 0;
  c.u[0] = c.v[1] * c.w[2] - c.v[2] * c.w[1];
  c.u[1] = c.v[2] * c.w[0] - c.v[0] * c.w[2];
  c.u[2] = c.v[0] * c.w[1] - c.v[1] * c.w[0];
  c.sign = 1;
  return c;
}

nu_sc_pcrv_dat sphereContext()
{
  nu_sc_pcrv_dat c{};
  c.c[0] = 0.6, c.c[1] = 0.3, c.c[2] = -1.2;
  c.R = 0.7;
  c.k = -0.9;
  c.X[0] = 1, c.Y[1] = 1, c.Z[2] = 1;
  c.O[0] = 0.5;
  c.sign = 1;
  return c;
}

using PointFn = std::function<int(double, double*, int)>;

struct TangentCase {
  std::string name;
  PointFn Q, dQ;
};

TEST(QuadricConeTangents, MatchTheDerivativeOfThePointOnBothBranches)
{
  nu_qq_pcrv_dat cc = coneContext(false), yc = coneContext(true);
  nu_sc_pcrv_dat sc = sphereContext();
  const std::vector<TangentCase> cases = {
      {"cone/cone", [&](double t, double* P, int s) { return nu_cne_cne_pcrv_Q(t, &cc, P, s); },
       [&](double t, double* T, int s) { return nu_cne_cne_pcrv_dQ(t, &cc, T, s); }},
      {"cylinder/cone", [&](double t, double* P, int s) { return nu_cyl_cne_pcrv_Q(t, &yc, P, s); },
       [&](double t, double* T, int s) { return nu_cyl_cne_pcrv_dQ(t, &yc, T, s); }},
      {"sphere/cone", [&](double t, double* P, int s) { return nu_sph_cne_pcrv_Q(t, &sc, P, s); },
       [&](double t, double* T, int s) { return nu_sph_cne_pcrv_dQ(t, &sc, T, s); }},
  };
  for (const TangentCase& c : cases) {
    SCOPED_TRACE(c.name);
    int checked = 0;
    for (int sign : {1, -1})
      for (int i = 0; i < 64; ++i) {
        const double t = 0.05 + i * 0.098, h = 1e-6;
        double P0[3], P1[3], T[3];
        if (!c.Q(t - h, P0, sign) || !c.Q(t + h, P1, sign)) continue;
        ASSERT_EQ(c.dQ(t, T, sign), 1) << t;
        Vec d = {P1[0] - P0[0], P1[1] - P0[1], P1[2] - P0[2]};
        const double l = std::sqrt(dot(d, d));
        if (l < 1e-9) continue;
        for (double& x : d) x /= l;
        EXPECT_NEAR(dot(d, {T[0], T[1], T[2]}), 1.0, 1e-5) << "sign " << sign << " at " << t;
        ++checked;
      }
    EXPECT_GT(checked, 20);
  }
}

TEST(QuadricConeBranches, MeetWhereTheBranchAnglesSay)
{
  nu_qq_pcrv_dat cc = coneContext(false), yc = coneContext(true);
  nu_sc_pcrv_dat sc = sphereContext();
  const struct {
    std::string name;
    std::function<void(double*, int*)> bnd;
    PointFn Q;
  } cases[] = {
      {"cone/cone", [&](double* a, int* n) { nu_cne_cne_bnd(&cc, a, n); },
       [&](double t, double* P, int s) { return nu_cne_cne_pcrv_Q(t, &cc, P, s); }},
      {"cylinder/cone", [&](double* a, int* n) { nu_cyl_cne_bnd(&yc, a, n); },
       [&](double t, double* P, int s) { return nu_cyl_cne_pcrv_Q(t, &yc, P, s); }},
      {"sphere/cone", [&](double* a, int* n) { nu_sph_cne_bnd(&sc, a, n); },
       [&](double t, double* P, int s) { return nu_sph_cne_pcrv_Q(t, &sc, P, s); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double angle[9] = {42, 0, 0, 0, 0, 0, 0, 0, 0};
    int n = 1;
    c.bnd(angle, &n);
    EXPECT_EQ(angle[0], 42);
    ASSERT_GE(n, 3) << "two branch points expected";
    for (int i = 1; i < n; ++i) {
      double Pp[3], Pm[3];
      ASSERT_TRUE(c.Q(angle[i], Pp, 1) && c.Q(angle[i], Pm, -1)) << angle[i];
      EXPECT_LT(dist({Pp[0], Pp[1], Pp[2]}, {Pm[0], Pm[1], Pm[2]}), 1e-3) << angle[i];
      // Just beside it one side has two points, the other none.
      double X[3];
      const int before = c.Q(angle[i] - 1e-3, X, 1), after = c.Q(angle[i] + 1e-3, X, 1);
      EXPECT_NE(before, after) << angle[i];
    }
  }
}

TEST(QuadricConeTouching, NeedsMeetingAxesTheApexOnTheCylinderAndTheHalfAngle)
{
  // Cylinder about z, radius 1; a 45° cone with its apex at (1, 0, 0)
  // whose axis meets the z axis.
  const double base[3] = {0, 0, -5}, z[3] = {0, 0, 1};
  const double s45 = std::sqrt(0.5);
  const struct {
    std::string name;
    Vec apex, axis;
    double sinAlpha;
    int expected;
  } cases[] = {
      {"touching", {1, 0, 0}, {-s45, 0, s45}, s45, 1},
      {"apex off the cylinder", {1.5, 0, 0}, {-s45, 0, s45}, s45, 0},
      {"other half-angle", {1, 0, 0}, {-s45, 0, s45}, 0.5, 0},
      {"axes apart", {1, 0, 0}, {0, s45, s45}, s45, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nu_cyl_cne_case(c.apex.data(), c.axis.data(), base, z, 1.0, c.sinAlpha), c.expected);
  }
}

}  // namespace
