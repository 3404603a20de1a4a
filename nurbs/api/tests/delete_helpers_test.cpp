/*
 * Deletes compound objects either whole or while sparing a part, and checks what is left. A list
 * goes with its objects, a curve record goes without its splines, and a face ring goes with or
 * without the surface its faces share. Each call takes the address of the caller's pointer and
 * sets it to null, and what was spared is then evaluated to show that it is still alive.
 */
#include "nurbs/api/delete_helpers.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_list.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/brep_fixtures.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

namespace {

using DeleteHelpersTest = nurbs_test::KernelTest;

// Three faces on one surface, each bounded by a square of its own.
nu_face* faceRingOnOneSurface(nu_surface* srf)
{
  nu_face* first = nullptr;
  for (double u : {0.0, 1.0, 2.0}) {
    // The squares [u, u + 1] × [0, 1] lie side by side and together fill the 3 by 1 domain that
    // the test gives the surface.
    nu_boundary* b = nurbs_test::polygonBoundary(srf, {{u, 0}, {u + 1, 0}, {u + 1, 1}, {u, 1}}, 0);
    nu_ring::appendToRing(first, nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, b));
  }
  return first;
}

TEST_F(DeleteHelpersTest, ListAndEveryObjectGo)
{
  auto* list = reinterpret_cast<nu_list*>(nu_create(NU_LIST_ID));
  // Owned and unowned objects alike are deleted; the counting allocator
  // sees nothing left.
  nu_add_link(list, O(nurbs_test::segment(0, 0, 1, 1, 0, 1)), 1);
  nu_add_link(list, O(nurbs_test::segment(1, 1, 2, 0, 0, 1)), 0);
  nu_add_link(list, O(nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0})), 0);
  EXPECT_EQ(NUI_deleteListAndObjects(&list), 0);
  EXPECT_EQ(list, nullptr);
  // The first call cleared list, so this one sees a null pointer and gives -1, as does a null
  // address.
  EXPECT_EQ(NUI_deleteListAndObjects(&list), -1);
  EXPECT_EQ(NUI_deleteListAndObjects(nullptr), -1);
}

TEST_F(DeleteHelpersTest, CurveRecordGoesSplinesStay)
{
  nu_spline* a = nurbs_test::segment(0, 0, 1, 1, 0, 1);
  nu_spline* b = nurbs_test::segment(1, 1, 2, 0, 1, 2);
  nu_curve* crv = nurbs_test::curveOf({a, b});
  EXPECT_EQ(NUI_deleteCurveNotBs(&crv), 0);
  EXPECT_EQ(crv, nullptr);
  // Both splines are alive and still one ring.
  EXPECT_EQ(a->next, b);
  double P[2] = {0, 0};
  // b runs from (1, 1) to (2, 0) over [1, 2], so halfway, at 1.5, x is 1.5.
  EXPECT_GE(nu_eval1_0(1.5, O(b), P), 0);
  EXPECT_NEAR(P[0], 1.5, 1e-12);
  // The two splines still form a ring, so one call starting at a deletes both.
  nu_db_bs_loop(&a);
  EXPECT_EQ(NUI_deleteCurveNotBs(nullptr), 0);
}

TEST_F(DeleteHelpersTest, FaceRingWithAndWithoutItsSurface)
{
  nu_surface* srf = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 3, 0, 1);
  nu_face* ring = faceRingOnOneSurface(srf);
  EXPECT_EQ(NUI_deleteFaceLoopKeepSurface(&ring), srf);
  EXPECT_EQ(ring, nullptr);
  // The surface is still usable.
  const nurbs_test::Vec3 P = nurbs_test::pointOn(srf, 2.5, 0.5);
  EXPECT_NEAR(P[0], 2.5, 1e-12);
  EXPECT_NEAR(P[1], 0.5, 1e-12);
  // The spared surface carries a second ring. This time it goes with the faces, and it must go
  // once although three of them refer to it.
  ring = faceRingOnOneSurface(srf);
  EXPECT_EQ(NUI_deleteFaceLoop(&ring), 0);
  EXPECT_EQ(ring, nullptr);
  EXPECT_EQ(NUI_deleteFaceLoopKeepSurface(&ring), nullptr);
  EXPECT_EQ(NUI_deleteFaceLoop(nullptr), 0);
}

}  // namespace
