/*
 * Checks what a sample holds after it has been evaluated on a surface: position, normal, the
 * separate normals on either side of a crease, and the pole flags. The fixture's helper evaluates
 * one sample at given parameters, and the results are compared with partials that
 * ReferenceFirstOrder computes from the same surface data.
 */
#include "tessellator/surface_sample.h"

#include "surface_test_support.h"

#include "nurbs/core/startup.h"
#include "nurbs/wrappers/surface_evaluator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace tessTest;
using zeLinear::Normal;
using zeLinear::Vector;
using zeNU::nuCompactSurface;
using zeTess::SurfaceSample;

class SurfaceSampleEvalTest : public nurbs_test::KernelTest {
protected:
  // The parameters must be stored first, since set() takes none and evaluates at the sample's own
  // (u, v). The evaluation context is borrowed for this surface and handed back before returning.
  // flip reverses the normals, side asks for the side normals, and bothU and bothV ask for
  // differing ones across a u or v line.
  static SurfaceSample evaluated(const nuCompactSurface& s, double u, double v, bool flip, bool side, bool bothU,
                                 bool bothV)
  {
    SurfaceSample sample;
    sample.setUV({u, v});
    zeNU::nuCompactSurfaceEval* e = zeNU::getSurfaceEvalCtx(&s);
    sample.set(s, e, flip, side, bothU, bothV);
    zeNU::returnSurfaceEvalCtx(e);
    return sample;
  }
};

TEST_F(SurfaceSampleEvalTest, PointAndNormalOfTheSurfaceWithTheToleranceRestored)
{
  const SurfaceFixture f = catalogueSurface("real rational bicubic");
  const nuCompactSurface s = compactSurface(f);
  const double saved = NU_tol_mach10;
  // An unusual value for the global tolerance, so that an evaluation resetting it to some default
  // instead of the caller's value is noticed.
  NU_tol_mach10 = 3.5e-13;
  for (bool flip : {false, true}) {
    const SurfaceSample sample = evaluated(s, 0.3, 1.7, flip, false, false, false);
    EXPECT_EQ(NU_tol_mach10, 3.5e-13);
    const ReferenceFirstOrder ref(f, 0.3, 1.7);
    expectNear(sample.getPosition(), ref.p, 1e-10, "position");
    const Normal expected(cross(ref.su, ref.sv));
    ASSERT_TRUE(sample.getNormal().isValid());
    expectNear(sample.getNormal(), flip ? -expected.vector() : expected.vector(), 1e-9, "normal");
    EXPECT_TRUE(sample.isInitialized());
    EXPECT_FALSE(sample.getNormalULeftVLeft().isValid());  // no side normals asked for
    EXPECT_EQ(sample.getFlags(), SurfaceSample::flagInitialized);
  }
  NU_tol_mach10 = saved;
}

TEST_F(SurfaceSampleEvalTest, SideNormalsComeFromOneSidedDerivativesAtACrease)
{
  const SurfaceFixture f = catalogueSurface("triple knot");  // u = 1 is a triple knot of a cubic
  const nuCompactSurface s = compactSurface(f);
  // Away from the crease, with neither bothU nor bothV, the side normal is simply the main normal.
  const SurfaceSample plain = evaluated(s, 0.7, 0.6, false, true, false, false);
  EXPECT_EQ(plain.getNormalULeftVLeft(), plain.getNormal());
  EXPECT_FALSE(plain.isBothUNormals());

  const SurfaceSample crease = evaluated(s, 1.0, 0.6, true, true, true, false);
  EXPECT_TRUE(crease.isBothUNormals());
  EXPECT_FALSE(crease.isBothVNormals());
  // A triple knot keeps a cubic continuous but lets S_u jump, so the u-left normals need partials
  // taken from the left.
  const ReferenceFirstOrder right(f, 1.0, 0.6), left(f, 1.0, 0.6, true, true);
  auto flipped = [](const Vector& a, const Vector& b) { return -Normal(cross(a, b)).vector(); };
  expectNear(crease.getNormal(), flipped(right.su, right.sv), 1e-9, "normal");
  expectNear(crease.getNormalURightVLeft(), flipped(right.su, left.sv), 1e-9, "u right, v left");
  expectNear(crease.getNormalULeftVRight(), flipped(left.su, right.sv), 1e-9, "u left, v right");
  expectNear(crease.getNormalULeftVLeft(), flipped(left.su, left.sv), 1e-9, "u left, v left");
  // Makes sure the crease is real; on a smooth surface the comparisons above would pass even if
  // the sides were mixed up.
  EXPECT_GT((crease.getNormal().vector() - crease.getNormalULeftVRight().vector()).length(), 1e-3);
}

TEST_F(SurfaceSampleEvalTest, PolesAndDegenerateNormals)
{
  // At the apex of a cone the normal is the limit of the normals along the ruling.
  const SurfaceFixture coneFixture = nurbs_test::cone();  // apex at v = 0
  const nuCompactSurface cone = compactSurface(coneFixture);
  const SurfaceSample apex = evaluated(cone, 1.3, 0, false, false, false, false);
  ASSERT_TRUE(apex.getNormal().isValid());
  // At the apex S_u vanishes and the cross product with it, so the reference is taken a step of
  // 1e-6 up the ruling.
  const ReferenceFirstOrder nearApex(coneFixture, 1.3, 1e-6);
  expectNear(apex.getNormal(), Normal(cross(nearApex.su, nearApex.sv)).vector(), 1e-4, "apex normal");

  // Every control point the same: no normal anywhere.
  SurfaceFixture dot{"dot", 1, 1, 3, 0, 0, {0, 1}, {0, 1}, std::vector<double>(12, 2.0)};
  // Both partials are zero here. The normal stays invalid, but the sample still counts as
  // initialized, so callers must test the normal itself.
  const SurfaceSample none = evaluated(compactSurface(dot), 0.5, 0.5, false, false, false, false);
  EXPECT_FALSE(none.getNormal().isValid());
  EXPECT_TRUE(none.isInitialized());

  const nuCompactSurface sphere = compactSurface(nurbs_test::sphere());  // poles at both v ends
  double v0, v1;
  sphere.getVDomain(v0, v1);
  // Both v ends shrink to a point, while u = 0 at mid-height is an ordinary edge of the domain and
  // no pole.
  for (auto [u, v, uPole, vPole] : {std::tuple{0.5, v0, false, true}, std::tuple{0.0, 0.5 * (v0 + v1), false, false},
                                    std::tuple{4.0, v1, false, true}}) {
    SurfaceSample sample;
    sample.setUV({u, v});
    // setPoles works from the stored parameters and the surface alone; no evaluation comes first.
    sample.setPoles(sphere);
    EXPECT_EQ(sample.isUPole(), uPole) << u << " " << v;
    EXPECT_EQ(sample.isVPole(), vPole) << u << " " << v;
  }
}

}  // namespace
