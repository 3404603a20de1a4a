#include "nurbs/ssi/singular_branch_points.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/surface.h"
#include "nurbs/ssi/tests/crossing_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace crossing_test;
using SingularBranchPointTest = nurbs_test::KernelTest;

// The cone x^2 + y^2 = z^2, 0 <= z <= 1, apex at the origin on its v = 0
// edge; its normal Su x Sv points along (x, y, -z).
Vec coneNormal(const Vec& p) { return {p[0], p[1], -p[2]}; }

// The cone y^2 + z^2 = 3 x^2 about the x axis (the z-axis cone of slope
// sqrt 3 with its coordinates turned x -> y -> z -> x), apex on v = 0;
// its normal points along (-3x, y, z).
SurfaceFixture wideConeAboutX()
{
  SurfaceFixture f = nurbs_test::revolution("wide cone about x", 1, {0, 1}, {{0, 0, 1}, {std::sqrt(3.0), 1, 1}});
  for (std::size_t k = 0; k + 3 < f.points.size(); k += 4) {
    const double x = f.points[k], y = f.points[k + 1], z = f.points[k + 2];
    f.points[k] = z, f.points[k + 1] = x, f.points[k + 2] = y;
  }
  f.polev = 1;
  f.stype = 3;
  return f;
}
Vec wideConeNormal(const Vec& p) { return {-3 * p[0], p[1], p[2]}; }

// The plane z = 2x through the apex; normal along (-2, 0, 1). It meets the
// cone in the lines (1, +-sqrt 3, 2) t.
SurfaceFixture apexPlane() { return slopedPlane(0.3, 0.4, 0.6, 2.0); }
Vec planeNormal(const Vec&) { return {-2, 0, 1}; }

Vec unit(Vec v)
{
  const double n = norm(v);
  for (double& x : v) x /= n;
  return v;
}

struct Geometry {
  std::function<Vec(const Vec&)> normalA, normalB;
  std::vector<Vec> lines;  // unit directions of the intersection leaving the apex
};

// Each point sits at the apex, runs along one of the lines, and follows
// the data points' sense: dV along NB x NA, s_e_i -2 where that leads away
// from the apex (the curve starts there) and 2 where it leads in.
void expectBranches(const nu_xssd* ring, const Geometry& g)
{
  ASSERT_NE(ring, nullptr);
  std::vector<bool> seen(g.lines.size(), false);
  const nu_xssd* x = ring;
  do {
    const Vec dV = {x->dV[0], x->dV[1], x->dV[2]};
    EXPECT_NEAR(norm(dV), 1.0, 1e-9);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(x->V[k], 0.0, 1e-9);
    std::size_t line = g.lines.size();
    for (std::size_t k = 0; k < g.lines.size(); ++k)
      if (std::fabs(std::fabs(dot(dV, g.lines[k])) - 1) < 1e-6) line = k;
    ASSERT_LT(line, g.lines.size()) << "a direction off the intersection";
    EXPECT_FALSE(seen[line]) << "one point per branch";
    seen[line] = true;
    const Vec Q = {0.5 * g.lines[line][0], 0.5 * g.lines[line][1], 0.5 * g.lines[line][2]};
    const Vec sense = unit(cross(unit(g.normalB(Q)), unit(g.normalA(Q))));
    EXPECT_NEAR(dot(dV, sense), 1.0, 1e-6);
    EXPECT_EQ(x->s_e_i, dot(dV, g.lines[line]) > 0 ? -2 : 2);
    EXPECT_EQ(x->V_id, 9);
    EXPECT_EQ(x->ss_tan, 0);
    x = x->next;
  } while (x != ring);
  for (bool s : seen) EXPECT_TRUE(s) << "every branch";
}

// The parameter direction maps onto dV on the surface (reference
// partials), and the datum's span holds its parameters.
void expectDatum(const SurfaceFixture& f, const nu_xss_pdat& d, const double* dV)
{
  ASSERT_NE(d.node, nullptr);
  EXPECT_GE(d.pV[0], *d.node->u - 1e-12);
  EXPECT_LE(d.pV[0], *d.node->unext->u + 1e-12);
  EXPECT_GE(d.pV[1], *d.node->v - 1e-12);
  EXPECT_LE(d.pV[1], *d.node->vnext->v + 1e-12);
  if (d.sing) return;  // no tangent plane at the pole
  const Local l = reference(f, d.pV[0], d.pV[1]);
  Vec image{};
  for (std::size_t k = 0; k < 3; ++k) image[k] = d.dpV[0] * l.Su[k] + d.dpV[1] * l.Sv[k];
  EXPECT_NEAR(dot(unit(image), {dV[0], dV[1], dV[2]}), 1.0, 1e-6);
}

TEST_F(SingularBranchPointTest, ARegularSurfaceThroughAPoleGivesOnePointPerBranch)
{
  const double r3 = std::sqrt(3.0);
  const std::vector<Vec> lines = {unit({1, r3, 2}), unit({1, -r3, 2})};
  const auto planeUV = slopedPlaneUV(0.3, 0.4, 0, 0);
  const struct {
    std::string name;
    int which;  // 1: A is the cone
  } cases[] = {{"A singular", 1}, {"B singular", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SurfaceFixture cone = nurbs_test::cone();
    SurfacePair p(c.which == 1 ? cone : apexPlane(), c.which == 1 ? apexPlane() : cone);
    const SurfaceFixture &fa = p.fa, &fb = p.fb;
    nu_surface *A = p.A, *B = p.B;
    nu_surface* R = c.which == 1 ? B : A;
    nu_xssd* ring = nu_bld_xssd_sing1(c.which, A, B, span(R, 0, 0), 0, planeUV.data(), nullptr, 9);
    Geometry g{c.which == 1 ? std::function<Vec(const Vec&)>(coneNormal) : planeNormal,
               c.which == 1 ? std::function<Vec(const Vec&)>(planeNormal) : coneNormal, lines};
    expectBranches(ring, g);
    for (const nu_xssd* x = ring; x; x = x->next == ring ? nullptr : x->next) {
      const nu_xss_pdat& onCone = c.which == 1 ? x->pdA : x->pdB;
      const nu_xss_pdat& onPlane = c.which == 1 ? x->pdB : x->pdA;
      EXPECT_EQ(onCone.sing, 1);
      EXPECT_EQ(onPlane.sing, 0);
      EXPECT_NEAR(onCone.pV[1], 0.0, 1e-12) << "on the apex edge";
      // The cone's generator at that u is the branch's line.
      const Local along = reference(cone, onCone.pV[0], 0.5);
      EXPECT_NEAR(along.P[2], 2 * along.P[0], 1e-6);
      EXPECT_EQ(onPlane.node, span(R, 0, 0));
      EXPECT_EQ(onPlane.pV[0], planeUV[0]);
      EXPECT_EQ(onPlane.pV[1], planeUV[1]);
      expectDatum(fa, x->pdA, x->dV);
      expectDatum(fb, x->pdB, x->dV);
    }
    nu_db_xssdl(&ring);
  }
}

TEST_F(SingularBranchPointTest, APointSingularOnBothSurfacesIsMarkedSingularOnBoth)
{
  // Two cones sharing their apex meet in the lines (1, +-1, sqrt 2) t.
  SurfacePair p(nurbs_test::cone(), wideConeAboutX());
  nu_xssd* ring = nu_bld_xssd_singAB(p.A, p.B, 0, 0, nullptr, 9);
  const double r2 = std::sqrt(2.0);
  expectBranches(ring, Geometry{coneNormal, wideConeNormal, {unit({1, 1, r2}), unit({1, -1, r2})}});
  for (const nu_xssd* x = ring; x; x = x->next == ring ? nullptr : x->next) {
    EXPECT_EQ(x->pdA.sing, 1);
    EXPECT_EQ(x->pdB.sing, 1) << "the pole of B is singular as well";
    EXPECT_NEAR(x->pdA.pV[1], 0.0, 1e-12);
    EXPECT_NEAR(x->pdB.pV[1], 0.0, 1e-12);
    expectDatum(p.fa, x->pdA, x->dV);
    expectDatum(p.fb, x->pdB, x->dV);
  }
  nu_db_xssdl(&ring);
}

TEST_F(SingularBranchPointTest, NoBranchNoPoint)
{
  // The plane z = 0.5 x touches the cone only at its apex.
  SurfacePair p(nurbs_test::cone(), slopedPlane(0.3, 0.4, 0.15, 0.5));
  const auto uv = slopedPlaneUV(0.3, 0.4, 0, 0);
  nu_xssd* ring = nu_bld_xssd_sing1(1, p.A, p.B, span(p.B, 0, 0), 0, uv.data(), nullptr, 9);
  EXPECT_EQ(ring, nullptr);
  nu_db_xssdl(&ring);
}

}  // namespace
