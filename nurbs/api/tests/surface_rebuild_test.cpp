/*
 * Checks the calls that make new splines and surfaces on a chosen knot structure, and the one that
 * carries trimmed faces over to a new surface. Most tests build an input from a fixture, call the
 * builder, and read the knots back to compare them with a list written out by hand. Inputs stay
 * owned by the test and are dropped separately from the results. The last test follows a ring of
 * faces down to the control points of its trim curves and compares them pairwise with the
 * originals.
 */
#include "nurbs/api/surface_rebuild.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/surface.h"
#include "testing/brep_fixtures.h"
#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using SurfaceRebuildTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

void expectKnots(const std::vector<double>& got, const std::vector<double>& want, const char* what)
{
  // The size check has to come first, as the loop indexes want by got's length. ASSERT_EQ leaves
  // only this helper, so the calling test carries on after a mismatch.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-12) << what << " knot " << k;
}

TEST_F(SurfaceRebuildTest, EmptyStructuresOfUniformAndSimpleKnots)
{
  nu_surface* U = nullptr;
  // The first two arguments count spans and the next two are degrees. Knots are whole numbers from
  // 0: four spans in u give the domain 0 to 4 with inner knots 1, 2, 3, and three spans in v end
  // at 3.
  ASSERT_EQ(NUI_buildUniformSurface(4, 3, 3, 2, 0, 0, &U), 0);
  const SurfaceFixture f = nurbs_test::readBack(U);
  EXPECT_EQ(U->dim, 3);
  EXPECT_EQ(U->mu, 3);
  EXPECT_EQ(U->mv, 2);
  EXPECT_FALSE(nu_srf_rational(U));
  expectKnots(f.uknots, nurbs_test::clamped(3, {1, 2, 3}, 0, 4), "u");
  expectKnots(f.vknots, nurbs_test::clamped(2, {1, 2}, 0, 3), "v");
  nurbs_test::drop(U);
  EXPECT_EQ(NUI_buildUniformSurface(0, 3, 3, 2, 0, 0, &U), -1);

  // The inner knot 1 is double. The simple version keeps it once, leaving the spans 0 to 1 and 1
  // to 2, hence n = 2, while the clamped ends keep their three equal knots.
  nu_spline* bs = nurbs_test::buildSpline(nurbs_test::makeFixture("cubic", 3, 3, 0, {0, 0, 0, 1, 1, 2, 2, 2}));
  nu_spline* simple = nullptr;
  ASSERT_EQ(NUI_buildSplineWithSimpleKnots(bs, &simple), 0);
  EXPECT_EQ(simple->n, 2);
  EXPECT_EQ(simple->m, 3);
  expectKnots(nurbs_test::readBack(simple).knots, {0, 0, 0, 1, 2, 2, 2}, "simple");
  nurbs_test::drop(simple);
  nurbs_test::drop(bs);
  nu_spline* periodic = nurbs_test::periodicCubic();
  // A periodic spline keeps its form and also the knots outside its domain, so the whole knot list
  // must come back unchanged.
  ASSERT_EQ(NUI_buildSplineWithSimpleKnots(periodic, &simple), 0);
  EXPECT_EQ(simple->form, 2);
  expectKnots(nurbs_test::readBack(simple).knots, nurbs_test::readBack(periodic).knots, "periodic");
  nurbs_test::drop(simple);
  nurbs_test::drop(periodic);
  EXPECT_EQ(NUI_buildSplineWithSimpleKnots(nullptr, &simple), -1);
}

// Blocks from the allocation hook filled with zeros: control points that
// nobody set all coincide there.
void* zeroedAlloc(std::size_t size)
{
  // The memory still comes from the counting allocator, so countingFree remains the matching
  // release function.
  void* p = nurbs_test::countingAlloc(size);
  std::memset(p, 0, size);
  return p;
}

TEST_F(SurfaceRebuildTest, SimpleKnotsTakeTheFormOfTheGivenSpline)
{
  // The hook is installed before anything is built, so that the control points of the new spline
  // hold zeros and not whatever the memory contained. The form expected below therefore cannot
  // depend on leftover bytes.
  nu_mem_init_func(zeroedAlloc, nurbs_test::countingFree);
  // A closed cubic (first and last control points equal) whose form is
  // still to be worked out.
  const nurbs_test::SplineFixture closed{"closed", 3, 3, 0, nurbs_test::clampedKnots(3, {1, 1, 2}, 0, 3),
                                         {0, 0, 0, 1, 0, 0, 2, 1, 0, 1, 2, 1, 0, 2, 0, -1, 1, 0, 0, 0, 0}};
  nu_spline* bs = nurbs_test::buildSpline(closed);
  // A form of -2 makes the call work the form out from the control points. It also writes the
  // answer back into the input, which is why bs is checked as well as the result.
  bs->form = -2;
  nu_spline* simple = nullptr;
  ASSERT_EQ(NUI_buildSplineWithSimpleKnots(bs, &simple), 0);
  EXPECT_EQ(bs->form, 1);
  EXPECT_EQ(simple->form, 1);
  // The knots 0, 0, 0, 1, 1, 2, 3, 3, 3 have three spans of non-zero length, and dropping the
  // second 1 leaves n = 3.
  EXPECT_EQ(simple->n, 3);
  expectKnots(nurbs_test::readBack(simple).knots, {0, 0, 0, 1, 2, 3, 3, 3}, "simple");
  nurbs_test::drop(simple);
  nurbs_test::drop(bs);
}

TEST_F(SurfaceRebuildTest, StructuresTakenFromAnotherSurface)
{
  // With no inner knots the patch is a single span in both directions. The surface made to match
  // takes over its degrees, domain and polev but not its weights.
  SurfaceFixture patch = nurbs_test::makeSurface("patch", 3, 2, 3, 1, nurbs_test::clamped(3, {}, 1, 2), nurbs_test::clamped(2, {}, 0, 5));
  patch.polev = 1;
  nu_surface* S = nurbs_test::buildSurface(patch);
  nu_surface* T = nullptr;
  ASSERT_EQ(NUI_buildSurfaceToMatch(S, &T), 0);
  EXPECT_FALSE(nu_srf_rational(T));
  EXPECT_EQ(T->polev, 1);
  EXPECT_EQ(*T->node0->u, 1.0);
  EXPECT_EQ(*T->noden->u, 2.0);
  EXPECT_EQ(*T->noden->v, 5.0);
  // The result for a single-span patch is handed back with nu_ret_bi_Bez, unlike the multi-span
  // results further down, which are dropped.
  nu_ret_bi_Bez(&T);
  nurbs_test::drop(S);

  // The triple knot at 1 must survive, since matching copies multiplicities; reducing to distinct
  // knots is left to NUI_buildNonRationalSurface.
  const SurfaceFixture multi = nurbs_test::makeSurface("multi", 3, 3, 3, 0, nurbs_test::clamped(3, {0.5, 1, 1, 1, 1.5}, 0, 2),
                                                       nurbs_test::clamped(3, {0.4}, 0, 1));
  S = nurbs_test::buildSurface(multi);
  ASSERT_EQ(NUI_buildSurfaceToMatch(S, &T), 0);
  expectKnots(nurbs_test::readBack(T).uknots, multi.uknots, "u");
  // Equal values do not show whether nodes hold the same knot double, so the sharing is checked on
  // its own.
  nurbs_test::expectKnotSharing(T, true, "copied knots");
  nurbs_test::drop(T);
  nurbs_test::drop(S);

  // The rational cylinder gives a polynomial surface on its distinct knots.
  S = nurbs_test::buildSurface(nurbs_test::cylinder());
  ASSERT_EQ(NUI_buildNonRationalSurface(S, 0, &T), 0);
  EXPECT_FALSE(nu_srf_rational(T));
  EXPECT_EQ(T->mu, 2);
  // One span lies between each pair of neighbouring distinct values 0, 1, 2, 3, 4, which makes
  // four.
  EXPECT_EQ(T->nu, 4);
  expectKnots(nurbs_test::readBack(T).uknots, {0, 0, 1, 2, 3, 4, 4}, "distinct");
  nurbs_test::drop(T);
  nurbs_test::drop(S);
}

TEST_F(SurfaceRebuildTest, UniformKnotsKeepRunsAndDomainEnds)
{
  // The u knots 0.1, 0.1, 0.9 bound three spans, which become a third each: the double knot moves
  // to 1/3 as a pair and 0.9 moves to 2/3. In v the single inner knot 0.2 goes to 1.5, the middle
  // of 0 to 3.
  const SurfaceFixture f = nurbs_test::makeSurface("runs", 2, 2, 3, 0, nurbs_test::clamped(2, {0.1, 0.1, 0.9}, 0, 1),
                                                   nurbs_test::clamped(2, {0.2}, 0, 3));
  nu_surface* S = nurbs_test::buildSurface(f);
  nu_surface* U = nullptr;
  // The two flags select u and v separately, and the result is a new surface, so S can serve for
  // both calls.
  ASSERT_EQ(NUI_forceUniformSurface(S, 1, 0, &U), 0);
  const SurfaceFixture r = nurbs_test::readBack(U);
  expectKnots(r.uknots, {0, 0, 1.0 / 3, 1.0 / 3, 2.0 / 3, 1, 1}, "u");
  expectKnots(r.vknots, f.vknots, "v untouched");
  expectKnots(nurbs_test::readBack(S).uknots, f.uknots, "input untouched");
  nurbs_test::drop(U);
  ASSERT_EQ(NUI_forceUniformSurface(S, 0, 1, &U), 0);
  expectKnots(nurbs_test::readBack(U).vknots, nurbs_test::clamped(2, {1.5}, 0, 3), "v");
  nurbs_test::drop(U);
  nurbs_test::drop(S);
}

TEST_F(SurfaceRebuildTest, TrimmedFacesMoveOntoTheNewDomain)
{
  // The two faces split the unit square at u = 0.5 and share one surface.
  nu_surface* srf = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  nu_face* ring = nurbs_test::ringOf({nurbs_test::faceOn(srf, {{0, 0}, {0.5, 0}, {0.5, 1}, {0, 1}}),
                                      nurbs_test::faceOn(srf, {{0.5, 0}, {1, 0}, {1, 1}, {0.5, 1}})});
  // Half-length axes over a domain of 0 to 2 cover the same square, so (u, v) maps to (u / 2, v /
  // 2, 0). A trim point (0.5, 1) has to become (1, 2) to stay at the same place in space.
  nu_surface* wider = nurbs_test::planeSurface({0, 0, 0}, {0.5, 0, 0}, {0, 0.5, 0}, 0, 2, 0, 2);
  nu_face* out = nullptr;
  ASSERT_EQ(NUI_rebuildTrimmedSurface(ring, wider, &out), 0);
  const auto before = nu_ring::members(ring), after = nu_ring::members(out);
  ASSERT_EQ(after.size(), 2u);
  for (std::size_t k = 0; k < after.size(); ++k) {
    EXPECT_EQ(after[k]->srf, wider);
    // Faces and trim edges are paired by position, so the rebuilt ring has to keep the order of
    // both.
    const auto a = nu_ring::members(before[k]->ob->te0), b = nu_ring::members(after[k]->ob->te0);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t e = 0; e < a.size(); ++e) {
      const nu_spline* pa = reinterpret_cast<nu_curve*>(a[e]->pedge)->bs0;
      const nu_spline* pb = reinterpret_cast<nu_curve*>(b[e]->pedge)->bs0;
      for (const nu_cnode *x = pa->node0, *y = pb->node0; x && y; x = x->next, y = y->next) {
        EXPECT_DOUBLE_EQ(y->Pw[0], 2 * x->Pw[0]);
        EXPECT_DOUBLE_EQ(y->Pw[1], 2 * x->Pw[1]);
      }
      // The 3-D trims are where they were: the new plane is the old one.
      const auto p = nurbs_test::pointOn(wider, pb->node0->Pw[0], pb->node0->Pw[1]);
      const auto q = nurbs_test::pointOn(srf, pa->node0->Pw[0], pa->node0->Pw[1]);
      for (int x = 0; x < 3; ++x) EXPECT_NEAR(p[static_cast<std::size_t>(x)], q[static_cast<std::size_t>(x)], 1e-12);
    }
  }
  // Both faces in out refer to wider, so it gets no drop of its own here; the same goes for srf
  // and ring.
  nurbs_test::dropSharedRing(out);
  nurbs_test::dropSharedRing(ring);
  EXPECT_EQ(NUI_rebuildTrimmedSurface(nullptr, nullptr, &out), -1);
}

}  // namespace
