/*
 * Projects a space cubic onto planes and intersects lines with a unit sphere, then evaluates the
 * results to see that they lie where they should. Refused calls are tested with their status codes
 * and with what they leave in the outputs.
 */
#include "nurbs/api/high_level_projections.h"

#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/core/hooks.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "testing/brep_fixtures.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using nurbs_test::at;
using nurbs_test::distance;
using nurbs_test::drop;
using nurbs_test::line3;
using nurbs_test::Point3;
using HighLevelProjectionsTest = nurbs_test::HighLevelTest;

// Fifteen numbers make five space points. Their z values vary, so a projection has something to
// move.
nu_ob* spaceCubic()
{
  return O(nurbs_test::clampedThrough(3, 3, {0, 0, 1, 1, 2, -1, 2, -1, 3, 3, 0, 2, 4, 1, -2}));
}

TEST_F(HighLevelProjectionsTest, ProjectionOntoAPlaneNormalisesN)
{
  nu_ob* crv = spaceCubic();
  const double P[3] = {0, 0, 0.5};
  double N[3] = {0, 0, 5};
  nu_ob* out = nullptr;
  // The normal is both input and output: length 5 goes in and (0, 0, 1) comes back. With out null
  // a new object is made, and below, with out equal to crv, the curve itself is changed.
  ASSERT_EQ(Nu_project_obj_onto_plane(crv, P, N, &out), 0);
  EXPECT_EQ(N[0], 0);
  EXPECT_EQ(N[1], 0);
  EXPECT_EQ(N[2], 1);
  ASSERT_NE(out, crv);
  for (double t : {0.0, 0.37, 1.2, 2.0}) {
    const Point3 a = at(crv, t), b = at(out, t);
    EXPECT_LT(distance(b, {a[0], a[1], 0.5}), 1e-12) << t;
  }
  drop(out);

  // In place: the caller's object itself is projected.
  double tilted[3] = {1, 0, 1};
  out = crv;
  ASSERT_EQ(Nu_project_obj_onto_plane(crv, P, tilted, &out), 0);
  EXPECT_EQ(out, crv);
  for (double t : {0.0, 0.9, 2.0}) {
    const Point3 a = at(crv, t);
    // The normal's y is 0, so two terms give the whole signed distance from the plane.
    EXPECT_NEAR((a[0] - P[0]) * tilted[0] + (a[2] - P[2]) * tilted[2], 0, 1e-12) << t;
  }
  drop(crv);
}

TEST_F(HighLevelProjectionsTest, ProjectionRefusals)
{
  nu_ob* crv = spaceCubic();
  const double P[3] = {0, 0, 0};
  double N[3] = {0, 0, 1}, zero[3] = {0, 0, 0};
  nu_ob* out = nullptr;
  EXPECT_EQ(Nu_project_obj_onto_plane(crv, P, N, nullptr), -1);
  EXPECT_EQ(Nu_project_obj_onto_plane(nullptr, P, N, &out), -2);
  EXPECT_EQ(Nu_project_obj_onto_plane(crv, nullptr, N, &out), -2);
  // A zero normal is refused and left as it was, not made (0, 0, 1) and
  // projected onto a plane nobody asked for.
  EXPECT_EQ(Nu_project_obj_onto_plane(crv, P, zero, &out), -3);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(zero[2], 0);
  drop(crv);
}

TEST_F(HighLevelProjectionsTest, CrossingParametersLieOnBothObjects)
{
  nu_surface* sphere = nurbs_test::buildSurface(nurbs_test::sphere());
  nu_ob* through = line3({-2, 0.3, 0.1}, {2, 0.3, 0.1});
  int count = -1;
  double* t = nullptr;
  ASSERT_EQ(Nu_isect_crv_srf_t(through, O(sphere), &count, &t), 0);
  // The line crosses the sphere at x = -0.9487 and 0.9487, the roots of 1 - 0.09 - 0.01. Over its
  // length 4 that is t = 0.2628 and 0.7372, in rising order.
  ASSERT_EQ(count, 2);
  EXPECT_LT(t[0], t[1]);
  for (int k = 0; k < count; ++k) {
    const Point3 p = at(through, t[k]);
    EXPECT_NEAR(distance(p, {0, 0, 0}), 1, 1e-6) << k;
  }
  // The array belongs to the caller and must be freed before t is reused, because the next call
  // sets the pointer to null.
  nu_dal_dbl(&t, count);

  nu_ob* missing = line3({-2, 3, 0}, {2, 3, 0});
  EXPECT_EQ(Nu_isect_crv_srf_t(missing, O(sphere), &count, &t), -5);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(t, nullptr);
  nu_ob* point = nu_create(NU_POINT_ID);
  EXPECT_EQ(Nu_isect_crv_srf_t(point, O(sphere), &count, &t), -3);
  EXPECT_EQ(Nu_isect_crv_srf_t(through, point, &count, &t), -4);
  EXPECT_EQ(Nu_isect_crv_srf_t(through, nullptr, &count, &t), -2);
  EXPECT_EQ(Nu_isect_crv_srf_t(through, O(sphere), nullptr, &t), -1);
  drop(point);
  drop(missing);
  drop(through);
  nurbs_test::drop(sphere);
}

}  // namespace
