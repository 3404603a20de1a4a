/*
 * Checks how circles meet planes and the knot lines of surfaces, and how a circle spline takes
 * knots at given points. The tests build on one another: a circle against one plane, the plane
 * that holds one iso-line, then the circle against the knot lines of a whole surface. The last
 * test feeds a point list to the spline builder. List points carry four numbers, three coordinates
 * and a fourth that holds the angle on the circle after the builder has run.
 */
#include "nurbs/ssi/circle_knot_points.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/ssi/tests/analytic_pair_fixtures.h"
#include "nurbs/ssi/tests/circle_pair_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using CircleKnotPointTest = nurbs_test::KernelTest;
using namespace analytic_pair_test;
using circle_pair_test::distance;
using circle_pair_test::listPoints;
using circle_pair_test::plane;
using circle_pair_test::samples;

const Vec Z = {0, 0, 1};

TEST_F(CircleKnotPointTest, CircleAgainstPlane)
{
  // The circle about the z axis of radius 2 in z = 0.
  const double C[3] = {0, 0, 0}, n[3] = {0, 0, 1};
  const double s3 = std::sqrt(3.0), h = std::sqrt(0.5);
  // The order of two points is part of the result: the first lies towards n x N from the middle of
  // the chord. For N = +x that is +y, so (1, s3, 0) comes first; for N = -x it is -y. The plane x
  // = 1 gives y = +-sqrt(4 - 1) = +-s3. In the parallel case the plane contains the circle, and
  // the answer is still 0 points.
  const struct {
    std::string name;
    Vec P, N;
    int count;
    std::vector<Vec> points;
  } cases[] = {
      {"secant", {1, 5, 7}, {1, 0, 0}, 2, {{1, s3, 0}, {1, -s3, 0}}},
      {"secant from the other side", {-1, 0, 0}, {-1, 0, 0}, 2, {{-1, -s3, 0}, {-1, s3, 0}}},
      {"oblique secant", {1, 0, 0}, {h, 0, h}, 2, {{1, s3, 0}, {1, -s3, 0}}},
      {"touching", {2, 0, 0}, {1, 0, 0}, 1, {{2, 0, 0}}},
      {"touching within the band", {2 + 0.5e-6, 0, 0}, {1, 0, 0}, 1, {{2, 0, 0}}},
      {"touching behind", {-2, 0, 0}, {1, 0, 0}, 1, {{-2, 0, 0}}},
      {"missing", {2.01, 0, 0}, {1, 0, 0}, 0, {}},
      {"parallel", {0, 0, 0}, {0, 0, 1}, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double out[2][3];
    const int count = nu_x_circ_ipl(C, n, 2.0, c.P.data(), c.N.data(), NU_tol_machsqrt, NU_tol_dist, out);
    // The count indexes both out and c.points below, so a wrong one has to end the test here.
    ASSERT_EQ(count, c.count);
    for (int k = 0; k < count; ++k)
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[k][i], c.points[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)], 1e-12) << k;
  }
}

// Samples of the iso-line of a fixture at a knot (direction 1: v = value).
std::vector<std::vector<double>> isoLine(const SurfaceFixture& f, int direction, double value)
{
  std::vector<std::vector<double>> out;
  ReferenceSurface ref(f);
  // Seventeen samples, both ends of the range included.
  for (int i = 0; i <= 16; ++i) {
    const double s = i / 16.0;
    out.push_back(direction == 1 ? ref.point(f.umin() + s * (f.umax() - f.umin()), value)
                                 : ref.point(value, f.vmin() + s * (f.vmax() - f.vmin())));
  }
  return out;
}

TEST_F(CircleKnotPointTest, PlanesOfIsoLinesHoldTheWholeLine)
{
  const SurfaceFixture fixtures[] = {sphereAt({1, -1, 0.5}, 2), cylinderAt({0.2, 0.3, -1}, Z, 1.5, 3),
                                     plane({-2, -2, 1}, {4, 0, 1}, {0, 4, 0}, 2, 3)};
  for (const SurfaceFixture& f : fixtures) {
    nu_surface* s = nurbs_test::buildSurface(f);
    for (const int direction : {0, 1}) {
      const std::vector<double>& knots = direction == 1 ? f.vknots : f.uknots;
      const int pole = direction == 1 ? f.polev : f.poleu;
      for (const double k : knots) {
        // Bit 1 of the pole flags marks the first knot and bit 2 the last. The iso-line there
        // shrinks to a point, which fixes no plane. The exact comparison holds because both values
        // come from the same vector, and it skips repeated end knots too.
        if ((pole & 1) && k == knots.front()) continue;
        if ((pole & 2) && k == knots.back()) continue;
        SCOPED_TRACE(f.name + " direction " + std::to_string(direction) + " at " + std::to_string(k));
        double P[3], N[3];
        ASSERT_EQ(nu_srf_uv_pln(s, direction, k, P, N), 1);
        // The unit length makes the dot product below a true distance from the plane.
        EXPECT_NEAR(std::hypot(N[0], N[1], N[2]), 1.0, 1e-12);
        for (const auto& Q : isoLine(f, direction, k))
          EXPECT_NEAR((Q[0] - P[0]) * N[0] + (Q[1] - P[1]) * N[1] + (Q[2] - P[2]) * N[2], 0.0, 1e-9);
      }
    }
    nurbs_test::drop(s);
  }
}

TEST_F(CircleKnotPointTest, AnIsoLineWithoutAPlaneIsRefused)
{
  // A half circle of one span along u: its end tangents are parallel.
  SurfaceFixture f;
  f.name = "half turn";
  // On the edge v = 0 the middle control point has weight 0, which makes the curve a half circle:
  // at u = 0.5 the sums are y = 0.5 and w = 0.5, giving (0, 1).
  f.mu = 2, f.mv = 1, f.dim = 3, f.ratu = f.ratv = 1;
  f.uknots = {0, 0, 1, 1};
  f.vknots = {0, 1};
  for (const double z : {0.0, 1.0})
    for (const Vec& p : std::vector<Vec>{{1, 0, 1}, {0, 1, 0}, {-1, 0, 1}})
      f.points.insert(f.points.end(), {p[0], p[1], z, p[2]});
  nu_surface* s = nurbs_test::buildSurface(f);
  double P[3], N[3];
  EXPECT_EQ(nu_srf_uv_pln(s, 1, 0.0, P, N), 0);
  EXPECT_EQ(nu_srf_uv_pln(s, 0, 0.5, P, N), 1);  // the straight line across
  nurbs_test::drop(s);
}

struct KnotCircleCase {
  std::string name;
  SurfaceFixture surface;
  // The normal may have any length; the test scales it before use.
  Vec centre, normal;
  double radius;
  int count;
};

TEST_F(CircleKnotPointTest, CirclesCrossKnotLinesOnTheSurface)
{
  // The radius of the unit sphere's latitude at z = 0.3. The grid case uses it again: the line x =
  // 0.1 meets that circle at y = +-sqrt(0.91 - 0.01), about +-0.949.
  const double r03 = std::sqrt(1 - 0.09);
  const std::vector<KnotCircleCase> cases = {
      // Four meridians (the seam once); the equator is parallel, the poles skipped.
      {"latitude of a sphere", sphereAt({0, 0, 0}, 1), {0, 0, 0.3}, {0, 0, 1}, r03, 4},
      // A great circle through both poles: the equator twice, and every
      // meridian's plane meets it at the poles (kept once each).
      {"meridian of a sphere", sphereAt({0, 0, 0}, 1), {0, 0, 0}, {1, 1, 0}, 1, 4},
      // Lines x = 0.1 and y = 0.2 of a 2 x 2 grid, twice each; the edges at +-2 stay clear.
      {"circle on a grid plane", plane({-1.9, -1.8, 0.3}, {4, 0, 0}, {0, 4, 0}, 2, 2), {0, 0, 0.3}, {0, 0, 1}, r03, 4},
      // A circle round a cylinder crosses every quarter line once (the plane
      // of each line also meets the opposite line, which is refused there).
      {"circle round a cylinder", cylinderAt({0, 0, 0}, Z, 1, 2), {0, 0, 0.7}, {0, 0, 1}, 1, 4},
      {"circle beside a cylinder", cylinderAt({0, 0, 0}, Z, 1, 2), {0, 0, 3}, {0, 0, 1}, 1, 0},
  };
  // In the last case the planes of the cylinder's straight lines do cut the circle, but at z = 3,
  // above the height of 2, so those points must be dropped.
  for (const KnotCircleCase& c : cases) {
    SCOPED_TRACE(c.name);
    nu_surface* s = nurbs_test::buildSurface(c.surface);
    Vec n = c.normal;
    const double l = std::sqrt(dot(n, n));
    for (double& x : n) x /= l;
    nu_cp_list* list = nu_bld_cpl(nullptr, nullptr, 0, 4);
    int err = -1;
    nu_x_cirsrf_knpl(s, c.centre.data(), n.data(), c.radius, NU_tol_machsqrt, list, &err);
    EXPECT_EQ(err, 0);
    const auto points = listPoints(list);
    EXPECT_EQ(static_cast<int>(points.size()), c.count);
    for (std::size_t i = 0; i < points.size(); ++i) {
      const double* P = points[i].data();
      EXPECT_LT(circle_pair_test::patchDistance(s, c.surface, {P[0], P[1], P[2]}), 1e-9) << i;
      // Distance from the centre alone would accept a whole sphere; together with the plane check
      // below it pins the point to the circle.
      EXPECT_NEAR(distance(P, c.centre.data()), c.radius, 1e-9) << i;
      const Vec d = {P[0] - c.centre[0], P[1] - c.centre[1], P[2] - c.centre[2]};
      EXPECT_NEAR(dot(d, n), 0, 1e-9) << i;
      // No two points may coincide, although several meridian planes yield the same pole.
      for (std::size_t j = 0; j < i; ++j) EXPECT_GT(distance(P, points[j].data()), 1e-6);
    }
    nu_db_cpl(&list);
    nurbs_test::drop(s);
  }
}

TEST_F(CircleKnotPointTest, CircleSplinesGetKnotsAtTheListPoints)
{
  const double C[3] = {1, 2, 3}, n[3] = {0, 0, 1}, rho = 2, start[3] = {3, 2, 3};
  // The angles are out of order on purpose, as the builder has to sort them. Angle 0 is the start
  // point, C + (2, 0, 0). The last angle is 1e-8 degrees short of a full turn, about 3.5e-10 in
  // length at radius 2, so neither counts as an inner knot.
  const double degrees[] = {200, 45, 0, 120, 359.99999999};
  const struct {
    std::string name;
    double sweep;
    std::vector<double> knots;  // inner knot angles expected, degrees
  } cases[] = {
      {"full circle", 2 * M_PI, {45, 120, 200}},
      {"quarter arc", M_PI / 2, {45}},
      {"short arc", 0.5, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nu_cp_list* list = nu_bld_cpl(nullptr, nullptr, 0, 4);
    for (const double a : degrees) {
      // The fourth value starts at -1, which is no valid angle, so the check below shows that the
      // builder has written it.
      const double P[4] = {C[0] + rho * std::cos(a * M_PI / 180), C[1] + rho * std::sin(a * M_PI / 180), C[2], -1};
      nu_cpl_app_pt(list, P);
    }
    nu_curve* crv = nu_cir_kn_at_pts(C, n, rho, start, c.sweep, list);
    ASSERT_NE(crv, nullptr);
    // The list is sorted, each point carrying its angle.
    const auto points = listPoints(list);
    // The expected angles do not depend on the sweep: a point beyond the end of a short arc
    // carries its angle as well.
    for (std::size_t i = 0; i < points.size(); ++i) {
      const double expected = std::fmod(std::vector<double>{0, 45, 120, 200, 359.99999999}[i] * M_PI / 180, 2 * M_PI);
      EXPECT_NEAR(points[i][3], expected, 1e-9) << i;
      if (i) {
        EXPECT_GE(points[i][3], points[i - 1][3]);
      }
    }
    ASSERT_EQ(crv->nbs, 1);
    nu_spline* bs = crv->bs0;
    EXPECT_EQ(bs->ctype, NU_CIRCLE);
    // The knots of the spline include its ends and the list points inside
    // the arc (longer arcs have more), and the spline runs on the circle.
    std::vector<std::vector<double>> breaks;
    for (nu_cnode* k = bs->node0; k; k = k->next) {
      // Repeated knots share one value through the pointer t, so comparing pointers takes each
      // distinct knot once. The first node is tested on its own, before prev is read.
      if (k == bs->node0 || k->t != k->prev->t) {
        std::vector<double> P(3);
        nu_eval_bs_0(*k->t, bs, P.data());
        breaks.push_back(P);
      }
      if (k == bs->noden) break;
    }
    std::vector<double> expected = {0};
    for (const double a : c.knots) expected.push_back(a * M_PI / 180);
    expected.push_back(c.sweep);
    for (const double a : expected) {
      const double P[3] = {C[0] + rho * std::cos(a), C[1] + rho * std::sin(a), C[2]};
      // The search runs one way only: each expected angle needs a knot, while further knots are
      // allowed.
      double nearest = 1e10;
      for (const auto& B : breaks) nearest = std::min(nearest, distance(B.data(), P));
      EXPECT_LT(nearest, 1e-9) << a;
    }
    EXPECT_LT(distance(breaks.front().data(), start), 1e-12);
    for (const Vec& P : samples(crv)) {
      EXPECT_NEAR(distance(P.data(), C), rho, 1e-9);
      EXPECT_NEAR(P[2], C[2], 1e-12);
    }
    // Only the full circle, with a sweep of about 6.28, exceeds 6 and must report a form of at
    // least 1; both arcs must report less.
    EXPECT_EQ(nu_get_form_crv(crv) >= 1, c.sweep > 6);
    nu_db_crv(&crv);
    nu_db_cpl(&list);
  }
  // Degenerate input yields a null curve: first a radius of 1e-9, then a start point at the
  // centre, which gives no direction to measure angles from.
  EXPECT_EQ(nu_cir_kn_at_pts(C, n, 1e-9, start, 2 * M_PI, nullptr), nullptr);
  EXPECT_EQ(nu_cir_kn_at_pts(C, n, rho, C, 2 * M_PI, nullptr), nullptr);
}

}  // namespace
