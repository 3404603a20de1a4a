// Seams of closed surfaces met by curves and turned away from them, and
// the face of a ring nearest a curve.

#include "nurbs/brep/face_merging.h"
#include "nurbs/brep/surface_seams.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;

class SurfaceSeamsTest : public KernelTest {};

// A polyline about the z axis at height z through the angles (degrees) at
// radius r, optionally closed.
nu_curve* around(const std::vector<double>& degrees, double r, double z, bool closed = false)
{
  std::vector<Vec3> pts;
  for (double a : degrees) pts.push_back({r * std::cos(a * M_PI / 180), r * std::sin(a * M_PI / 180), z});
  return polylineCurve(pts, 3, closed);
}

// Angle (degrees, in [0, 360)) of the surface's seam point u = umin, v
// at the middle.
double seamAngle(nu_surface* srf)
{
  double d[4];
  EXPECT_EQ(nu_domain(O(srf), d), 0);
  const Vec3 S = pointOn(srf, d[0], 0.5 * (d[1] + d[3]));
  double a = std::atan2(S[1], S[0]) * 180 / M_PI;
  return a < 0 ? a + 360 : a;
}

// Chords between vertices at radius 1 / cos 30° touch the unit cylinder at
// their middles: the first crosses the seam at angle 0.
const double kReach = 1 / std::cos(M_PI / 6);

TEST_F(SurfaceSeamsTest, ACurveAcrossTheSeamTurnsItToTheFarSide)
{
  nu_surface* cyl = buildSurface(cylinder());
  nu_curve* c = around({-30, 30, 90, 150}, kReach, 1);
  EXPECT_EQ(nu_srf_check_seam(cyl, 0, c, NU_tol_dist), 1);
  EXPECT_EQ(nu_srf_shift_seam(cyl, c, NU_tol_dist), 1);
  EXPECT_EQ(nu_srf_check_seam(cyl, 0, c, NU_tol_dist), 0);
  // The curve's points average to angle 60°: the seam goes across the
  // axis from there, to 240°, well away from the arc it would otherwise
  // touch at 120°.
  EXPECT_NEAR(seamAngle(cyl), 240, 1e-6);
  // The surface is still the same cylinder.
  for (double u : {0.3, 1.7, 3.1}) {
    const Vec3 S = pointOn(cyl, u, 1.2);
    EXPECT_NEAR(std::hypot(S[0], S[1]), 1, 1e-12);
    EXPECT_NEAR(S[2], 1.2, 1e-12);
  }
  nu_db_crv(&c);
  drop(cyl);
}

TEST_F(SurfaceSeamsTest, CurvesTheSeamCannotBeTurnedFromOrNeedNotBe)
{
  struct Row {
    const char* name;
    SurfaceFixture surface;
    std::vector<double> degrees;
    double r, z;
    bool closed;
    int result;
  };
  const Row rows[] = {
      {"cylinder, away from the seam", cylinder(), {60, 90, 120}, 1, 1, false, 0},
      {"torus", torus(), {-30, 30, 90}, 4 * kReach, 0, false, -1},
      {"plane", flatGrid("plane", 1, 1, {-2, -2, 1}, {4, 0, 0}, {0, 4, 0}), {-30, 30}, kReach, 1, false, 0},
  };
  for (const Row& r : rows) {
    nu_surface* srf = buildSurface(r.surface);
    const double before = seamAngle(srf);
    nu_curve* c = around(r.degrees, r.r, r.z, r.closed);
    EXPECT_EQ(nu_srf_shift_seam(srf, c, NU_tol_dist), r.result) << r.name;
    if (r.result == 0) {
      EXPECT_NEAR(seamAngle(srf), before, 1e-12) << r.name;
    }
    nu_db_crv(&c);
    drop(srf);
  }
}

TEST_F(SurfaceSeamsTest, AFullCircleRoundTheAxisCannotBeAvoided)
{
  nu_surface* cyl = buildSurface(cylinder());
  nu_ob* ring = nu_onetwo(O(cyl), 1.0, 2);  // the circle v = 1 on the surface
  ASSERT_NE(ring, nullptr);
  // Started away from the seam, so that the seam crosses its interior.
  const double origin[3] = {0, 0, 0}, axis[3] = {0, 0, 1};
  nu_rotate(ring, origin, axis, 45);
  nu_curve* c = nu_crv_bs(reinterpret_cast<nu_spline*>(ring));  // the iso-curve is one spline
  EXPECT_EQ(nu_srf_check_seam(cyl, 0, c, NU_tol_dist), 1);
  EXPECT_EQ(nu_srf_shift_seam(cyl, c, NU_tol_dist), -1);
  nu_db_crv(&c);
  drop(cyl);
}

TEST_F(SurfaceSeamsTest, TheFaceNearestACurveIsMatched)
{
  nu_shell* shell = twoFaceShell();  // x in [0, 1] and [1, 2] of z = 0
  nu_face* first = shell->face;
  nu_face* second = first->next;
  nu_curve* nearSecond = polylineCurve({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}, 3, true);
  EXPECT_EQ(nu_f_match_ob_to_crv(first, nearSecond), second);
  nu_curve* nearFirst = polylineCurve({{0, 0, 0.01}, {1, 0, 0.01}, {1, 1, 0.01}, {0, 1, 0.01}}, 3, true);
  EXPECT_EQ(nu_f_match_ob_to_crv(first, nearFirst), first);
  // A tiny curve far away: every face is beyond 1000 box diagonals.
  nu_curve* far = polylineCurve({{1e4, 0, 0}, {1e4 + 1e-3, 0, 0}}, 3, false);
  EXPECT_EQ(nu_f_match_ob_to_crv(first, far), nullptr);
  EXPECT_EQ(nu_f_match_ob_to_crv(nullptr, far), nullptr);
  nu_db_crv(&nearSecond);
  nu_db_crv(&nearFirst);
  nu_db_crv(&far);
  dropObject(shell);
}

}  // namespace
