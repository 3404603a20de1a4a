/*
 * Checks edits made in place: resetting weights, collapsing an edge into a pole, exchanging u and
 * v, and reversing a face in u. The tests record points before an edit and compare them with the
 * points afterwards, because the parameters or the stored coordinates change while the shape
 * should not. For trimmed faces, trimEnds collects the 3-D ends of each trim and
 * expectReversedRing matches the two lists with order and direction reversed.
 */
#include "nurbs/api/surface_weights_and_flips.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/surface.h"
#include "testing/brep_fixtures.h"
#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using SurfaceWeightsAndFlipsTest = nurbs_test::KernelTest;
using nurbs_test::Vec3;

std::vector<double> weightsOf(const nu_spline* bs)
{
  std::vector<double> w;
  // The weight follows the dim coordinates of a point, hence the index. The walk also stops at a
  // node without a control point, so nodes that carry only a knot are not read.
  for (const nu_cnode* n = bs->node0; n && n->Pw; n = n->next) w.push_back(n->Pw[bs->dim]);
  return w;
}

TEST_F(SurfaceWeightsAndFlipsTest, WeightsBackToOne)
{
  nu_spline* poly = nurbs_test::periodicCubic(0);
  EXPECT_EQ(NUI_fixCurveWeights(poly, 1), -1);
  nurbs_test::drop(poly);
  nu_spline* rat = nurbs_test::periodicCubic(1);
  EXPECT_EQ(NUI_fixCurveWeights(rat, 0), 0) << "positive weights stay";
  // The curve is planar, so index 2 is the weight. With 0 as second argument only a weight like
  // this one is reset; with 1 they all become 1.
  rat->node0->next->Pw[2] = -0.5;
  EXPECT_EQ(NUI_fixCurveWeights(rat, 0), 1);
  EXPECT_EQ(rat->node0->next->Pw[2], 1.0);
  EXPECT_EQ(NUI_fixCurveWeights(rat, 1), 1);
  for (double w : weightsOf(rat)) EXPECT_EQ(w, 1.0);
  nurbs_test::drop(rat);

  // A homogeneous surface keeps its control points where they were.
  const nurbs_test::SurfaceFixture f = nurbs_test::makeSurface("h", 2, 2, 3, -1, nurbs_test::clamped(2, {}, 0, 1),
                                                               nurbs_test::clamped(2, {}, 0, 1));
  nu_surface* S = nurbs_test::buildSurface(f);
  // Homogeneous points are stored multiplied by their weight: (2, 4, 6, 2) stands for (1, 2, 3)
  // and must read (1, 2, 3, 1) after the reset. The pointer p is read again afterwards, so the
  // edit has to happen in the same storage.
  const double* p = S->node0->unext->Pw;
  const Vec3 before = {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
  EXPECT_EQ(NUI_fixWeights(S, 1), 1);
  for (int x = 0; x < 3; ++x) EXPECT_NEAR(p[x], before[static_cast<std::size_t>(x)], 1e-14);
  EXPECT_EQ(NUI_fixWeights(S, 1), 0) << "nothing left to change";
  nurbs_test::drop(S);
  nu_surface* plane = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(NUI_fixWeights(plane, 1), 0);
  nurbs_test::drop(plane);
}

TEST_F(SurfaceWeightsAndFlipsTest, PolesAreForcedOnTheNamedEdges)
{
  nu_surface* S = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(NUI_forcePoles(S, 0, 0), 0);
  EXPECT_EQ(NUI_forcePoles(S, 1, 0), 1);
  EXPECT_EQ(S->poleu, 1);
  EXPECT_EQ(S->polev, 0);
  // Both points lie on the u-min edge, which ran from (0, 0, 0) to (0, 1, 0). They now have to
  // coincide at its mean, (0, 0.5, 0).
  const auto a = nurbs_test::pointOn(S, 0, 0), b = nurbs_test::pointOn(S, 0, 1);
  for (int x = 0; x < 3; ++x) EXPECT_NEAR(a[static_cast<std::size_t>(x)], b[static_cast<std::size_t>(x)], 1e-14);
  EXPECT_NEAR(a[1], 0.5, 1e-14) << "the edge's mean point";
  EXPECT_EQ(NUI_forcePoles(nullptr, 1, 0), 0);
  nurbs_test::drop(S);
}

// The 3-D points of every pedge of the face at its start and its end.
std::vector<std::array<Vec3, 2>> trimEnds(nu_face* f)
{
  std::vector<std::array<Vec3, 2>> out;
  for (nu_boundary* b : nu_ring::members(f->ob))
    for (nu_tedge* te : nu_ring::members(b->te0)) {
      // A pedge is a curve in the parameter plane, so its end values are a (u, v) pair. Passing
      // them through the face's surface gives 3-D points, which can be compared across edits that
      // change u and v.
      double t[2] = {}, uv[2][3] = {};
      nu_domain(te->pedge, t);
      nu_eval1_0(t[0], te->pedge, uv[0]);
      nu_eval1_0(t[1], te->pedge, uv[1]);
      out.push_back({nurbs_test::pointOn(f->srf, uv[0][0], uv[0][1]), nurbs_test::pointOn(f->srf, uv[1][0], uv[1][1])});
    }
  return out;
}

void expectNear(const Vec3& a, const Vec3& b, const char* what)
{
  for (int x = 0; x < 3; ++x) EXPECT_NEAR(a[static_cast<std::size_t>(x)], b[static_cast<std::size_t>(x)], 1e-12) << what;
}

// The trims are where they were, each ring run the other way round, from
// each tedge's end to its start (both edits mirror the parameter plane):
// the ring starts at its old first tedge (first_kept) or its old last one.
void expectReversedRing(const std::vector<std::array<Vec3, 2>>& before, const std::vector<std::array<Vec3, 2>>& after,
                        bool first_kept, const char* what)
{
  ASSERT_EQ(after.size(), before.size()) << what;
  const std::size_t n = after.size();
  for (std::size_t e = 0; e < n; ++e) {
    // For n = 4 the old indices are 0, 3, 2, 1 when the first tedge is kept and 3, 2, 1, 0
    // otherwise. The remainder is needed at e = 0, where n - e would be one past the end.
    const std::size_t was = first_kept ? (n - e) % n : n - 1 - e;
    expectNear(after[e][0], before[was][1], what);
    expectNear(after[e][1], before[was][0], what);
  }
}

TEST_F(SurfaceWeightsAndFlipsTest, FlipsAndReversalsKeepTheTrimsInPlace)
{
  // Two faces on one stretched plane: the shared surface is transposed once.
  nu_surface* srf = nurbs_test::planeSurface({0, 0, 0}, {2, 0, 0}, {0, 1, 1}, 0, 2, 0, 1);
  nu_face* ring = nurbs_test::ringOf({nurbs_test::faceOn(srf, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}),
                                      nurbs_test::faceOn(srf, {{1, 0}, {2, 0}, {2, 0.5}})});
  std::vector<std::vector<std::array<Vec3, 2>>> before;
  for (nu_face* f : nu_ring::members(ring)) before.push_back(trimEnds(f));
  ASSERT_EQ(NUI_flipSurface(O(ring)), 0);
  // Exchanging once per face would swap the shared surface twice and bring back 2 and 1.
  EXPECT_EQ(*srf->noden->u, 1.0) << "u and v exchanged once";
  EXPECT_EQ(*srf->noden->v, 2.0);
  std::size_t k = 0;
  for (nu_face* f : nu_ring::members(ring)) expectReversedRing(before[k++], trimEnds(f), false, "flipped");

  nu_face* first = ring;
  // Recorded afresh, because the flip has already changed the order and direction of this ring.
  const auto beforeReverse = trimEnds(first);
  ASSERT_EQ(NUI_reverseFaceInU(first), 0);
  expectReversedRing(beforeReverse, trimEnds(first), true, "reversed in u");
  EXPECT_EQ(NUI_reverseFaceInU(nullptr), -1);
  nurbs_test::dropSharedRing(ring);

  nu_surface* alone = nurbs_test::buildSurface(nurbs_test::makeSurface("s", 3, 2, 3, 0, nurbs_test::clamped(3, {0.5}, 0, 1),
                                                                       nurbs_test::clamped(2, {}, 0, 2)));
  const nurbs_test::SurfaceFixture f = nurbs_test::readBack(alone);
  ASSERT_EQ(NUI_flipSurface(O(alone)), 0);
  // The u degree is now the former v degree, 2; a second flip has to restore both degrees and
  // domains.
  EXPECT_EQ(alone->mu, 2);
  ASSERT_EQ(NUI_flipSurface(O(alone)), 0);
  nurbs_test::expectSameShape(f, alone, 0, 1, 0, 2, "transposed twice");
  nurbs_test::drop(alone);
  nu_ob* list = nu_create(NU_LIST_ID);
  // A list is neither a surface nor a face, so it is refused.
  EXPECT_EQ(NUI_flipSurface(list), -1);
  nu_delete(&list);
}

}  // namespace
