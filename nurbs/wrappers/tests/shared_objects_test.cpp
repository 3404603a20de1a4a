#include "nurbs/wrappers/shared_objects.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using SharedObjectsTest = nurbs_test::KernelTest;
using zeNU::NUShared;

nu_spline* cubic3d()
{
  return nurbs_test::buildSpline(nurbs_test::makeFixture("c", 3, 3, 0, nurbs_test::clampedKnots(3, {1}, 0.0, 2.0)));
}

TEST_F(SharedObjectsTest, OwnersCountReleaseAndDelete)
{
  const int before = zeNU::number_of_active_nu_entities();
  {
    ze::Reference<NUShared> a(new NUShared(O(cubic3d())));
    ze::Reference<NUShared> b(new NUShared(O(nu_bld_crv(2))));
    {
      ze::Reference<NUShared> c(new NUShared(nullptr));
      EXPECT_EQ(zeNU::number_of_active_nu_entities(), before + 3);
      EXPECT_FALSE(c->isSpline());
    }
    EXPECT_EQ(zeNU::number_of_active_nu_entities(), before + 2);
    EXPECT_TRUE(a->isSpline());
    EXPECT_TRUE(b->isCurve());
    EXPECT_FALSE(b->isSurface());
    // Released: the object outlives its owner and stays valid.
    nu_ob* ob = a->release();
    EXPECT_EQ(a->release(), nullptr);
    EXPECT_FALSE(a->isSpline());
    a = nullptr;
    EXPECT_EQ(nu_check(ob), 0);
    nu_delete(&ob);
  }
  EXPECT_EQ(zeNU::number_of_active_nu_entities(), before);
}

TEST_F(SharedObjectsTest, CopiesMovedByMatrices)
{
  nu_spline* source = cubic3d();
  {
    // A projective matrix with a translation in m12..m14 moves every point.
    zeLinear::ProjMatrix shift;
    shift[12] = 1;
    shift[13] = -2;
    shift[14] = 3;
    zeNU::NUSharedHandle<nu_spline> moved = zeNU::copySpline(source, shift);
    ASSERT_TRUE(moved);
    EXPECT_NE(moved.get(), source);
    const nu_cnode* s = source->node0;
    for (const nu_cnode* c = moved->node0; c; c = c->next, s = s->next) {
      const double w = moved->rat ? c->Pw[3] : 1.0;
      EXPECT_NEAR(c->Pw[0] / w, s->Pw[0] + 1, 1e-14);
      EXPECT_NEAR(c->Pw[1] / w, s->Pw[1] - 2, 1e-14);
      EXPECT_NEAR(c->Pw[2] / w, s->Pw[2] + 3, 1e-14);
    }
    zeLinear::AffineMatrix affine;
    affine[9] = 5;
    zeNU::NUSharedHandle<nu_spline> slid = zeNU::copySpline(source, affine);
    EXPECT_EQ(slid->node0->Pw[0], source->node0->Pw[0] + 5);
    zeNU::NUSharedHandle<nu_spline> shared = slid;
    slid.reset();
    EXPECT_TRUE(shared);
    // A planar spline is copied unchanged.
    nu_spline* planar = nurbs_test::buildSpline({"p", 1, 2, 0, {0, 1}, {0, 0, 1, 1}});
    zeNU::NUSharedHandle<nu_spline> flat = zeNU::copySpline(planar, shift);
    EXPECT_EQ(flat->node0->Pw[0], 0.0);
    nurbs_test::drop(planar);
    EXPECT_FALSE(zeNU::copySpline(nullptr, shift));
    EXPECT_FALSE(zeNU::copySpline(nullptr, affine));
  }
  // Dropping the last handles deleted the copies (the test's allocator
  // sees nothing left but the source) and left the source alone.
  EXPECT_EQ(nu_check(O(source)), 0);
  nurbs_test::drop(source);
}

}  // namespace

