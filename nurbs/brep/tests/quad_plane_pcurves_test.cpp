#include "nurbs/brep/quad_plane_pcurves.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using QuadPlanePcurveTest = nurbs_test::KernelTest;
using nurbs_test::Vec3;
using V2 = std::array<double, 2>;

// A planar quadrilateral patch (type PLNQUAD) with corners P00, P10, P01,
// P11 in the plane z = 0 on [0, 1] x [0, 1].
nu_surface* planarQuad(Vec3 P00, Vec3 P10, Vec3 P01, Vec3 P11)
{
  nurbs_test::SurfaceFixture f{"planar quad", 1, 1, 3, 0, 0, {0, 1}, {0, 1}, {}};
  for (const Vec3& P : {P00, P10, P01, P11}) f.points.insert(f.points.end(), P.begin(), P.end());
  f.stype = 21;
  return nurbs_test::buildSurface(f);
}

double distToSegment(const Vec3& X, const Vec3& A, const Vec3& B)
{
  double ab2 = 0, s = 0;
  for (int k = 0; k < 3; ++k) ab2 += (B[k] - A[k]) * (B[k] - A[k]), s += (X[k] - A[k]) * (B[k] - A[k]);
  s = std::clamp(s / ab2, 0.0, 1.0);
  double d2 = 0;
  for (int k = 0; k < 3; ++k) d2 += std::pow(X[k] - (A[k] + s * (B[k] - A[k])), 2);
  return std::sqrt(d2);
}

// The pcurve's image, sampled densely, lies on the 3-D segment; its ends
// are uvs and uve; the segment's midpoint sits at the middle parameter.
void expectImageIsSegment(nu_surface* quad, nu_curve* crv, V2 uvs, V2 uve, double t0, double t1, const char* name)
{
  ASSERT_NE(crv, nullptr) << name;
  const Vec3 Ps = nurbs_test::pointOn(quad, uvs[0], uvs[1]);
  const Vec3 Pe = nurbs_test::pointOn(quad, uve[0], uve[1]);
  double dom[2];
  ASSERT_EQ(nu_domain(O(crv), dom), 0);
  EXPECT_NEAR(dom[0], t0, 1e-12) << name;
  EXPECT_NEAR(dom[1], t1, 1e-12) << name;
  for (int i = 0; i <= 64; ++i) {
    const double t = t0 + (t1 - t0) * i / 64;
    double uv[3] = {};
    nu_eval1_0(t, O(crv), uv);
    const Vec3 X = nurbs_test::pointOn(quad, uv[0], uv[1]);
    EXPECT_LT(distToSegment(X, Ps, Pe), 1e-9) << name << " at t = " << t;
    if (i == 0) {
      EXPECT_NEAR(std::hypot(uv[0] - uvs[0], uv[1] - uvs[1]), 0, 1e-12) << name;
    }
    if (i == 64) {
      EXPECT_NEAR(std::hypot(uv[0] - uve[0], uv[1] - uve[1]), 0, 1e-12) << name;
    }
    if (i == 32) {
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(X[k], (Ps[k] + Pe[k]) / 2, 1e-9) << name << " midpoint";
    }
  }
}

TEST_F(QuadPlanePcurveTest, ParallelogramGivesAStraightCurveWithUnitWeights)
{
  nu_surface* quad = planarQuad({0, 0, 0}, {2, 0, 0}, {0.5, 1, 0}, {2.5, 1, 0});
  const V2 uvs{0.2, 0.1}, uve{0.8, 0.9};
  const Vec3 Ps = nurbs_test::pointOn(quad, uvs[0], uvs[1]), Pe = nurbs_test::pointOn(quad, uve[0], uve[1]);
  nu_curve* crv = nu_pcrv_lin_plnq(quad, Ps.data(), Pe.data(), 0, 1, uvs.data(), uve.data());
  ASSERT_NE(crv, nullptr);
  const nu_spline* bs = crv->bs0;
  ASSERT_EQ(bs->m, 2);
  ASSERT_EQ(bs->n, 1);
  const nu_cnode* c = bs->node0;
  for (int i = 0; i < 3; ++i, c = c->next) {
    EXPECT_NEAR(c->Pw[2], 1.0, 1e-12) << "weight " << i;
    if (i == 1) {
      EXPECT_NEAR(c->Pw[0], (uvs[0] + uve[0]) / 2, 1e-12);
      EXPECT_NEAR(c->Pw[1], (uvs[1] + uve[1]) / 2, 1e-12);
    }
  }
  expectImageIsSegment(quad, crv, uvs, uve, 0, 1, "parallelogram");
  nu_db_crv(&crv);
  nurbs_test::drop(quad);
}

// On a trapezoid the line's points satisfy a bilinear equation: the curve
// is a proper rational quadratic whose image must still be the segment,
// whichever way the segment runs through the parameters.
TEST_F(QuadPlanePcurveTest, TrapezoidCurvesMapOntoTheSegmentInEveryDirection)
{
  nu_surface* quad = planarQuad({0, 0, 0}, {2, 0, 0}, {0.5, 1, 0}, {1.5, 1, 0});
  struct Case {
    const char* name;
    V2 uvs, uve;
    double t0, t1;
  } cases[] = {
      {"u and v rising", {0.1, 0.2}, {0.9, 0.7}, 0, 2},
      {"u falling", {0.9, 0.2}, {0.1, 0.8}, 1, 3},
      {"both falling", {0.8, 0.9}, {0.2, 0.1}, 0, 1},
      {"mostly along v", {0.4, 0.05}, {0.5, 0.95}, -1, 1},
      {"mostly along v, downwards", {0.6, 0.95}, {0.3, 0.05}, 0, 1},
  };
  for (const Case& c : cases) {
    const Vec3 Ps = nurbs_test::pointOn(quad, c.uvs[0], c.uvs[1]);
    const Vec3 Pe = nurbs_test::pointOn(quad, c.uve[0], c.uve[1]);
    nu_curve* crv = nu_pcrv_lin_plnq(quad, Ps.data(), Pe.data(), c.t0, c.t1, c.uvs.data(), c.uve.data());
    expectImageIsSegment(quad, crv, c.uvs, c.uve, c.t0, c.t1, c.name);
    nu_db_crv(&crv);
  }
  nurbs_test::drop(quad);
}

TEST_F(QuadPlanePcurveTest, RefusesOtherSurfacesAndSegmentsOffThePatch)
{
  nu_surface* plain = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  nu_surface* quad = planarQuad({0, 0, 0}, {2, 0, 0}, {0.5, 1, 0}, {1.5, 1, 0});
  const V2 uvs{0.1, 0.1}, uve{0.9, 0.9};
  const Vec3 Ps = nurbs_test::pointOn(plain, uvs[0], uvs[1]), Pe = nurbs_test::pointOn(plain, uve[0], uve[1]);
  EXPECT_EQ(nu_pcrv_lin_plnq(plain, Ps.data(), Pe.data(), 0, 1, uvs.data(), uve.data()), nullptr);
  // A segment lifted off the patch's plane: its midpoint is not on it.
  const Vec3 Qs{0.2, 0.1, 0.5}, Qe{1.2, 0.9, 0.5};
  EXPECT_EQ(nu_pcrv_lin_plnq(quad, Qs.data(), Qe.data(), 0, 1, uvs.data(), uve.data()), nullptr);
  nurbs_test::drop(plain);
  nurbs_test::drop(quad);
}

}  // namespace
