#include "nurbs/surfaces/surface_knots.h"

#include "nurbs/core/startup.h"
#include "nurbs/surfaces/surface_knots.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using SurfaceKnotRemovalTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

struct Net {
  std::vector<double> uknots, vknots, points;
};

Net netOf(const nu_surface* s)
{
  Net n;
  nu_snode* first = nu_srf_first_node(s);
  for (nu_snode* c = first; c; c = c->unext) n.uknots.push_back(*c->u);
  for (nu_snode* c = first; c; c = c->vnext) n.vknots.push_back(*c->v);
  const int w = nu_srf_width(s);
  for (nu_snode* row = s->node0; row; row = row->vnext)
    for (nu_snode* c = row; c; c = c->unext) n.points.insert(n.points.end(), c->Pw, c->Pw + w);
  return n;
}

void expectNetNear(const Net& a, const Net& b, const std::string& what)
{
  EXPECT_EQ(a.uknots, b.uknots) << what;
  EXPECT_EQ(a.vknots, b.vknots) << what;
  ASSERT_EQ(a.points.size(), b.points.size()) << what;
  for (std::size_t i = 0; i < a.points.size(); ++i) EXPECT_NEAR(a.points[i], b.points[i], 1e-11) << what << " " << i;
}

// A node of node0's row (column) on the first line of the knot's run.
nu_snode* lineOf(nu_surface* s, double t, bool u)
{
  nu_snode* c = s->node0;
  while (c && (u ? *c->u : *c->v) != t) c = u ? c->unext : c->vnext;
  return c;
}

TEST_F(SurfaceKnotRemovalTest, RemovingAnInsertedKnotGivesBackTheSurface)
{
  // Polynomial, homogeneous and real rational nets; u and v; a simple knot
  // and one copy of a knot raised to multiplicity 2.
  for (int index : {0, 2, 3, 6})
    for (bool u : {true, false})
      for (int mult : {1, 2}) {
        const SurfaceFixture f = nurbs_test::surfaceCatalogue()[static_cast<std::size_t>(index)];
        const std::string what = f.name + (u ? " u" : " v") + " mult " + std::to_string(mult);
        nu_surface* s = nurbs_test::buildSurface(f);
        const double t = u ? 0.5 * (f.umin() + f.umax()) + 0.01 : 0.5 * (f.vmin() + f.vmax()) + 0.01;
        ASSERT_EQ(nu_srf_add_kn(t, mult - 1, s, u ? 0 : 1, NU_tol_knot), mult - 1);
        const Net before = netOf(s);
        ASSERT_EQ(nu_srf_add_kn(t, mult, s, u ? 0 : 1, NU_tol_knot), 1);
        s->node = lineOf(s, t, u);
        int status = -1;
        EXPECT_NEAR(nu_srf_rem_kn(s, u ? 0 : 1, -1, 1, &status), 0.0, 1e-12) << what;
        EXPECT_EQ(status, 0);
        EXPECT_EQ(nu_srf_rem_kn(s, u ? 0 : 1, -1, 0, &status), 0.0);
        EXPECT_EQ(status, 0);
        expectNetNear(netOf(s), before, what);
        EXPECT_EQ(u ? s->nu : s->nv, (u ? f.nu() : f.nv()) + mult - 1) << what;
        nurbs_test::drop(s);
      }
}

TEST_F(SurfaceKnotRemovalTest, BadCallsReportStatusOne)
{
  nu_surface* s = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[1]);
  const Net before = netOf(s);
  int status = 0;
  EXPECT_EQ(nu_srf_rem_kn(s, 0, 0, 1, &status), 0.0);
  EXPECT_EQ(status, 1);
  status = 0;
  nu_srf_rem_kn(nullptr, 0, -1, 1, &status);
  EXPECT_EQ(status, 1);
  s->node = s->node0;  // a domain end is no interior knot
  status = 0;
  EXPECT_EQ(nu_srf_rem_kn(s, 0, -1, 0, &status), 0.0);
  EXPECT_EQ(status, 1);
  expectNetNear(netOf(s), before, "unchanged");
  nurbs_test::drop(s);

  // One span each way: nothing to try.
  nu_surface* patch = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[0]);
  int dir = -1;
  EXPECT_EQ(nu_srf_rem_kn_dist(patch, 3, &dir), 9999999.99);
  EXPECT_EQ(dir, -1);
  EXPECT_EQ(nu_srf_rem_kn_dist(nullptr, 3, &dir), 9999999.99);
  EXPECT_EQ(nu_srf_rem_kn_mult(nullptr), -1);
  nurbs_test::drop(patch);
}

TEST_F(SurfaceKnotRemovalTest, BestKnotAndReductions)
{
  // Real knots of the fixture have large deviations; the inserted v knot
  // has none and is the best.
  const SurfaceFixture f = nurbs_test::surfaceCatalogue()[3];  // real rational, u 0.5, v 1 1 2
  nu_surface* s = nurbs_test::buildSurface(f);
  const Net original = netOf(s);
  ASSERT_EQ(nu_srf_add_knv(2.5, 1, s, NU_tol_knot), 1);
  int dir = -1;
  EXPECT_NEAR(nu_srf_rem_kn_dist(s, 3, &dir), 0.0, 1e-12);
  EXPECT_EQ(dir, 1);
  EXPECT_EQ(*s->node->v, 2.5);
  EXPECT_GT(nu_srf_rem_kn_dist(s, 1, &dir), 1e-3);  // u alone: only the real knot
  EXPECT_EQ(dir, 0);

  // A tolerance equal to a deviation keeps that knot; above it removes.
  nurbs_test::drop(s);
  s = nurbs_test::buildSurface(f);
  s->node = lineOf(s, 0.5, true);
  int status = -1;
  const double d = nu_srf_rem_kn(s, 0, -1, 1, &status);
  ASSERT_GT(d, 1e-6);
  nu_srf_rem_kn_red(s, d, 1, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(s->nu, f.nu());
  EXPECT_EQ(s->node, s->node0);
  nu_srf_rem_kn_red(s, 2 * d, 1, &status);
  EXPECT_EQ(s->nu, f.nu() - 1);

  // Both copies of a double inserted knot go (the second tested after the
  // first was removed); the v knots stay.
  nurbs_test::drop(s);
  s = nurbs_test::buildSurface(f);
  nu_srf_add_knu(0.3, 2, s, NU_tol_knot);
  nu_srf_rem_kn_red(s, 1e-9, 3, &status);
  EXPECT_EQ(status, 0);
  expectNetNear(netOf(s), original, "reduced");

  // Greedy: from a fresh copy with knots inserted both ways, back to the
  // original net.
  nurbs_test::drop(s);
  s = nurbs_test::buildSurface(f);
  nu_srf_add_knu(0.3, 2, s, NU_tol_knot);
  nu_srf_add_knv(1.0, 2, s, NU_tol_knot);  // raises the double knot to 3
  nu_srf_add_knv(0.4, 1, s, NU_tol_knot);
  EXPECT_EQ(nu_srf_rem_kn_mult(s), 0);
  expectNetNear(netOf(s), original, "greedy");
  nurbs_test::drop(s);
}

}  // namespace
