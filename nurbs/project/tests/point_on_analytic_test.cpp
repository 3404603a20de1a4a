#include "nurbs/project/point_on_analytic.h"

#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/conic_analysis.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/project/point_on_curves.h"
#include "nurbs/project/point_on_surfaces.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using nurbs_test::SurfaceFixture;
using PointOnAnalyticTest = nurbs_test::KernelTest;
using ConicRecordTest = nurbs_test::KernelTest;

SurfaceFixture plane()
{
  SurfaceFixture f{"plane", 1, 1, 3, 0, 0, {0, 2}, {1, 2}, {0, 0, 1, 3, 0, 1, 0, 2, 1, 3, 2, 1}};
  f.stype = NU_PLANE;
  return f;
}

// A revolved arc that is no circle: a surface of revolution proper.
SurfaceFixture revolved()
{
  SurfaceFixture f = nurbs_test::revolution("revolution", 2, {0, 0, 1, 1}, {{1, 0, 1}, {2, 1, 1}, {1, 2, 1}});
  f.stype = NU_SRF_REV;
  return f;
}

int onRevolution(nu_surface* s, const double* P, double* u, double* v, double tol, int* status)
{
  nu_srf_pro data;
  if (!nu_pro_srf(s, &data)) return -1;
  const int found = nu_pnt_on_srv(s, P, u, v, &data.srv, tol, status);
  nu_db_srv_data(&data.srv);
  return found;
}

using Exact = int (*)(nu_surface*, const double*, double*, double*, double, int*);
using Distance = int (*)(nu_surface*, const double*, double*, double*, double, double*, int*);

struct AnalyticCase {
  SurfaceFixture fixture;
  Exact exact;
  Distance distance;  // null: none for the type
  bool signedDistance;
};

std::vector<AnalyticCase> analyticCases()
{
  return {{plane(), nu_pnt_on_pln, nu_pt_on_pln_eps, true},
          {nurbs_test::cylinder(), nu_pnt_on_cyl, nu_pt_on_cyl_eps, true},
          {nurbs_test::cone(), nu_pnt_on_cne, nu_pt_on_cne_eps, false},
          {nurbs_test::sphere(), nu_pnt_on_sph, nu_pt_on_sph_eps, true},
          {nurbs_test::torus(), nu_pnt_on_tor, nu_pt_on_tor_eps, true},
          {revolved(), onRevolution, nullptr, false}};
}

double at(double lo, double hi, double f) { return lo + f * (hi - lo); }

// Points of every analytic type over its whole domain, edges and poles
// included, are found, and their parameters give the points back.
TEST_F(PointOnAnalyticTest, ExactTestsPlacePointsOverTheWholeDomain)
{
  for (const AnalyticCase& c : analyticCases()) {
    SCOPED_TRACE(c.fixture.name);
    nu_surface* s = nurbs_test::buildSurface(c.fixture);
    ASSERT_EQ(nu_get_srf_type(s), c.fixture.stype);
    const SurfaceFixture& f = c.fixture;
    for (double a : {0.0, 0.13, 0.37, 0.5, 0.81, 1.0})
      for (double b : {0.0, 0.21, 0.5, 0.74, 1.0}) {
        SCOPED_TRACE(testing::Message() << a << " " << b);
        double S[3], X[3], u = -9, v = -9;
        nu_eval_srf_0(at(f.umin(), f.umax(), a), at(f.vmin(), f.vmax(), b), s, S);
        int status = -7;
        ASSERT_EQ(c.exact(s, S, &u, &v, NU_tol_dist, &status), 1);
        EXPECT_EQ(status, 0);
        nu_eval_srf_0(u, v, s, X);
        EXPECT_LT(nu_v_dist(S, X, 3), 1e-8);
      }
    nurbs_test::drop(s);
  }
}

// The distance tests measure the distance along the normal, signed by the
// side the normal points to (cones unsigned), and place the foot point.
TEST_F(PointOnAnalyticTest, DistanceTestsMeasureAndPlaceTheFoot)
{
  for (const AnalyticCase& c : analyticCases()) {
    if (!c.distance) continue;
    SCOPED_TRACE(c.fixture.name);
    nu_surface* s = nurbs_test::buildSurface(c.fixture);
    const SurfaceFixture& f = c.fixture;
    for (double delta : {-2e-4, 0.0, 3e-4}) {
      double S[3], N[3], X[3];
      ASSERT_GE(nu_eval_srf_0_n(at(f.umin(), f.umax(), 0.3), at(f.vmin(), f.vmax(), 0.6), s, S, N), 0);
      const double P[3] = {S[0] + delta * N[0], S[1] + delta * N[1], S[2] + delta * N[2]};
      for (Distance test : {c.distance, static_cast<Distance>(nu_pnt_on_srf_eps)}) {
        double u = 0, v = 0, d = 9;
        int status = -7;
        EXPECT_EQ(test(s, P, &u, &v, 1e-3, &d, &status), 1);
        EXPECT_NEAR(d, c.signedDistance ? delta : std::fabs(delta), 1e-9);
        nu_eval_srf_0(u, v, s, X);
        EXPECT_LT(nu_v_dist(S, X, 3), 1e-8);
        if (delta != 0) {
          EXPECT_EQ(test(s, P, &u, &v, std::fabs(delta) / 2, &d, &status), 0);
        }
      }
    }
    nurbs_test::drop(s);
  }
}

TEST_F(PointOnAnalyticTest, EdgesApexPolesAndPointsOutsideTheDomain)
{
  nu_surface* cylinder = nurbs_test::buildSurface(nurbs_test::cylinder());
  nu_surface* cone = nurbs_test::buildSurface(nurbs_test::cone());
  nu_surface* sphere = nurbs_test::buildSurface(nurbs_test::sphere());
  nu_surface* plane = nurbs_test::buildSurface(::plane());
  int status = 0;
  double u = -9, v = -9;
  // The cylinder's end circle (z = 2, v = 2) snaps to the end knot.
  const double rim[3] = {std::sqrt(0.5), std::sqrt(0.5), 2 + 1e-12};
  EXPECT_EQ(nu_pnt_on_cyl(cylinder, rim, &u, &v, NU_tol_dist, &status), 1);
  EXPECT_EQ(v, 2.0);
  EXPECT_NEAR(u, 0.5, 1e-9);
  // The apex of the cone (at the base of its axial parameter): the first
  // angular knot; other points of the axis are not on the cone.
  const double apex[3] = {0, 0, 0}, axis[3] = {0, 0, 0.5};
  EXPECT_EQ(nu_pnt_on_cne(cone, apex, &u, &v, NU_tol_dist, &status), 1);
  EXPECT_EQ(u, 0.0);
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(nu_pnt_on_cne(cone, axis, &u, &v, NU_tol_dist, &status), 0);
  // A point a little off the cone is within a coarser tolerance.
  double S[3], N[3];
  nu_eval_srf_0_n(0.5, 0.5, cone, S, N);
  const double nearCone[3] = {S[0] + 1e-5 * N[0], S[1] + 1e-5 * N[1], S[2] + 1e-5 * N[2]};
  EXPECT_EQ(nu_pnt_on_cne(cone, nearCone, &u, &v, 1e-3, &status), 1);
  EXPECT_EQ(nu_pnt_on_cne(cone, nearCone, &u, &v, 1e-6, &status), 0);
  // A pole of the sphere: the parallel parameter is the first meridian
  // record's start.
  auto* pro = static_cast<nu_pro_sph*>(nu_get_srf_pro(sphere, &status));
  ASSERT_NE(pro, nullptr);
  const double pole[3] = {0, 0, 1};
  u = -9;
  EXPECT_EQ(nu_pnt_on_sph(sphere, pole, &u, &v, NU_tol_dist, &status), 1);
  EXPECT_EQ(u, (pro->kind == 1 ? pro->spv : pro->spu)[0].t0);
  EXPECT_EQ(v, 2.0);
  // On the underlying infinite surface but outside the domain.
  const double above[3] = {1, 0, 3}, beside[3] = {5, 1, 1};
  EXPECT_EQ(nu_pnt_on_cyl(cylinder, above, &u, &v, NU_tol_dist, &status), 0);
  EXPECT_EQ(nu_pnt_on_pln(plane, beside, &u, &v, NU_tol_dist, &status), 0);
  // Wrong types and null surfaces.
  EXPECT_EQ(nu_pnt_on_sph(cylinder, rim, &u, &v, NU_tol_dist, &status), 0);
  EXPECT_EQ(nu_pnt_on_pln(nullptr, rim, &u, &v, NU_tol_dist, &status), 0);
  double d = 0;
  EXPECT_EQ(nu_pnt_on_srf_eps(nullptr, rim, &u, &v, 1, &d, &status), 0);
  for (nu_surface* s : {cylinder, cone, sphere, plane}) nurbs_test::drop(s);
}

// The hit-record test of a point just beyond a plane patch's edge: not on
// the patch, but on its knot curve at that edge.
TEST_F(PointOnAnalyticTest, HitRecordsSeeTheKnotCurvesAtTheEdges)
{
  nu_surface* s = nurbs_test::buildSurface(plane());
  nu_srf_hit hit{};
  double uv[2] = {0, 0};
  int status = -7;
  const double beyond[3] = {3 + 4e-4, 1, 1}, inside[3] = {1.5, 0.5, 1};
  EXPECT_EQ(nu_pt_on_srf_eps(beyond, s, 1e-3, uv, &hit, &status), 1);
  EXPECT_EQ(hit.on_surface, 0);
  EXPECT_EQ(hit.uline, 1);
  EXPECT_EQ(hit.uline_value, 2.0);
  EXPECT_EQ(hit.vline, 0);
  EXPECT_NEAR(hit.distance, 0, 1e-12);
  EXPECT_EQ(nu_pt_on_srf_eps(inside, s, 1e-3, uv, &hit, &status), 1);
  EXPECT_EQ(hit.on_surface, 1);
  EXPECT_EQ(hit.uline + hit.vline, 0);
  double X[3];
  nu_eval_srf_0(uv[0], uv[1], s, X);
  EXPECT_LT(nu_v_dist(X, inside, 3), 1e-12);
  const double far[3] = {1.5, 0.5, 1.1};
  EXPECT_EQ(nu_pt_on_pln_eps_x(s, far, &hit, 1e-3, &status), 0);
  EXPECT_NEAR(hit.distance, 0.1, 1e-12);
  nurbs_test::drop(s);

  // A cylinder point on the seam lies on the knot curve there too; a
  // general surface takes the nearest point.
  nu_surface* cylinder = nurbs_test::buildSurface(nurbs_test::cylinder());
  const double seam[3] = {1, 0, 0.5};
  EXPECT_EQ(nu_pt_on_cyl_eps_x(cylinder, seam, &hit, 1e-6, &status), 1);
  EXPECT_EQ(hit.on_surface, 1);
  EXPECT_EQ(hit.uline, 1);
  nurbs_test::drop(cylinder);
  nu_surface* patch = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[0]);
  double P[3];
  nu_eval_srf_0(0.4, 1.1, patch, P);
  EXPECT_EQ(nu_pt_on_srf_eps(P, patch, 1e-6, uv, &hit, &status), 1);
  EXPECT_EQ(hit.on_surface, 1);
  EXPECT_NEAR(uv[0], 0.4, 1e-7);
  EXPECT_NEAR(uv[1], 1.1, 1e-7);
  nurbs_test::drop(patch);
}

// Analytic and general answers of nu_pt_on_srf agree: the same surface
// with its type cleared takes the general path.
TEST_F(PointOnAnalyticTest, AnalyticAndGeneralPathsAgree)
{
  for (const AnalyticCase& c : analyticCases()) {
    SCOPED_TRACE(c.fixture.name);
    SurfaceFixture general = c.fixture;
    general.stype = 0;
    nu_surface* s = nurbs_test::buildSurface(c.fixture);
    nu_surface* g = nurbs_test::buildSurface(general);
    double S[3], N[3];
    nu_eval_srf_0_n(at(c.fixture.umin(), c.fixture.umax(), 0.62), at(c.fixture.vmin(), c.fixture.vmax(), 0.45), s,
                    S, N);
    for (double delta : {0.0, 5e-4}) {
      const double P[3] = {S[0] + delta * N[0], S[1] + delta * N[1], S[2] + delta * N[2]};
      double u1 = 0, v1 = 0, u2 = 0, v2 = 0, X1[3], X2[3];
      int status = 0;
      EXPECT_EQ(nu_pt_on_srf(s, P, &u1, &v1, 1e-3, &status), 1);
      EXPECT_EQ(nu_pt_on_srf(g, P, &u2, &v2, 1e-3, &status), 1);
      nu_eval_srf_0(u1, v1, s, X1);
      nu_eval_srf_0(u2, v2, g, X2);
      EXPECT_LT(nu_v_dist(X1, X2, 3), 1e-7);
      double Q[3] = {P[0], P[1], P[2]};
      EXPECT_EQ(nu_pt_on_srf_uv(g, Q, &u2, &v2, 1e-3, &status), 1);
      EXPECT_LT(nu_v_dist(Q, X2, 3), 1e-7);
    }
    nurbs_test::drop(s);
    nurbs_test::drop(g);
  }
}

// A planar quadrilateral of one span (x, y corners, z = 0.5 x + 0.2 y).
SurfaceFixture quadrilateral(std::vector<std::pair<double, double>> corners)
{
  SurfaceFixture f{"quadrilateral", 1, 1, 3, 0, 0, {0, 2}, {1, 3}, {}};
  for (auto [x, y] : corners) f.points.insert(f.points.end(), {x, y, 0.5 * x + 0.2 * y});
  f.stype = NU_PLNQUAD;
  return f;
}

// Points of a trapezoid come back with their parameters, directly and
// through nu_pt_on_srf; points off its plane or beyond its edges do not.
// A collapsed corner answers its code and its parameters.
TEST_F(PointOnAnalyticTest, PlanarQuadrilaterals)
{
  nu_surface* s = nurbs_test::buildSurface(quadrilateral({{0, 0}, {4, 0}, {1, 2}, {3, 2.5}}));
  double N[3];
  for (double a : {0.0, 0.25, 0.6, 1.0})
    for (double b : {0.0, 0.4, 0.9, 1.0}) {
      SCOPED_TRACE(testing::Message() << a << " " << b);
      double S[3], X[3], u = 0, v = 0;
      nu_eval_srf_0_n(2 * a, 1 + 2 * b, s, S, N);
      ASSERT_EQ(nu_pnt_on_plq(s, S, &u, &v, NU_tol_dist), 1);
      nu_eval_srf_0(u, v, s, X);
      EXPECT_LT(nu_v_dist(S, X, 3), 1e-9);
      int status = 0;
      const double off[3] = {S[0] + 5e-4 * N[0], S[1] + 5e-4 * N[1], S[2] + 5e-4 * N[2]};
      EXPECT_EQ(nu_pnt_on_plq(s, off, &u, &v, 1e-4), 0);
      EXPECT_EQ(nu_pt_on_srf(s, off, &u, &v, 1e-3, &status), 1);
      nu_eval_srf_0(u, v, s, X);
      EXPECT_LT(nu_v_dist(S, X, 3), 1e-9);
    }
  double S[3], u = 0, v = 0;
  nu_eval_srf_0(2.4, 2, s, S);  // beyond the u = 2 edge
  EXPECT_EQ(nu_pnt_on_plq(s, S, &u, &v, NU_tol_dist), 0);
  nurbs_test::drop(s);
  // A triangle: P10 = P11 collapsed.
  s = nurbs_test::buildSurface(quadrilateral({{0, 0}, {2, 0}, {0, 2}, {2, 0}}));
  const double corner[3] = {2, 0, 1};
  EXPECT_EQ(nu_pnt_on_plq(s, corner, &u, &v, NU_tol_dist), 3);
  EXPECT_EQ(u, 2.0);
  EXPECT_EQ(v, 1.0);
  const double inside[3] = {0.5, 0.5, 0.35};
  EXPECT_EQ(nu_pnt_on_plq(s, inside, &u, &v, NU_tol_dist), 1);
  double X[3];
  nu_eval_srf_0(u, v, s, X);
  EXPECT_LT(nu_v_dist(inside, X, 3), 1e-9);
  EXPECT_EQ(nu_pnt_on_plq(nullptr, inside, &u, &v, 1), 0);
  nurbs_test::drop(s);
}

// A single rational quadratic span: 120 degrees of a circle of radius 2 in
// a tilted plane, on [1, 3].
nurbs_test::SplineFixture tiltedArc()
{
  nurbs_test::SplineFixture f{"tilted arc", 2, 3, 1, {1, 1, 3, 3}, {}};
  const double c = std::cos(M_PI / 3), s = std::sin(M_PI / 3);
  // In-plane frame e1 = (1, 0, 0), e2 = (0, 0.6, 0.8); the arc runs from
  // angle -60 to +60 degrees, its middle control point at distance 2 / c.
  const double pts[3][2] = {{2 * c, -2 * s}, {2 / c, 0}, {2 * c, 2 * s}};
  const double w[3] = {1, c, 1};
  for (int i = 0; i < 3; ++i) f.points.insert(f.points.end(), {pts[i][0], 0.6 * pts[i][1], 0.8 * pts[i][1], w[i]});
  return f;
}

// Points all along a conic record, very near its ends included, are given
// the parameter that evaluates back to them; the ends answer their knots
// exactly.
TEST_F(ConicRecordTest, PointsAlongARecordGiveTheirParameters)
{
  nu_spline* bs = nurbs_test::buildSpline(tiltedArc());
  nu_sp_pro records[2];
  ASSERT_EQ(nu_q_sp_pro(bs, &records[1]), 3);
  records[0] = records[1];
  records[0].cross2 = 0;  // a degenerate record is skipped
  for (double f : {0.0, 1e-9, 3e-4, 0.004, 0.2, 0.5, 0.77, 0.996, 1 - 1e-9, 1.0}) {
    SCOPED_TRACE(f);
    double P[3], X[3], t = -9;
    nu_eval_bs_0(1 + 2 * f, bs, P);
    ASSERT_EQ(nu_pt_on_bs_con(records, 2, P, &t, 1e-9), 1);
    nu_eval_bs_0(t, bs, X);
    EXPECT_LT(nu_v_dist(P, X, 3), 1e-12);
    if (f == 0 || f == 1) {
      EXPECT_EQ(t, 1 + 2 * f);
    }
  }
  double P[3], t = 0;
  nu_eval_bs_0(2.2, bs, P);
  const double offPlane[3] = {P[0], P[1] - 0.8e-3, P[2] + 0.6e-3};  // along the plane's normal
  EXPECT_EQ(nu_pt_on_bs_con(records, 2, offPlane, &t, 1e-4), 0);
  const double beyond[3] = {2 * std::cos(1.3), 0.6 * 2 * std::sin(1.3), 0.8 * 2 * std::sin(1.3)};
  EXPECT_EQ(nu_pt_on_bs_con(records, 2, beyond, &t, 1e-4), 0);
  EXPECT_EQ(nu_pt_on_bs_con(nullptr, 0, P, &t, 1), 0);
  nurbs_test::drop(bs);
}

// Revolution data gives back what point tests on its profile views
// attached to them (their boxes).
TEST_F(PointOnAnalyticTest, RevolutionDataGivesBackWhatItsViewsGathered)
{
  nu_surface* s = nurbs_test::buildSurface(revolved());
  nu_srf_pro data;
  ASSERT_TRUE(nu_pro_srf(s, &data));
  const double P[3] = {1, 0, 0};
  double t = 0;
  int status = 0;
  EXPECT_EQ(nu_pt_on_bs(data.srv.kind == 1 ? &data.srv.col : &data.srv.row, P, &t, 1e-6, &status), 1);
  nu_db_srv_data(&data.srv);
  nurbs_test::drop(s);
}
}  // namespace
