/*
 * Checks that a spline is wrapped into a curve without being copied, and that surfaces and rings
 * of faces are duplicated. Ownership is the main concern: the curve takes over the spline it is
 * given, and copied faces share one new surface among them. Refused calls return a negative code.
 */
#include "nurbs/api/object_copies.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/ring_walk.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using ObjectCopiesTest = nurbs_test::KernelTest;

TEST_F(ObjectCopiesTest, ASplineBecomesTheOnlySplineOfACurve)
{
  nu_spline* bs = nurbs_test::periodicCubic();
  nu_curve* crv = nullptr;
  ASSERT_EQ(NUI_convertToCurve(bs, &crv), 0);
  EXPECT_EQ(crv->nbs, 1);
  EXPECT_EQ(crv->bs0, bs);
  EXPECT_EQ(crv->dim, 2);
  EXPECT_EQ(crv->form, 2);
  nu_ob* ob = O(crv);
  nu_delete(&ob);  // releases the spline with the curve

  // crv still holds the address of the deleted curve, so the null afterwards shows that a refused
  // call clears its output.
  EXPECT_EQ(NUI_convertToCurve(nullptr, &crv), -2);
  EXPECT_EQ(crv, nullptr);
  nu_spline* a = nurbs_test::periodicCubic();
  // The refused call does not consume a, which is used again below.
  EXPECT_EQ(NUI_convertToCurve(a, nullptr), -1);
  nu_spline* b = nurbs_test::periodicCubic();
  // Links the two splines into a ring of two, where next and prev of either one are the other.
  a->next = a->prev = b;
  b->next = b->prev = a;
  EXPECT_EQ(NUI_convertToCurve(a, &crv), -2) << "a spline of another ring stays there";
  // Unlinked again so that each spline can be dropped by itself.
  a->next = a->prev = b->next = b->prev = nullptr;
  nurbs_test::drop(a);
  nurbs_test::drop(b);
}

TEST_F(ObjectCopiesTest, ARingOfFacesIsCopiedOntoOneNewSurface)
{
  nu_surface* srf = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 3, 0, 1);
  nu_face* ring = nurbs_test::ringOf({nurbs_test::faceOn(srf, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}),
                                      nurbs_test::faceOn(srf, {{1, 0}, {2, 0}, {2, 1}, {1, 1}}),
                                      nurbs_test::faceOn(srf, {{2, 0}, {3, 0}, {3, 1}, {2, 1}})});
  nu_ob* out = nullptr;
  ASSERT_EQ(NUI_copySurface(O(ring), &out), 0);
  auto* copy = reinterpret_cast<nu_face*>(out);
  const auto faces = nu_ring::members(copy);
  ASSERT_EQ(faces.size(), 3u);
  // A set keeps one entry per distinct address, so size 1 means the three copies share a surface.
  std::set<nu_surface*> surfaces;
  for (nu_face* f : faces) surfaces.insert(f->srf);
  EXPECT_EQ(surfaces.size(), 1u);
  EXPECT_NE(*surfaces.begin(), srf);
  // In ring order: the second copy lies on the second source face's square.
  nu_tedge* te = faces[1]->ob->te0;
  const nu_mmbox* box = nu_box(te->pedge);
  // The second square runs from 1 to 2 in x, hence a minimum of 1.
  EXPECT_NEAR(box->min[0], 1.0, 1e-12);
  nurbs_test::dropSharedRing(copy);

  // srf is still in use by the source ring, so this copy has to be made before the ring is dropped
  // at the end.
  ASSERT_EQ(NUI_copySurface(O(srf), &out), 0);
  EXPECT_NE(out, O(srf));
  nu_delete(&out);
  nu_ob* list = nu_create(NU_LIST_ID);
  EXPECT_EQ(NUI_copySurface(list, &out), -1);
  EXPECT_EQ(out, nullptr);
  nu_delete(&list);
  nurbs_test::dropSharedRing(ring);
}

}  // namespace
