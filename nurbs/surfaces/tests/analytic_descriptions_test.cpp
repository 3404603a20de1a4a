#include "nurbs/surfaces/analytic_descriptions.h"

#include "nurbs/core/startup.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using nurbs_test::SurfaceFixture;
using AnalyticDescriptionsTest = nurbs_test::KernelTest;

void expectPoint(const double* P, double x, double y, double z, double tol = 1e-12)
{
  EXPECT_NEAR(P[0], x, tol);
  EXPECT_NEAR(P[1], y, tol);
  EXPECT_NEAR(P[2], z, tol);
}

// The fixture with its u direction reversed (each row's points in reverse
// order; the circle knots are symmetric).
SurfaceFixture reversedU(SurfaceFixture f)
{
  const int cu = f.nu() + f.mu, w = f.width();
  const int rows = static_cast<int>(f.points.size()) / (cu * w);
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < cu / 2; ++i)
      for (int x = 0; x < w; ++x)
        std::swap(f.points[static_cast<std::size_t>((j * cu + i) * w + x)],
                  f.points[static_cast<std::size_t>((j * cu + cu - 1 - i) * w + x)]);
  return f;
}

TEST_F(AnalyticDescriptionsTest, QuadricsAndTorusDescribeTheirGeometry)
{
  // Cylinder about z, radius 1, height 2 (circles along u).
  nu_surface* cyl = nurbs_test::buildSurface(nurbs_test::cylinder());
  EXPECT_EQ(nu_get_srf_type(cyl), NU_CYLINDER);
  int status = -1;
  auto* c = static_cast<nu_pro_cyl*>(nu_get_srf_pro(cyl, &status));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(c->kind, 2);
  EXPECT_EQ(c->nsp, 4);
  expectPoint(c->base, 0, 0, 0);
  expectPoint(c->top, 0, 0, 2);
  expectPoint(c->axis, 0, 0, 1);
  EXPECT_NEAR(c->r, 1, 1e-12);
  EXPECT_NEAR(c->h, 2, 1e-12);
  const int sense = c->sense;
  EXPECT_NE(sense, 0);
  // A second call finds the record and allocates nothing.
  const long before = nurbs_test::allocations().allocations;
  EXPECT_EQ(nu_get_srf_pro(cyl, &status), c);
  EXPECT_EQ(nu_get_srf_type(cyl), NU_CYLINDER);
  EXPECT_EQ(nurbs_test::allocations().allocations, before);
  nurbs_test::drop(cyl);
  // Reversing u flips the normal and the sense.
  nu_surface* flipped = nurbs_test::buildSurface(reversedU(nurbs_test::cylinder()));
  auto* cf = static_cast<nu_pro_cyl*>(nu_get_srf_pro(flipped, &status));
  ASSERT_NE(cf, nullptr);
  EXPECT_EQ(cf->sense, -sense);
  nurbs_test::drop(flipped);

  // Cone with its apex at the collapsed v-min row.
  nu_surface* cone = nurbs_test::buildSurface(nurbs_test::cone());
  auto* k = static_cast<nu_pro_cne*>(nu_get_srf_pro(cone, &status));
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->kind, 0);
  EXPECT_EQ(k->r1, 0.0);
  EXPECT_NEAR(k->r2, 1, 1e-12);
  expectPoint(k->C1, 0, 0, 0);
  expectPoint(k->C2, 0, 0, 1);
  expectPoint(k->axis, 0, 0, 1);
  EXPECT_NE(k->sense, 0);
  nurbs_test::drop(cone);

  // Sphere: the parallel comes from the second row (the first is a pole).
  nu_surface* sph = nurbs_test::buildSurface(nurbs_test::sphere());
  auto* sp = static_cast<nu_pro_sph*>(nu_get_srf_pro(sph, &status));
  ASSERT_NE(sp, nullptr);
  EXPECT_EQ(sp->kind, 1);
  expectPoint(sp->ctr, 0, 0, 0);
  EXPECT_NEAR(sp->R, 1, 1e-12);
  EXPECT_NEAR(std::fabs(sp->axis[2]), 1, 1e-12);
  expectPoint(sp->ref, 1, 0, 0);
  EXPECT_NE(sp->sense, 0);
  nurbs_test::drop(sph);

  // Torus: major radius 3, minor 1.
  nu_surface* tor = nurbs_test::buildSurface(nurbs_test::torus());
  auto* t = static_cast<nu_pro_tor*>(nu_get_srf_pro(tor, &status));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->kind, 1);
  expectPoint(t->ctr, 0, 0, 0);
  EXPECT_NEAR(t->R, 3, 1e-12);
  EXPECT_NEAR(t->r, 1, 1e-12);
  expectPoint(t->rad, 1, 0, 0);
  EXPECT_NE(t->sense, 0);
  nurbs_test::drop(tor);
}

TEST_F(AnalyticDescriptionsTest, RevolutionAndPlane)
{
  // A surface of revolution of a straight slanted profile with a bump.
  const double r = std::sqrt(0.5);
  SurfaceFixture f = nurbs_test::revolution("vase", 2, {0, 0, 1, 1},
                                            {{1, 0, 1}, {2, 1, r}, {1.5, 2, 1}});
  f.stype = NU_SRF_REV;
  nu_surface* srv = nurbs_test::buildSurface(f);
  EXPECT_EQ(nu_get_srf_type(srv), NU_SRF_REV);
  int status = 0;
  auto* d = static_cast<nu_pro_srv*>(nu_get_srf_pro(srv, &status));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->kind, 1);
  expectPoint(d->cp, 0, 0, 0);
  EXPECT_NEAR(d->r, 1, 1e-12);
  expectPoint(d->ref, 1, 0, 0);
  EXPECT_EQ(d->row.n, 7);
  EXPECT_EQ(d->col.m, 2);
  nurbs_test::drop(srv);  // the views' node storage goes with it

  // A bilinear plane patch and a planar quadrilateral.
  SurfaceFixture p{"plane", 1, 1, 3, 0, 0, {0, 1}, {0, 1}, {0, 0, 1, 2, 0, 1, 0, 3, 1, 2, 3, 1}};
  p.stype = NU_PLANE;
  nu_surface* pln = nurbs_test::buildSurface(p);
  EXPECT_EQ(nu_get_srf_type(pln), NU_PLANE);
  auto* q = static_cast<nu_pro_pln*>(nu_get_srf_pro(pln, &status));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->prll, 1);
  expectPoint(q->U, 2, 0, 0);
  expectPoint(q->V, 0, 3, 0);
  expectPoint(q->N, 0, 0, 1);
  EXPECT_NEAR(q->det, -36, 1e-12);
  nurbs_test::drop(pln);
  p.points = {0, 0, 0, 2, 0, 0, 0, 3, 0, 2, 3, 1};  // not planar
  pln = nurbs_test::buildSurface(p);
  EXPECT_EQ(nu_get_srf_type(pln), 0);
  nurbs_test::drop(pln);
}

TEST_F(AnalyticDescriptionsTest, SurfacesWhoseNetDoesNotBearOutTheirType)
{
  // A cone of equal radii is a cylinder: type 0.
  SurfaceFixture equal = nurbs_test::revolution("equal cone", 1, {0, 1}, {{1, 0, 1}, {1, 1, 1}});
  equal.stype = NU_CONE;
  nu_surface* s = nurbs_test::buildSurface(equal);
  EXPECT_EQ(nu_get_srf_type(s), 0);
  int status = 0;
  EXPECT_EQ(nu_get_srf_pro(s, &status), nullptr);
  EXPECT_EQ(nu_sub_str_get(&s->sub, NU_PRO_CNE_KIND), nullptr);
  nurbs_test::drop(s);

  // A circle of five spans makes the cylinder description fail.
  const double c36 = std::cos(M_PI / 5);
  SurfaceFixture five{"five-span cylinder", 2, 1, 3, 1, 1, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}, {0, 2}, {}};
  for (double z : {0.0, 2.0})
    for (int i = 0; i <= 10; ++i) {
      const double a = i * M_PI / 5;
      const double scale = i % 2 ? 1 / c36 : 1.0;
      five.points.insert(five.points.end(), {scale * std::cos(a), scale * std::sin(a), z, i % 2 ? c36 : 1.0});
    }
  five.stype = NU_CYLINDER;
  s = nurbs_test::buildSurface(five);
  EXPECT_EQ(nu_get_srf_type(s), 0);
  nurbs_test::drop(s);
  // A cylinder-typed surface whose rows are not circles.
  SurfaceFixture bent = nurbs_test::cylinder();
  bent.points[4 * 1 + 0] *= 1.5;
  s = nurbs_test::buildSurface(bent);
  EXPECT_EQ(nu_get_srf_type(s), 0);
  nurbs_test::drop(s);
  // Types without descriptions answer themselves; null answers 0.
  SurfaceFixture ruled = nurbs_test::cylinder();
  ruled.stype = NU_SRF_RULED;
  s = nurbs_test::buildSurface(ruled);
  EXPECT_EQ(nu_get_srf_type(s), NU_SRF_RULED);
  EXPECT_EQ(nu_get_srf_pro(s, &status), nullptr);
  nurbs_test::drop(s);
  EXPECT_EQ(nu_get_srf_type(nullptr), 0);
}

TEST_F(AnalyticDescriptionsTest, UnattachedDescriptions)
{
  nu_surface* tor = nurbs_test::buildSurface(nurbs_test::torus());
  nu_srf_pro out;
  ASSERT_EQ(nu_pro_srf(tor, &out), 1);
  EXPECT_EQ(out.type, NU_TORUS);
  EXPECT_NEAR(out.tor.R, 3, 1e-12);
  EXPECT_EQ(nu_sub_str_get(&tor->sub, NU_PRO_TOR_KIND), nullptr);
  nurbs_test::drop(tor);
}

}  // namespace
