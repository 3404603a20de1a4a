#include "nurbs/brep/areas_volumes.h"

#include "nurbs/core/curve.h"
#include "nurbs/curves/circular_arcs.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using AreasVolumesTest = nurbs_test::KernelTest;
using nurbs_test::Vec3;

// The shoelace area of a closed polygon.
double shoelace(const std::vector<Vec3>& p)
{
  double a = 0;
  for (std::size_t k = 0; k < p.size(); ++k) {
    const Vec3& q = p[(k + 1) % p.size()];
    a += 0.5 * (p[k][0] * q[1] - q[0] * p[k][1]);
  }
  return a;
}

std::vector<Vec3> reversed(std::vector<Vec3> p) { return {p.rbegin(), p.rend()}; }

// Closed degree-1 polygons measure exactly, with the sign of their sense;
// an open one measures the region closed by the segments from its box
// middle to its ends.
TEST_F(AreasVolumesTest, PolygonsMeasureExactly)
{
  struct Case {
    const char* what;
    std::vector<Vec3> points;
  } const cases[] = {
      {"triangle", {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}}},
      {"non-convex pentagon", {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {1.5, 1, 0}, {0, 3, 0}}},
      {"far from the origin", {{1000, 2000, 0}, {1001, 2000, 0}, {1001, 2002, 0}, {1000, 2002, 0}}},
  };
  for (const Case& c : cases)
    for (bool ccw : {true, false}) {
      const std::vector<Vec3> pts = ccw ? c.points : reversed(c.points);
      nu_curve* crv = nurbs_test::polylineCurve(pts, 2, true);
      int count = -1;
      const double signedArea = nu_signed_area_crv(crv, nullptr, 1e-12, &count);
      EXPECT_NEAR(signedArea, shoelace(pts), 1e-12 * std::fabs(shoelace(pts))) << c.what;
      EXPECT_EQ(ccw, signedArea > 0) << c.what;
      EXPECT_EQ(count, 0) << c.what;
      EXPECT_NEAR(nu_area_crv(crv, nullptr, 1e-12, &count), std::fabs(shoelace(pts)), 1e-9) << c.what;
      nu_db_crv(&crv);
    }

  // Open: (0, 0) -> (2, 0) -> (2, 1); box middle (1, 0.5).
  nu_curve* open = nurbs_test::polylineCurve({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}}, 2, false);
  EXPECT_NEAR(nu_signed_area_crv(open, nullptr, 1e-12, nullptr), shoelace({{1, 0.5, 0}, {0, 0, 0}, {2, 0, 0}, {2, 1, 0}}),
              1e-12);
  nu_db_crv(&open);
}

// A full circle of radius r in the (x, y) plane as a 3-D curve.
nu_curve* circle3d(const double* centre, double r)
{
  const double N[3] = {0, 0, 1}, X[3] = {centre[0] + r, centre[1], centre[2]};
  return nu_crv_bs(nu_bs_carc_ang_3d(centre, N, r, X, 0, 2 * M_PI));
}

TEST_F(AreasVolumesTest, ACircleMeasuredAlongNormals)
{
  const double r = 1.5, centre[3] = {0.5, -1, 2};
  struct Case {
    Vec3 N;
    double area;
  } const cases[] = {{{0, 0, 1}, M_PI * r * r}, {{0, 0, 2}, 2 * M_PI * r * r}, {{1, 0, 0}, 0}, {{0, -1, 0}, 0}};
  nu_curve* crv = circle3d(centre, r);
  const double far[3] = {1e6, -1e6, 3};
  nu_curve* farCircle = circle3d(far, r);
  for (const Case& c : cases) {
    EXPECT_NEAR(nu_area_crv(farCircle, c.N.data(), 1e-10, nullptr), c.area, 1e-9) << "far from the origin";
    int count = -1;
    EXPECT_NEAR(nu_area_crv(crv, c.N.data(), 1e-10, &count), c.area, 1e-9) << c.N[0] << c.N[1] << c.N[2];
    EXPECT_EQ(count, 0);
  }
  int count = -1;
  EXPECT_NEAR(nu_area_bs(crv->bs0, cases[0].N.data(), 1e-10, &count), M_PI * r * r, 1e-9);
  nu_db_crv(&crv);
  nu_db_crv(&farCircle);

  int untouched = 7;
  EXPECT_EQ(nu_area_bs(nullptr, nullptr, 1e-10, &untouched), 0);
  EXPECT_EQ(nu_signed_area_crv(nullptr, nullptr, 1e-10, &untouched), 0);
  EXPECT_EQ(untouched, 7);
}

// A list of closed curves of one orientation: the loops alternate in sign,
// so an outer circle and a hole give the ring; a chain of open pieces is
// one closed curve.
TEST_F(AreasVolumesTest, CurveListsOfLoopsAndChains)
{
  const double N[3] = {0, 0, 1}, centre[3] = {1, 1, 0}, inner[3] = {1.5, 1, 0};
  nu_crvs_list* list = nu_bld_crvl(circle3d(centre, 2));
  int count = -1;
  EXPECT_NEAR(nu_area_crvl(list, N, 1e-10, &count), 4 * M_PI, 1e-9);
  EXPECT_EQ(count, 0);
  nu_bld_crvs(list->crvs0, list->crvs0, circle3d(inner, 0.5));
  list->n = 2;
  EXPECT_NEAR(nu_area_crvl(list, N, 1e-10, &count), 4 * M_PI - 0.25 * M_PI, 1e-9);
  nu_db_crvl(&list);

  // The triangle (0,0) (4,0) (0,3) as three open pieces in a chain.
  nu_crvs_list* chain = nu_bld_crvl(nurbs_test::polylineCurve({{0, 0, 0}, {4, 0, 0}}, 2, false));
  nu_crvs* second = nu_bld_crvs(chain->crvs0, chain->crvs0, nurbs_test::polylineCurve({{4, 0, 0}, {0, 3, 0}}, 2, false));
  nu_bld_crvs(chain->crvs0, second, nurbs_test::polylineCurve({{0, 3, 0}, {0, 0, 0}}, 2, false));
  chain->n = 3;
  EXPECT_NEAR(nu_area_crvl(chain, nullptr, 1e-12, &count), 6, 1e-12);
  nu_db_crvl(&chain);

  count = 5;
  double area = nu_area_crvl(nullptr, N, 1e-10, &count);
  EXPECT_EQ(area, 0);
  EXPECT_EQ(count, 0);
}

// Surface areas and cone volumes against closed forms: the six unit-cube
// faces (outward) sum to area 6 and volume 3 x 1 from any point; the
// sphere and the cylinder side give 4 pi each.
TEST_F(AreasVolumesTest, SurfaceAreasAndConeVolumes)
{
  nu_shell* box = nurbs_test::unitBoxShell();
  for (const Vec3& O : {Vec3{0, 0, 0}, Vec3{0.3, -2, 5}}) {
    double area = 0, volume = 0;
    for (nu_face* f : nu_ring::members(box->face)) {
      double a = 0, v = 0;
      EXPECT_EQ(nu_area_srf(f->srf, 1e-12, &a), 0);
      EXPECT_EQ(nu_vol_srfs(f->srf, O.data(), 1e-12, &v), 0);
      area += a;
      volume += v;
    }
    EXPECT_NEAR(area, 6, 1e-12);
    EXPECT_NEAR(volume, 3, 1e-12);
  }
  nurbs_test::dropObject(box);

  struct Case {
    nurbs_test::SurfaceFixture surface;
    double area, volume3;  // the volume integral from the origin
  } const cases[] = {{nurbs_test::sphere(), 4 * M_PI, 4 * M_PI}, {nurbs_test::cylinder(), 4 * M_PI, 4 * M_PI}};
  const double O[3] = {0, 0, 0};
  for (const Case& c : cases) {
    nu_surface* srf = nurbs_test::buildSurface(c.surface);
    double area = 0, volume = 0;
    EXPECT_EQ(nu_area_srf(srf, 1e-10, &area), 0) << c.surface.name;
    EXPECT_EQ(nu_vol_srfs(srf, O, 1e-10, &volume), 0) << c.surface.name;
    EXPECT_NEAR(area, c.area, 1e-8) << c.surface.name;
    EXPECT_NEAR(volume, c.volume3, 1e-8) << c.surface.name;
    nurbs_test::drop(srf);
  }

  double untouched = 9;
  EXPECT_EQ(nu_area_srf(nullptr, 1e-10, &untouched), 1);
  EXPECT_EQ(nu_vol_srfs(nullptr, O, 1e-10, &untouched), 1);
  EXPECT_EQ(untouched, 9);
}

}  // namespace
