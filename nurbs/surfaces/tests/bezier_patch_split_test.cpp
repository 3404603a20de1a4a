/*
 * Cuts one Bezier patch in u or v and checks that the two parts together reproduce it. The patch
 * handed to a split ends up as the upper part, while a second patch supplied by the caller
 * receives the lower part and must match in degrees and point width. Expected shapes therefore
 * come from a fixture or a copy, since the original is overwritten. A split returns 1, and a
 * refused one returns 0 and leaves the patch as it was.
 */
#include "nurbs/surfaces/bezier_patch_split.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/surfaces/procedural_records.h"
#include "nurbs/surfaces/surface_copy.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using BezierPatchSplitTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

// Two cubic x quadratic patches on [1, 3] x [-1, 1]: polynomial, real
// rational (split homogeneously) and homogeneous.
SurfaceFixture patch(int rat)
{
  return nurbs_test::makeSurface("patch", 3, 2, 3, rat, nurbs_test::clamped(3, {}, 1, 3), nurbs_test::clamped(2, {}, -1, 1));
}

TEST_F(BezierPatchSplitTest, HalvesReproduceThePatchAndShareTheMiddleCurve)
{
  for (int rat : {0, 1, -1})
    for (bool u : {true, false}) {
      const SurfaceFixture f = patch(rat);
      const std::string what = "rat " + std::to_string(rat) + (u ? " u" : " v");
      nu_surface* s = nurbs_test::buildSurface(f);
      nu_surface* lower = nu_get_bi_Bez(3, 2, f.ratu, f.ratv, 3);
      const double t = u ? 2.0 : 0.0;  // the midpoints
      ASSERT_EQ((u ? nu_Bezs_spl_u : nu_Bezs_spl_v)(s, t, lower), 1) << what;
      double du[2], dv[2];
      nu_dom_def_srf(lower, du, dv);
      if (u) {
        nurbs_test::expectSameShape(f, lower, 1, 2, -1, 1, what + " lower");
        nurbs_test::expectSameShape(f, s, 2, 3, -1, 1, what + " upper");
        EXPECT_EQ(du[1], 2.0);
      } else {
        nurbs_test::expectSameShape(f, lower, 1, 3, -1, 0, what + " lower");
        nurbs_test::expectSameShape(f, s, 1, 3, 0, 1, what + " upper");
        EXPECT_EQ(dv[1], 0.0);
      }
      // The shared edge: the same control points on both sides.
      nu_snode* x = s->node0;
      // The patch has degree 3 in u and 2 in v, so three unext steps, or two vnext steps, lead
      // from the lower part's first node to its last column or row, which must equal the first one
      // of s.
      nu_snode* y = u ? lower->node0->unext->unext->unext : lower->node0->vnext->vnext;
      for (; x && y; x = u ? x->vnext : x->unext, y = u ? y->vnext : y->unext)
        for (int k = 0; k < nu_srf_width(s); ++k) EXPECT_NEAR(x->Pw[k], y->Pw[k], 1e-14) << what;
      nu_ret_bi_Bez(&lower);
      nurbs_test::drop(s);
    }
}

TEST_F(BezierPatchSplitTest, UnitIntervalTypeTakesAFractionAndMismatchedTargetsAreRefused)
{
  SurfaceFixture f = patch(0);
  f.stype = NU_BEZIER01;
  nu_surface* s = nurbs_test::buildSurface(f);
  nu_surface* lower = nu_get_bi_Bez(3, 2, 0, 0, 3);
  // With this type the parameter is a fraction of the interval, not a knot value: 1 + 0.25 * (3 -
  // 1) = 1.5.
  ASSERT_EQ(nu_Bezs_spl_u(s, 0.25, lower), 1);
  EXPECT_EQ(*s->node0->u, 1.5) << "a quarter of [1, 3]";
  nurbs_test::expectSameShape(f, lower, 1, 1.5, -1, 1, "fraction");
  nu_ret_bi_Bez(&lower);

  // A snapshot taken after the first split, so the comparison below shows that the refused calls
  // changed nothing in s.
  nu_surface* before = nu_srf_copy(s, nullptr);
  nu_surface* other = nu_get_bi_Bez(2, 2, 0, 0, 3);  // other degrees
  nu_surface* wider = nu_get_bi_Bez(3, 2, 1, 1, 3);  // other point width
  EXPECT_EQ(nu_Bezs_spl_u(s, 0.5, other), 0);
  EXPECT_EQ(nu_Bezs_spl_v(s, 0.5, wider), 0);
  EXPECT_EQ(nu_Bezs_spl_u(nullptr, 0.5, other), 0);
  EXPECT_EQ(nu_compare(O(s), O(before)), 0);
  nu_ret_bi_Bez(&other);
  nu_ret_bi_Bez(&wider);
  nurbs_test::drop(before);
  nurbs_test::drop(s);
}

struct Saddle {
  int destroyed = 0;
};
// z = x y over the patch's (u, v).
int saddle(double u, double v, int uorder, int vorder, nu_surface*, double** out)
{
  // Entry [i][j] is the derivative of (u, v, u v) taken i times in u and j times in v; from the
  // second order on in either direction it is zero. The output is a flat list with vorder + 1
  // entries per u order, so with vorder 2 the first u derivative sits at index 3, and null entries
  // are skipped.
  const double values[2][2][3] = {{{u, v, u * v}, {0, 1, u}}, {{1, 0, v}, {0, 0, 1}}};
  for (int i = 0; i <= uorder; ++i)
    for (int j = 0; j <= vorder; ++j) {
      double* o = out[i * (vorder + 1) + j];
      if (!o) continue;
      for (int k = 0; k < 3; ++k) o[k] = i < 2 && j < 2 ? values[i][j][k] : 0;
    }
  return 0;
}
void countDestroy(nu_prc_srf** rec) { ++static_cast<Saddle*>((*rec)->data)->destroyed; }

TEST_F(BezierPatchSplitTest, ProceduralPatchesKeepTheirProcedureOnBothParts)
{
  Saddle payload;
  nu_surface* s = nurbs_test::buildSurface(patch(0));
  nu_prc_srf* rec = nu_prc_srf_bld(s, 0, 1, nullptr, &payload, saddle, nullptr, countDestroy);
  nu_sub_str_add(&s->sub, rec, 38, static_cast<int>(sizeof(nu_prc_srf)), 1);
  nu_surface* lower = nu_get_bi_Bez(3, 2, 0, 0, 3);
  nu_sub_str_add(&lower->sub, nu_al_mem(8), 99, 8, 1);
  ASSERT_EQ(nu_Bezs_spl_u(s, 2.0, lower), 1);
  EXPECT_EQ(nu_get_srf_prc(s), rec);
  nu_prc_srf* copy = nu_get_srf_prc(lower);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(nu_sub_str_get(&lower->sub, 99), nullptr) << "the second patch's data are replaced";
  // The copy refers to rec as its owner and shares its payload. Dropping lower must not destroy
  // the payload, and lower goes first so that the owner outlives the copy.
  EXPECT_EQ(copy->owner, rec);
  EXPECT_EQ(copy->data, &payload);
  EXPECT_EQ(copy->fns->eval, rec->fns->eval);
  // Both nets are the procedure's values at their knots.
  EXPECT_DOUBLE_EQ(lower->node0->Pw[2], 1.0 * -1.0);
  // The upper part starts at u = 2, v = -1, so z is -2, whereas the lower part starts at u = 1 and
  // gives -1.
  EXPECT_DOUBLE_EQ(s->node0->Pw[2], 2.0 * -1.0);
  EXPECT_EQ(nu_Bezs_prc_spl(lower, 0, 1.5, nullptr), 1);
  nu_surface* plain = nurbs_test::buildSurface(patch(0));
  EXPECT_EQ(nu_Bezs_prc_spl(plain, 0, 1.5, lower), 1) << "no procedural data";
  nurbs_test::drop(plain);
  nurbs_test::drop(lower);
  EXPECT_EQ(payload.destroyed, 0);
  nurbs_test::drop(s);
  EXPECT_EQ(payload.destroyed, 1);
}

}  // namespace
