#include "nurbs/wrappers/shared_objects.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/brep_records.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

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

// A rational surface (the sphere of quarter circles) copied and moved: at
// every sampled (u, v) the copy's point is the independent reference
// evaluator's point of the source, moved; the copy without a matrix
// compares equal; null gives an empty handle. Dropping the handles leaves
// only the source (the test's allocator checks).
TEST_F(SharedObjectsTest, SurfaceCopiesMovedByMatrices)
{
  const nurbs_test::SurfaceFixture f = nurbs_test::sphere();
  const nurbs_test::ReferenceSurface ref(f);
  nu_surface* source = nurbs_test::buildSurface(f);
  {
    zeLinear::ProjMatrix shift;
    shift[12] = 1;
    shift[13] = -2;
    shift[14] = 3;
    zeLinear::AffineMatrix affine;
    affine[9] = 5;
    const zeNU::NUSharedHandle<nu_surface> moved = zeNU::copySurface(source, shift);
    const zeNU::NUSharedHandle<nu_surface> slid = zeNU::copySurface(source, affine);
    ASSERT_TRUE(moved);
    ASSERT_TRUE(slid);
    EXPECT_NE(moved.get(), source);
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 4; ++j) {
        const double u = f.umin() + i * (f.umax() - f.umin()) / 4, v = f.vmin() + j * (f.vmax() - f.vmin()) / 4;
        const std::vector<double> P = ref.point(u, v);
        double Q[3], R[3];
        ASSERT_GE(nu_eval2_0(u, v, O(moved.get()), Q), 0);
        ASSERT_GE(nu_eval2_0(u, v, O(slid.get()), R), 0);
        EXPECT_NEAR(Q[0], P[0] + 1, 1e-12);
        EXPECT_NEAR(Q[1], P[1] - 2, 1e-12);
        EXPECT_NEAR(Q[2], P[2] + 3, 1e-12);
        EXPECT_NEAR(R[0], P[0] + 5, 1e-12);
        EXPECT_NEAR(R[1], P[1], 1e-12);
        EXPECT_NEAR(R[2], P[2], 1e-12);
      }
    const zeNU::NUSharedHandle<nu_surface> same = zeNU::copySurface(source);
    ASSERT_TRUE(same);
    EXPECT_NE(same.get(), source);
    EXPECT_EQ(nu_compare(O(same.get()), O(source)), 0);
    EXPECT_FALSE(zeNU::copySurface(nullptr));
    EXPECT_FALSE(zeNU::copySurface(nullptr, shift));
    EXPECT_FALSE(zeNU::copySurface(nullptr, affine));
  }
  EXPECT_EQ(nu_check(O(source)), 0);
  nurbs_test::drop(source);
}

// Faces and shells copy with their twins and move whole: surface, edges
// and box.
TEST_F(SharedObjectsTest, FaceAndShellCopiesMovedByMatrices)
{
  nu_shell* box = nurbs_test::unitBoxShell();
  nu_box(O(box));
  {
    zeLinear::AffineMatrix affine;
    affine[9] = 5;
    zeNU::NUSharedHandle<nu_shell> moved = zeNU::copyShell(box, affine);
    ASSERT_TRUE(moved);
    EXPECT_EQ(nu_check(O(moved.get())), 13);  // the box was left stale
    nu_mmbox* b = nu_box(O(moved.get()));
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->min[0], 5, 1e-12);
    EXPECT_NEAR(b->max[0], 6, 1e-12);
    EXPECT_EQ(nu_check(O(moved.get())), 0);
    for (nu_tedge* te : nurbs_test::tedgesOf(moved.get())) EXPECT_NE(te->twin, nullptr);

    zeNU::NUSharedHandle<nu_shell> same = zeNU::copyShell(box);
    EXPECT_EQ(nu_compare(O(same.get()), O(box)), 0);

    zeLinear::ProjMatrix shift;
    shift[13] = -2;
    zeNU::NUSharedHandle<nu_face> face = zeNU::copyFace(box->face, shift);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->owner, nullptr);
    for (nu_tedge* te : nurbs_test::tedgesOf(face.get())) {
      ASSERT_NE(te->edge, nullptr);  // a stand-alone face holds every edge
      double P[3];
      ASSERT_GE(nu_eval1_0(0, te->edge, P), 0);
      EXPECT_LE(P[1], -1);
    }
    EXPECT_TRUE(zeNU::copyFace(box->face));
    EXPECT_FALSE(zeNU::copyShell(nullptr));
  }
  EXPECT_EQ(nu_check(O(box)), 0);
  nurbs_test::dropObject(box);
}

}  // namespace
