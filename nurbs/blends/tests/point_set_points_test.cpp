#include "nurbs/blends/point_set_points.h"

#include "nurbs/blends/tests/point_clouds.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/cubic_interpolation.h"
#include "nurbs/surfaces/primitive_surfaces.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace nurbs_test;

class PointSetPointsTest : public KernelTest {};

constexpr double kR = 2.0;
constexpr double kTol = 1e-3;

// A cap of the sphere of radius 2 about the north-east, 31 x 31 points.
std::unique_ptr<PointList> sphereCap()
{
  return cloudOf(gridPoints(30, 0.2, 1.2, 0.1, 1.1, [](double lon, double lat) { return onSphere(kR, lon, lat); }));
}

Xyz unitOf(const Xyz& a) { return {a[0] / len(a), a[1] / len(a), a[2] / len(a)}; }

// Points off the sphere go to the sphere within the fit tolerance with the
// sphere's normal; a reversed orienting direction gives the same point with
// the opposite normal.
TEST_F(PointSetPointsTest, PointNormalOnSphereCap)
{
  const auto cloud = sphereCap();
  for (const auto& [lon, lat, off] : {std::array<double, 3>{0.7, 0.6, 0.02}, {0.5, 0.4, -0.03}, {0.9, 0.8, 0.0}}) {
    const Xyz P = onSphere(kR + off, lon, lat);
    const Xyz out = unitOf(P);
    double Q[3], N[3], Q2[3], N2[3];
    ASSERT_EQ(pset_pt_normal_at_pt(cloud->get(), P.data(), out.data(), 0.3, kTol, 1, Q, N), 0) << lon;
    EXPECT_NEAR(len(at(Q)), kR, kTol) << lon;
    EXPECT_NEAR(dot(at(N), unitOf(at(Q))), 1.0, 1e-3) << lon;
    const Xyz in{-out[0], -out[1], -out[2]};
    ASSERT_EQ(pset_pt_normal_at_pt(cloud->get(), P.data(), in.data(), 0.3, kTol, 1, Q2, N2), 0) << lon;
    // The exchanged axes give a transposed fit: the same within tolerance.
    EXPECT_NEAR(len(sub(at(Q), at(Q2))), 0.0, kTol) << lon;
    EXPECT_NEAR(dot(at(N), at(N2)), -1.0, 1e-6) << lon;
  }
}

// Every function refuses a set of two points.
TEST_F(PointSetPointsTest, TwoPointsGiveOne)
{
  PointList two(3, {{0, 0, 0}, {1, 0, 0}});
  const double P[3] = {0.5, 0, 0}, D[3] = {0, 0, 1}, n[3] = {1, 0, 0};
  double Q[3], N[3];
  PointList ends(3, {{0.5, 0, -1}, {0.5, 0, 1}});
  int status = 0;
  nu_curve* line = nu_crv_cub_intp_cpl(ends.get(), nullptr, 0, nullptr, 0, 0, &status);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(pset_pt_normal_at_pt(two.get(), P, nullptr, 0, 0, 0, Q, N), 1);
  EXPECT_EQ(pset_pt_normal_at_crv(two.get(), line, 0, 0, 0, Q, N), 1);
  EXPECT_EQ(pset_pt_normal_at_ray(two.get(), P, D, 0, 0, 0, Q, N), 1);
  const pset_pair pair{two.get(), two.get()};
  EXPECT_EQ(pset_pt_dir_at_pt_dir(&pair, P, D, nullptr, nullptr, nullptr, Q, N), 2);  // its own code for a small set
  EXPECT_EQ(pset_pt_dir_in_plane_at_pt_dir(two.get(), P, n, P, nullptr, 0, 0, 0, Q, N), 2);
  const pset_pair half{two.get(), nullptr};
  EXPECT_EQ(pset_pt_dir_at_pt_dir(&half, P, D, nullptr, nullptr, nullptr, Q, N), 1);
  nu_db_crv(&line);
}

// The normal of a ray's hit always has a non-negative component along the
// ray, from either side; a ray beside the patch misses from every start.
TEST_F(PointSetPointsTest, RayNormalFacesAlongTheRay)
{
  const double P0[3] = {0, 0, 0}, P1[3] = {2, 0, 0.5}, P2[3] = {0, 1, 0.2};
  nu_surface* plane = nu_srf_pln(P0, P1, P2);
  ASSERT_NE(plane, nullptr);
  struct Row {
    Xyz O, D;
    int status;
  };
  const Row rows[] = {
      {{0.5, 0.5, 3}, {0, 0, -1}, 0},
      {{0.5, 0.5, -3}, {0, 0, 1}, 0},
      {{1.5, 0.2, 2}, unitOf({0.1, 0.2, -1}), 0},
      {{5, 5, 3}, {0, 0, -1}, 1},
  };
  for (const Row& r : rows) {
    double Q[3], N[3];
    ASSERT_EQ(ray_srf_pt_normal(r.O.data(), r.D.data(), plane, 1e-4, Q, N), r.status) << r.O[2];
    if (r.status) continue;
    EXPECT_GE(dot(at(N), r.D), 0.0);
    const Xyz n = unitOf(cross(sub(at(P1), at(P0)), sub(at(P2), at(P0))));
    EXPECT_NEAR(dot(sub(at(Q), at(P0)), n), 0.0, 1e-6);  // on the plane
    EXPECT_NEAR(len(cross(sub(at(Q), r.O), r.D)), 0.0, 1e-6);  // on the ray
  }
  nu_db_srf(&plane);
}

// A ray and a curve through the cap meet the cloud on the sphere.
TEST_F(PointSetPointsTest, RayAndCurveMeetTheCap)
{
  const auto cloud = sphereCap();
  const Xyz target = onSphere(kR, 0.7, 0.6);
  const Xyz D = unitOf({-target[0], -target[1], -target[2]});
  const Xyz O{3 * target[0], 3 * target[1], 3 * target[2]};
  double Q[3], N[3];
  ASSERT_EQ(pset_pt_normal_at_ray(cloud->get(), O.data(), D.data(), 0.3, kTol, 1, Q, N), 0);
  EXPECT_NEAR(len(sub(at(Q), target)), 0.0, 2 * kTol);
  EXPECT_GE(dot(at(N), D), 0.0);

  PointList ends(3, {{1.4 * target[0], 1.4 * target[1], 1.4 * target[2]}, {0.6 * target[0], 0.6 * target[1], 0.6 * target[2]}});
  int status = 0;
  nu_curve* line = nu_crv_cub_intp_cpl(ends.get(), nullptr, 0, nullptr, 0, 0, &status);
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(pset_pt_normal_at_crv(cloud->get(), line, 0.3, kTol, 1, Q, N), 0);
  EXPECT_NEAR(len(sub(at(Q), target)), 0.0, 2 * kTol);
  EXPECT_GE(dot(at(N), D), 0.0);  // turned to the curve's tangent
  nu_db_crv(&line);
}

// Two planar clouds crossing at right angles meet along their common line;
// identical clouds have parallel normals.
TEST_F(PointSetPointsTest, CreaseOfTwoClouds)
{
  const auto floor = cloudOf(gridPoints(20, -1, 1, -1, 1, [](double s, double t) { return Xyz{s, t, 0}; }));
  const auto wall = cloudOf(gridPoints(20, -1, 1, -1, 1, [](double s, double t) { return Xyz{s, 0.2 * t, t}; }));
  const double P[3] = {0.1, 0.05, 0.04}, hint[3] = {-1, 0, 0.1};
  double Q[3], D[3];
  const pset_pair pair{floor->get(), wall->get()};
  ASSERT_EQ(pset_pt_dir_at_pt_dir(&pair, P, hint, nullptr, nullptr, nullptr, Q, D), 0);
  // On the common line (the x axis), in the plane through P normal to the
  // hint: -(x - 0.1) + 0.1 (0 - 0.04) = 0.
  EXPECT_NEAR(Q[2], 0.0, 1e-5);
  EXPECT_NEAR(Q[1], 0.0, 1e-5);
  EXPECT_NEAR(Q[0], 0.096, 1e-5);
  EXPECT_NEAR(D[0], -1.0, 1e-6);
  const pset_pair same{floor->get(), floor->get()};
  EXPECT_EQ(pset_pt_dir_at_pt_dir(&same, P, hint, nullptr, nullptr, nullptr, Q, D), 6);
}

// A plane through the cap: the point lies on the plane and on the sphere,
// the direction across both normals.
TEST_F(PointSetPointsTest, SectionByAPlane)
{
  const auto cloud = sphereCap();
  const Xyz S = onSphere(kR, 0.7, 0.6);
  const double Qp[3] = {S[0], 0, 0}, n[3] = {1, 0, 0};
  double Q[3], D[3];
  ASSERT_EQ(pset_pt_dir_in_plane_at_pt_dir(cloud->get(), Qp, n, S.data(), nullptr, 0.3, kTol, 1, Q, D), 0);
  EXPECT_NEAR(Q[0], S[0], 1e-12);
  EXPECT_NEAR(len(at(Q)), kR, 2 * kTol);
  EXPECT_NEAR(D[0], 0.0, 1e-9);
  EXPECT_NEAR(dot(at(D), unitOf(at(Q))), 0.0, 1e-2);
}

// Radii, tolerances and shares of 0 take their defaults: the same answer
// as the defaults given.
TEST_F(PointSetPointsTest, ZeroSettingsTakeDefaults)
{
  const auto cloud = sphereCap();
  const Xyz P = onSphere(kR + 0.01, 0.7, 0.6);
  double Q[3], N[3], Q2[3], N2[3];
  ASSERT_EQ(pset_pt_normal_at_pt(cloud->get(), P.data(), nullptr, 0, 0, 0, Q, N), 0);
  ASSERT_EQ(pset_pt_normal_at_pt(cloud->get(), P.data(), nullptr, 0.25, 1000 * NU_tol_dist, 1, Q2, N2), 0);
  EXPECT_EQ(at(Q), at(Q2));
  EXPECT_EQ(at(N), at(N2));
}

}  // namespace
