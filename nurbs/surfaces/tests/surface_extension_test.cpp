#include "nurbs/surfaces/surface_extension.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using SurfaceExtensionTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

std::vector<double> at(nu_surface* s, double u, double v)
{
  std::vector<double> P(static_cast<std::size_t>(s->dim + 1), 0.0);
  EXPECT_GE(nu_eval2_0(u, v, O(s), P.data()), 0);
  P.resize(static_cast<std::size_t>(s->dim));
  return P;
}

// The two surfaces agree on a 7 x 7 grid over the box.
void expectSameOver(nu_surface* a, nu_surface* b, nu_srf_box box, const std::string& what, double tol = 1e-9)
{
  for (int i = 0; i <= 6; ++i)
    for (int j = 0; j <= 6; ++j) {
      const double u = box.u0 + (box.u1 - box.u0) * i / 6, v = box.v0 + (box.v1 - box.v0) * j / 6;
      const std::vector<double> P = at(a, u, v), Q = at(b, u, v);
      for (std::size_t x = 0; x < P.size(); ++x) EXPECT_NEAR(P[x], Q[x], tol) << what << " at (" << u << ", " << v << ")";
    }
}

// The multiplicity of the knot run at the domain end of direction u (else
// v), counted outwards.
int endRun(const nu_surface* s, bool u, bool atMax)
{
  int c = 0;
  const nu_snode* e = atMax ? s->noden : s->node0;
  for (const nu_snode* n = e; n && nu_snode_knot(n, u) == nu_snode_knot(e, u);
       n = atMax ? nu_snode_next(n, u) : nu_snode_prev(n, u))
    ++c;
  return c;
}

using Mover = int (*)(nu_surface*, double);
struct End {
  const char* name;
  Mover move;
  bool u, atMax;
};
const End kEnds[] = {{"u right", nu_srf_xtd_u_right, true, true},
                     {"u left", nu_srf_xtd_u_left, true, false},
                     {"v up", nu_srf_xtd_v_up, false, true},
                     {"v down", nu_srf_xtd_v_down, false, false}};

double endOf(nu_srf_box b, const End& e) { return e.u ? (e.atMax ? b.u1 : b.u0) : (e.atMax ? b.v1 : b.v0); }
double lengthOf(nu_srf_box b, const End& e) { return e.u ? b.u1 - b.u0 : b.v1 - b.v0; }
double& endRef(nu_srf_box& b, const End& e) { return e.u ? (e.atMax ? b.u1 : b.u0) : (e.atMax ? b.v1 : b.v0); }

// Every end of every catalogue surface pushed out by a fifth of its
// direction keeps the points over the old domain (rational nets included)
// and ends clamped at the new value; pulling it back to where it was
// restores the old surface.
TEST_F(SurfaceExtensionTest, ExtrapolationKeepsTheOldPartAndReturnsOnTrimmingBack)
{
  for (const SurfaceFixture& f : nurbs_test::surfaceCatalogue())
    for (const End& e : kEnds) {
      const std::string what = f.name + ", " + e.name;
      nu_surface* original = nurbs_test::buildSurface(f);
      nu_surface* s = nurbs_test::buildSurface(f);
      const nu_srf_box old = nu_srf_domain(s);
      const double x = endOf(old, e) + (e.atMax ? 0.2 : -0.2) * lengthOf(old, e);
      ASSERT_EQ(e.move(s, x), 1) << what;
      nu_srf_box now = nu_srf_domain(s);
      EXPECT_DOUBLE_EQ(endOf(now, e), x) << what;
      EXPECT_EQ(endRun(s, e.u, e.atMax), e.u ? s->mu : s->mv) << what;
      EXPECT_EQ(e.u ? s->nu : s->nv, e.u ? f.nu() : f.nv()) << what;
      expectSameOver(original, s, old, what, 1e-8);
      ASSERT_EQ(e.move(s, endOf(old, e)), 1) << what;
      expectSameOver(original, s, old, what + " trimmed back", 1e-8);
      nurbs_test::drop(s);
      nurbs_test::drop(original);
    }
}

// The cases of the end test, on the u-max end: at a clamped end nothing
// changes; at an unclamped end the end is clamped; inside the last span
// the surface is trimmed; before the last span nothing is done.
TEST_F(SurfaceExtensionTest, EndTestClampsTrimsOrRefuses)
{
  const SurfaceFixture clamped = nurbs_test::surfaceCatalogue()[1];  // triple knot, last span [1.5, 2]
  const SurfaceFixture loose = nurbs_test::surfaceCatalogue()[4];    // unclamped, u knots 2, 3, 4 at the end
  struct Case {
    const SurfaceFixture* f;
    double x;
    int result;
    double end;
  } cases[] = {{&clamped, 2.0, 1, 2.0}, {&loose, 3.0, 1, 3.0}, {&clamped, 1.8, 1, 1.8}, {&clamped, 1.2, 0, 2.0},
               {&clamped, 1.5, 0, 2.0}};
  for (const Case& c : cases) {
    const std::string what = c.f->name + " to " + std::to_string(c.x);
    nu_surface* original = nurbs_test::buildSurface(*c.f);
    nu_surface* s = nurbs_test::buildSurface(*c.f);
    nu_srf_box keep = nu_srf_domain(s);
    EXPECT_EQ(nu_srf_xtd_u_right(s, c.x), c.result) << what;
    EXPECT_DOUBLE_EQ(nu_srf_domain(s).u1, c.end) << what;
    if (c.result) {
      EXPECT_EQ(endRun(s, true, true), s->mu) << what;
    }
    keep.u1 = std::min(keep.u1, c.end);
    expectSameOver(original, s, keep, what, 1e-9);
    nurbs_test::drop(s);
    nurbs_test::drop(original);
  }
}

// A surface that carries an analytic description loses it when an end is
// moved: the description would still give the old height.
TEST_F(SurfaceExtensionTest, MovedEndDropsAnalyticDescriptions)
{
  for (const End& e : kEnds) {
    nu_surface* s = nurbs_test::buildSurface(nurbs_test::cylinder());
    ASSERT_EQ(nu_get_srf_type(s), NU_CYLINDER);
    ASSERT_NE(nu_sub_str_get(&s->sub, NU_PRO_CYL_KIND), nullptr);
    const nu_srf_box b = nu_srf_domain(s);
    ASSERT_EQ(e.move(s, endOf(b, e) + (e.atMax ? 0.5 : -0.5)), 1) << e.name;
    EXPECT_EQ(nu_sub_str_get(&s->sub, NU_PRO_CYL_KIND), nullptr) << e.name;
    nurbs_test::drop(s);
  }
}

TEST_F(SurfaceExtensionTest, FractionsExtendEachEndByItsShareOfTheOldDomain)
{
  const SurfaceFixture f = nurbs_test::surfaceCatalogue()[1];
  nu_surface* s = nurbs_test::buildSurface(f);
  nu_surface* e = nu_srf_ext_fract(s, 1, 0.1, 0.2, 0.0, 0.5);
  ASSERT_NE(e, nullptr);
  ASSERT_NE(e, s);
  const nu_srf_box d = nu_srf_domain(e), o = nu_srf_domain(s);
  EXPECT_NEAR(d.u0, o.u0 - 0.5 * (o.u1 - o.u0), 1e-12);
  EXPECT_NEAR(d.u1, o.u1 + 0.2 * (o.u1 - o.u0), 1e-12);
  EXPECT_NEAR(d.v0, o.v0 - 0.1 * (o.v1 - o.v0), 1e-12);
  EXPECT_NEAR(d.v1, o.v1, 1e-12);
  expectSameOver(s, e, o, "fractions", 1e-8);
  EXPECT_EQ(nu_srf_ext_fract(s, 0, 0, 0, 0, 0), s);
  nurbs_test::drop(e);
  nurbs_test::drop(s);
}

// A continuation strip on edge k begins on the edge, continues the
// surface's cross-boundary derivative and, for |n| = 1 on a polynomial
// surface, is linear across the edge: n = -1 keeps the degree, n = 1 makes
// it 1. On edges 0 and 2 it has as many u spans as the surface. Rational
// nets (homogeneous and real) are continued in (w x, w): their strips start
// on the edge with the surface's derivative across it.
TEST_F(SurfaceExtensionTest, ContinuationStripLinearAcrossTheEdge)
{
  // The bicubic with several spans both ways, the homogeneous and the real
  // rational bicubic.
  for (const int entry : {1, 2, 3})
    for (int k = 0; k < 4; ++k)
      for (int n : {-1, 1, -3}) {
        const SurfaceFixture f = nurbs_test::surfaceCatalogue()[std::size_t(entry)];
        const bool rational = f.ratu != 0 || f.ratv != 0;
        const std::string what = f.name + ", edge " + std::to_string(k) + ", n " + std::to_string(n);
        nu_surface* s = nurbs_test::buildSurface(f);
        nu_surface* t = nu_srf_edge_strip(s, k, n, 0.0);
        ASSERT_NE(t, nullptr) << what;
        const bool alongU = k == 0 || k == 2;
        const int across = alongU ? t->mv : t->mu;
        EXPECT_EQ(across, n == 1 ? 1 : 3) << what;
        EXPECT_EQ(alongU ? t->nu : t->nv, alongU ? s->nu : s->nv) << what;
        EXPECT_EQ(alongU ? t->nv : t->nu, 1) << what;
        const nu_srf_box sb = nu_srf_domain(s), tb = nu_srf_domain(t);
        const double edgeT = k == 0 ? tb.v1 : k == 1 ? tb.u0 : k == 2 ? tb.v0 : tb.u1;
        const double farT = k == 0 ? tb.v0 : k == 1 ? tb.u1 : k == 2 ? tb.v1 : tb.u0;
        const double edgeS = k == 0 ? sb.v0 : k == 1 ? sb.u1 : k == 2 ? sb.v1 : sb.u0;
        for (int q = 0; q <= 4; ++q) {
          const double w = alongU ? sb.u0 + (sb.u1 - sb.u0) * q / 4 : sb.v0 + (sb.v1 - sb.v0) * q / 4;
          auto onT = [&](double c) { return alongU ? at(t, w, c) : at(t, c, w); };
          const std::vector<double> E = alongU ? at(s, w, edgeS) : at(s, edgeS, w), P0 = onT(edgeT), P1 = onT(farT);
          for (std::size_t x = 0; x < 3; ++x) EXPECT_NEAR(E[x], P0[x], 1e-9) << what;
          if (!rational && (n == 1 || n == -1))
            for (int r = 1; r < 4; ++r) {
              const double a = r / 4.0;
              const std::vector<double> P = onT(edgeT + (farT - edgeT) * a);
              for (std::size_t x = 0; x < 3; ++x) EXPECT_NEAR(P[x], P0[x] + a * (P1[x] - P0[x]), 1e-9) << what;
            }
          // The derivative across the edge is the surface's.
          double uv[2] = {alongU ? w : edgeS, alongU ? edgeS : w};
          double S[3], Su[3], Sv[3], T[3], Tu[3], Tv[3];
          double uvT[2] = {alongU ? w : edgeT, alongU ? edgeT : w};
          ASSERT_GE(nu_eval2_1(uv[0], uv[1], O(s), S, Su, Sv), 0);
          ASSERT_GE(nu_eval2_1(uvT[0], uvT[1], O(t), T, Tu, Tv), 0);
          for (int x = 0; x < 3; ++x) EXPECT_NEAR(alongU ? Sv[x] : Su[x], alongU ? Tv[x] : Tu[x], 1e-7) << what;
        }
        nurbs_test::drop(t);
        nurbs_test::drop(s);
      }
}

// Sized strips of a plane: the far edge lies the width away from the edge.
TEST_F(SurfaceExtensionTest, SizedStripReachesTheWidth)
{
  const SurfaceFixture f = nurbs_test::flatGrid("plane", 2, 3, {0, 0, 0}, {4, 0, 0}, {0, 3, 0});
  for (double width : {0.37, 5.0}) {
    nu_surface* s = nurbs_test::buildSurface(f);
    nu_surface* t = nu_srf_edge_strip(s, 1, -1, width);
    ASSERT_NE(t, nullptr);
    const nu_srf_box b = nu_srf_domain(t);
    const std::vector<double> P = at(t, b.u1, 0.5 * (b.v0 + b.v1));
    EXPECT_NEAR(P[0], 4 + width, 1e-6 * width) << width;
    nurbs_test::drop(t);
    nurbs_test::drop(s);
  }
}

// The ruled extension of each edge of a bicubic patch: the merged surface
// grows by d beyond that edge and keeps the old part.
TEST_F(SurfaceExtensionTest, RuledExtensionGrowsTheDomainByTheDistance)
{
  for (const SurfaceFixture& f : {nurbs_test::surfaceCatalogue()[0], nurbs_test::surfaceCatalogue()[3]})
    for (int k = 0; k < 4; ++k) {
      const std::string what = f.name + ", edge " + std::to_string(k);
      nu_surface* original = nurbs_test::buildSurface(f);
      nu_surface* s = nurbs_test::buildSurface(f);
      const double d = 0.25;
      ASSERT_EQ(nu_srf_lin_ext_e(&s, k, d), 0) << what;
      nu_srf_box want = nu_srf_domain(original);
      const End& e = kEnds[k == 0 ? 3 : k == 1 ? 0 : k == 2 ? 2 : 1];
      endRef(want, e) += e.atMax ? d : -d;
      const nu_srf_box got = nu_srf_domain(s);
      EXPECT_NEAR(got.u0, want.u0, 1e-12) << what;
      EXPECT_NEAR(got.u1, want.u1, 1e-12) << what;
      EXPECT_NEAR(got.v0, want.v0, 1e-12) << what;
      EXPECT_NEAR(got.v1, want.v1, 1e-12) << what;
      expectSameOver(original, s, nu_srf_domain(original), what, 1e-8);
      nurbs_test::drop(s);
      nurbs_test::drop(original);
    }
}

// An edge row equal to its neighbour row gives no direction: no strip, the
// extension reports 1 and leaves the surface alone.
TEST_F(SurfaceExtensionTest, EdgeWithoutCrossDirectionMakesNoStrip)
{
  SurfaceFixture f = nurbs_test::surfaceCatalogue()[0];
  const int cu = f.nu() + f.mu;
  for (int i = 0; i < cu; ++i)
    for (int x = 0; x < 3; ++x)
      f.points[static_cast<std::size_t>((cu + i) * 3 + x)] = f.points[static_cast<std::size_t>(i * 3 + x)];
  nu_surface* s = nurbs_test::buildSurface(f);
  nu_surface* keep = s;
  EXPECT_EQ(nu_srf_edge_dir(s, 0, 0.5), nullptr);
  EXPECT_EQ(nu_srf_lin_ext_e(&s, 0, 0.5), 1);
  EXPECT_EQ(s, keep);
  EXPECT_DOUBLE_EQ(nu_srf_domain(s).v0, 0.0);
  nurbs_test::drop(s);
}

TEST_F(SurfaceExtensionTest, BadArgumentsGiveNothing)
{
  nu_surface* s = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[0]);
  EXPECT_EQ(nu_srf_edge_strip(s, 1, 0, 0), nullptr);
  EXPECT_EQ(nu_srf_edge_strip(s, 4, 1, 0), nullptr);
  EXPECT_EQ(nu_srf_edge_dir(s, 4, 1), nullptr);
  EXPECT_EQ(nu_srf_edge_strip(nullptr, 1, 1, 0), nullptr);
  EXPECT_EQ(nu_srf_srf_merge(&s, 1, nullptr), 1);
  EXPECT_EQ(nu_srf_xtd_u_right(nullptr, 1), 0);
  EXPECT_EQ(nu_srf_ext_fract(nullptr, 1, 0, 0, 0, 0), nullptr);
  nurbs_test::drop(s);
}

}  // namespace
