/*
 * Cuts fixture surfaces in two with nu_srf_div and merges the halves again, so the uncut fixture
 * is the reference for the joined result. The match tests nu_srf_srf_chku and nu_srf_srf_chkv are
 * called before a merge to confirm that the halves meet in the chosen direction. A merge grows A
 * in place and takes B over, leaving the caller's B pointer null. With a null argument it does
 * nothing, and the caller still has to drop B.
 */
#include "nurbs/surfaces/surface_joining.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/surfaces/surface_knots.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using SurfaceJoiningTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

TEST_F(SurfaceJoiningTest, HalvesOfASurfaceJoinBackIntoIt)
{
  struct Case {
    int fixture;
    bool u;
    double t;
  } cases[] = {{1, true, 0.7}, {1, false, 0.6}, {2, true, 0.25}, {3, false, 1.5}, {9, true, 2.0}, {9, false, 1.0}};
  for (const Case& c : cases) {
    const SurfaceFixture f = nurbs_test::surfaceCatalogue()[static_cast<std::size_t>(c.fixture)];
    const std::string what = f.name + (c.u ? " u " : " v ") + std::to_string(c.t);
    nu_surface* a = nurbs_test::buildSurface(f);
    const int checked = nu_check(O(a));  // 55 (not G1) for the surface with a triple knot
    nu_surface* b = nullptr;
    ASSERT_EQ(nu_srf_div(c.t, c.u ? 1 : 2, &a, &b), 0) << what;
    ASSERT_TRUE(a && b) << what;
    const int na = c.u ? a->nu : a->nv, nb = c.u ? b->nu : b->nv, m = c.u ? a->mu : a->mv;
    // Both halves need a box before the merge, since the check on a->box below expects the union
    // of two.
    nu_box(O(a));
    nu_box(O(b));
    // B is moved away first: the join shifts it back.
    (c.u ? nu_srf_re_par_u : nu_srf_re_par_v)(40, b);
    EXPECT_EQ((c.u ? nu_srf_srf_chku : nu_srf_srf_chkv)(a, b), 1) << what;
    EXPECT_EQ((c.u ? nu_srf_srf_chkv : nu_srf_srf_chku)(a, b), 0) << what << ": the other edge";
    (c.u ? nu_srf_mrg_u : nu_srf_mrg_v)(a, &b);
    EXPECT_EQ(b, nullptr);
    // The joint knot has multiplicity m and zero-length spans count. Two one-span cubic halves
    // give 0 0 0 t t t 1 1 1, so n is 1 + 1 + 3 - 1 = 4.
    EXPECT_EQ(c.u ? a->nu : a->nv, na + nb + m - 1) << what;
    const SurfaceFixture back = nurbs_test::readBack(a);
    const auto& knots = c.u ? back.uknots : back.vknots;
    EXPECT_EQ(std::count(knots.begin(), knots.end(), c.t), m) << what << ": a C0 knot";
    EXPECT_EQ(a->stype, 0);
    EXPECT_TRUE(nu_q_box_valid(a->box)) << "the union of both boxes";
    nurbs_test::expectKnotSharing(a, true, what);
    nurbs_test::expectKnotSharing(a, false, what);
    nurbs_test::expectSameShape(f, a, f.umin(), f.umax(), f.vmin(), f.vmax(), what);
    EXPECT_EQ(nu_check(O(a)), checked) << what;
    nurbs_test::drop(a);
  }
}

TEST_F(SurfaceJoiningTest, TheJoinTestRefusesEdgesThatDoNotMatch)
{
  const SurfaceFixture f = nurbs_test::surfaceCatalogue()[1];
  nu_surface* a = nurbs_test::buildSurface(f);
  nu_surface* b = nullptr;
  ASSERT_EQ(nu_srf_div(0.7, 1, &a, &b), 0);
  ASSERT_EQ(nu_srf_srf_chku(a, b), 1);
  // node0->vnext stays in B's first u column, the one that meets A, while node0->unext lies one
  // column inside.
  b->node0->vnext->Pw[2] += 1e-3;  // an edge point moved
  EXPECT_EQ(nu_srf_srf_chku(a, b), 0);
  b->node0->vnext->Pw[2] -= 1e-3;
  b->node0->unext->Pw[2] += 1;  // an interior point does not matter
  EXPECT_EQ(nu_srf_srf_chku(a, b), 1);
  nu_srf_add_knv(0.3, 1, b, 1e-10);  // another nv
  EXPECT_EQ(nu_srf_srf_chku(a, b), 0);
  EXPECT_EQ(nu_srf_srf_chku(a, nullptr), 0);
  // A null B (or pointer to one) changes nothing.
  nu_surface* none = nullptr;
  const int nu = a->nu;
  nu_srf_mrg_u(a, &none);
  nu_srf_mrg_u(a, nullptr);
  nu_srf_mrg_u(nullptr, &b);
  EXPECT_EQ(a->nu, nu);
  EXPECT_NE(b, nullptr);
  nurbs_test::drop(b);
  nurbs_test::drop(a);
}

}  // namespace
